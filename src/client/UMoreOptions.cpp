/*
 * Loads the game's options, hands them to the rest of the program, writes them back, and shows the
 * window that edits them. Most options live in a text config file, while nickname, accounts and
 * passwords live in a settings store, the passwords through a keyring. GameOptions is the shared
 * copy in the middle: LoadOptions fills it, ApplyOptions copies it into the globals and objects
 * that use it, and SaveOptions writes it out. The window fills its controls from GameOptions when
 * shown, and when hidden reads them back, saves and applies them. The store, keyring and password
 * objects are made on first use and must be released in a fixed order.
 */
#include "UMoreOptions.h"
#include "UNPC.h"

#include "UAdventure.h"
#include "UAdventureClient.h"
#include "UConfigFile.h"
#include "UConnectFrame.h"
#include "UDisplay.h"
#include "UDisplayModes.h"
#include "UGameFiles.h"
#include "UGameInput.h"
#include "UGlobals.h"
#include "UKeyring.h"
#include "UOnlinePlayers.h"
#include "UPlayField.h"
#include "UPlayer.h"
#include "UPlayerIcons.h"
#include "UServerListFrame.h"
#include "UCommaList.h"
#include "USession.h"
#include "USettingsStore.h"
#include "USocialFiles.h"
#include "USounds.h"
#include "UStoredPasswords.h"
#include "UText.h"

#include <algorithm>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdio>

TGameOptions GameOptions;
std::string Nickname;
// Comma text of account names; LoadOptions takes the first one as the login account.
std::string RecentAccounts;
TMoreOptions* TMoreOptionsInstance = nullptr;

namespace {
std::unique_ptr<TKeyring> gKeyring;
// Tells "no keyring chosen yet" from "none wanted": after SetOptionsKeyring(nullptr) the pointer
// is null, but this flag stops the system keyring from being made.
bool gKeyringChosen = false;
std::unique_ptr<TSettingsStore> gStore;
// Is built on *gStore and the raw pointer from gKeyring, so it must be reset before either of them
// is.
std::unique_ptr<TStoredPasswords> gPasswords;
// Set when a save meets a password that is too long, then reported once through
// TakePasswordTooLong; the flag below remembers that the report was made.
bool gTooLongPending = false;
bool gTooLongShown = false;

QString Q(std::string_view s) { return FromGameText(s); }
std::string G(const QString& s) { return ToGameText(s); }

// Gives nothing both when the store is unavailable and when the name is not in it, so callers
// treat the two alike.
std::optional<std::string> StoreRead(const char* name) {
    if (!OptionsStore()) return std::nullopt;
    if (auto v = OptionsStore()->Read(QString::fromLatin1(name))) return G(*v);
    return std::nullopt;
}

void StoreWrite(const char* name, const std::string& value) {
    if (OptionsStore()) OptionsStore()->Write(QString::fromLatin1(name), Q(value));
}

// Writes value on success alone, so a caller can pass a live option and keep its old number when
// the text is not one.
bool ParseInt(const QString& text, int& value) {
    int v = 0;
    if (!TextToInt(G(text), v)) return false;
    value = v;
    return true;
}

// The line height of the play field's texts, from the file or the box. It is multiplied where it is
// drawn (5/6 of it for the font, twice it for the map's title, lines times it for the status word), so
// it is kept to what a screen can show: the font is at most 200 pixels high, 5/6 of 240.
int FontSizeOf(int size) { return std::clamp(size, 6, 240); }
}  // namespace

std::string ConfigFilePath() { return ProgramFolder() + "orlumconfig.txt"; }

// Starts from the built-in settings and replaces those the store holds in a usable form. The store
// is opened anew at each call, so a changed entry is seen by the next caller.
TServiceSettings ReadServiceSettings() {
    TServiceSettings s;
    TSettingsStore store(QStringLiteral("Service"));
    if (auto v = store.Read(QStringLiteral("listserverhost")); v && !v->isEmpty()) s.ListServerHost = G(*v);
    if (auto v = store.Read(QStringLiteral("listserverport"))) {
        int port = 0;
        // A port outside 1 to 65535 keeps the built-in one, as does text that is no number: 70000
        // and "abc" both change nothing.
        if (ParseInt(*v, port) && port >= 1 && port <= 65535) s.ListServerPort = port;
    }
    // Unlike the other entries, an empty host that is present in the store is accepted and
    // replaces the built-in one.
    if (auto v = store.Read(QStringLiteral("webhost"))) s.WebHost = G(v->trimmed());
    if (auto v = store.Read(QStringLiteral("bannerpage")); v && !v->trimmed().isEmpty()) s.BannerPage = G(v->trimmed());
    if (auto v = store.Read(QStringLiteral("sealingkey")); v && !v->isEmpty()) s.SealingKey = G(*v);
    return s;
}

// Takes ownership of the keyring, which may be null for none. The password object goes first
// because it points to the old keyring; the next OptionsPasswords call builds a new one.
void SetOptionsKeyring(std::unique_ptr<TKeyring> keyring) {
    gPasswords.reset();
    gKeyring = std::move(keyring);
    gKeyringChosen = true;
}

// Makes the store once but asks on each call whether it is available, so callers must be ready for
// null every time.
TSettingsStore* OptionsStore() {
    if (!gStore) gStore = std::make_unique<TSettingsStore>(QStringLiteral("Client"));
    return gStore->Available() ? gStore.get() : nullptr;
}

// Builds the password object on first use from the store, the keyring and the sealing key. The key
// is read at that moment, so a later change to it counts only after the object has been reset.
// Null when there is no store.
TStoredPasswords* OptionsPasswords() {
    if (!OptionsStore()) return nullptr;
    if (!gPasswords) {
        if (!gKeyringChosen) {
            gKeyring = std::make_unique<TSystemKeyring>();
            gKeyringChosen = true;
        }
        gPasswords = std::make_unique<TStoredPasswords>(*gStore, gKeyring.get(), ReadServiceSettings().SealingKey);
    }
    return gPasswords.get();
}

// Returns the stores to their unused state; the next access makes them again. The password object
// goes first, since it refers to the other two.
void ResetOptionsStores() {
    gPasswords.reset();
    gStore.reset();
    gKeyring.reset();
    gKeyringChosen = false;
    gTooLongPending = gTooLongShown = false;
}

// True at most once until ResetOptionsStores: the first call after a too-long password reports it,
// and later calls give false even if another save fails the same way.
bool TakePasswordTooLong() {
    if (!gTooLongPending || gTooLongShown) return false;
    gTooLongShown = true;
    return true;
}

// Reads the config file first, then the store, then the password of the account found there, and
// applies the result last. The apply step is skipped while the Adventure object does not exist
// yet.
void LoadOptions() {
    TGameOptions& o = GameOptions;
    TConfigFile file;
    if (file.Load(ConfigFilePath())) {
        // Assigns in every case, while text and number below leave the option alone when the value
        // is empty or not a number.
        auto flag = [&](const char* key, bool& value) { value = TextIsTrue(file.Value(key)); };
        auto text = [&](const char* key, std::string& value) {
            std::string v = file.Value(key);
            if (!v.empty()) value = std::move(v);
        };
        auto number = [&](const char* key, int& value) {
            int v = 0;
            if (TextToInt(file.Value(key), v)) value = v;
        };
        flag("waitvertical", o.waitvertical);
        flag("musicon", o.musicon);
        flag("usewinamp", o.usewinamp);
        flag("soundfxon", o.soundfxon);
        flag("reversestereo", o.reversestereo);
        flag("saveimages", o.saveimages);
        flag("dontsavepms", o.dontsavepms);
        flag("compabilitydraw", o.compabilitydraw);
        flag("nodecompressionerror", o.nodecompressionerror);
        // Two keys feed the same option, and the second wins when both have a value. SaveOptions
        // writes "head" alone.
        text("head1", o.head);
        text("head", o.head);
        flag("joystickon", o.joystickon);
        flag("nodirectinput", o.nodirectinput);
        text("joyselected1", o.joyselected);
        text("joyselected", o.joyselected);
        // The check keeps the built-in value when the file has none, which flag by itself would
        // overwrite.
        if (!file.Value("loadcolorsfromserver").empty()) flag("loadcolorsfromserver", o.loadcolorsfromserver);
        text("language", o.language);
        text("font", o.font);
        // Text that is no number gives 28 and the result is kept within 6 to 240: "abc" gives 28,
        // "3" gives 6 and "500" gives 240.
        if (const std::string v = file.Value("fontsize"); !v.empty()) o.fontsize = FontSizeOf(TextToIntDef(v, 28));
        flag("fixedport", o.fixedport);
        number("fixedudpport", o.fixedudpport);
        flag("noudp", o.noudp);
        flag("nomassmessages", o.nomassmessages);
        flag("nohtmlinpms", o.nohtmlinpms);
        flag("limitnicknames", o.limitnicknames);
        number("nicknamelimit", o.nicknamelimit);
        flag("dontconnectlevels", o.dontconnectlevels);
        flag("notoalls", o.notoalls);
        flag("nohtmlimages", o.nohtmlimages);
        flag("sortplayersbyname", o.sortplayersbyname);
        flag("dontloadlistheads", o.dontloadlistheads);
        flag("dontsavepasswords", o.dontsavepasswords);
        flag("dontusedirectx7", o.dontusedirectx7);
        number("scriptrunlimit", o.scriptrunlimit);
        number("scriptframelimit", o.scriptframelimit);
        if (const std::string v = file.Value("fullscreenmode"); !v.empty()) {
            o.fullscreenmode = v;
            ApplyFullScreenModeName(v);
        }
    } else {
        // The locale in use (the system's, unless the program set another).
        o.language = G(QLocale().nativeLanguageName());
    }
    if (OptionsStore()) {
        if (auto v = StoreRead("nickname"); v && !v->empty()) Nickname = *v;
        if (auto v = StoreRead("accountname"); v && !v->empty()) {
            RecentAccounts = *v;
            const std::vector<std::string> accounts = SplitCommaText(RecentAccounts);
            if (!accounts.empty()) LoginAccount = accounts.front();
        }
        // This general password is a fallback; LoadAccountPassword below replaces it when the
        // account has one of its own.
        if (TStoredPasswords* p = OptionsPasswords())
            if (auto pw = p->Read("password")) LoginPassword = *pw;
    }
    LoadAccountPassword();
    CleanLegacyRegistry();
    if (Adventure) ApplyOptions();
}

// Without a stored password for the account, LoginPassword keeps its value, and that value is what
// the server list frame then shows. Does nothing without a store or an account name.
void LoadAccountPassword() {
    TStoredPasswords* p = OptionsPasswords();
    if (!p || LoginAccount.empty()) return;
    if (auto pw = p->Read(AccountPasswordName(LoginAccount))) LoginPassword = *pw;
    if (TServerListFrameInstance) TServerListFrameInstance->ShowPassword(LoginPassword);
}

// Collects the config lines in memory and writes them in one go, then turns to the store. The two
// parts are independent: a failed file write is reported on stderr and the store is still updated.
void SaveOptions() {
    const TGameOptions& o = GameOptions;
    std::vector<std::string> lines;
    auto flag = [&](const char* key, bool v) { lines.push_back(std::string(key) + "=" + BoolToText(v)); };
    auto text = [&](const char* key, const std::string& v) { lines.push_back(std::string(key) + "=" + v); };
    auto number = [&](const char* key, int v) { lines.push_back(std::string(key) + "=" + IntToText(v)); };
    flag("waitvertical", o.waitvertical);
    flag("musicon", o.musicon);
    flag("usewinamp", o.usewinamp);
    flag("soundfxon", o.soundfxon);
    flag("reversestereo", o.reversestereo);
    flag("saveimages", o.saveimages);
    flag("dontsavepms", o.dontsavepms);
    flag("compabilitydraw", o.compabilitydraw);
    flag("nodecompressionerror", o.nodecompressionerror);
    text("head", o.head);
    // The input object writes joystickon, nodirectinput, joyselected and the key lines.
    if (GameInput) {
        // WriteControls belongs to the input object, so the current options are copied into it
        // first; otherwise old joystick settings could be written.
        GameInput->JoystickOn = o.joystickon;
        GameInput->NoDirectInput = o.nodirectinput;
        GameInput->JoySelected = o.joyselected;
        GameInput->WriteControls(lines);
    }
    flag("loadcolorsfromserver", o.loadcolorsfromserver);
    text("language", o.language);
    text("font", o.font);
    number("fontsize", o.fontsize);
    flag("fixedport", o.fixedport);
    number("fixedudpport", o.fixedudpport);
    flag("noudp", o.noudp);
    flag("nomassmessages", o.nomassmessages);
    flag("nohtmlinpms", o.nohtmlinpms);
    flag("limitnicknames", o.limitnicknames);
    number("nicknamelimit", o.nicknamelimit);
    flag("dontconnectlevels", o.dontconnectlevels);
    flag("notoalls", o.notoalls);
    flag("nohtmlimages", o.nohtmlimages);
    flag("sortplayersbyname", o.sortplayersbyname);
    flag("dontloadlistheads", o.dontloadlistheads);
    flag("dontsavepasswords", o.dontsavepasswords);
    flag("dontusedirectx7", o.dontusedirectx7);
    text("fullscreenmode", o.fullscreenmode);
    // The script limits are written only when someone changed them, so the usual file keeps its keys.
    const TGameOptions defaults;
    if (o.scriptrunlimit != defaults.scriptrunlimit) number("scriptrunlimit", o.scriptrunlimit);
    if (o.scriptframelimit != defaults.scriptframelimit) number("scriptframelimit", o.scriptframelimit);
    if (!WriteConfigFile(ConfigFilePath(), lines))
        std::fprintf(stderr, "Orlum: could not write %s\n", ConfigFilePath().c_str());

    if (!OptionsStore()) return;
    SaveNicknames();
    StoreWrite("accountname", RecentAccounts);
    // The option merely skips the saving here; passwords stored earlier are removed by FormHide.
    if (!o.dontsavepasswords) {
        if (TStoredPasswords* p = OptionsPasswords()) {
            // The password is saved under the general name and, when an account is set, under the
            // account's name too. Either one being too long raises the notice.
            bool tooLong = p->Save("password", LoginPassword) == TStoredPasswords::TSaveResult::TooLong;
            if (!LoginAccount.empty())
                tooLong |= p->Save(AccountPasswordName(LoginAccount), LoginPassword) ==
                           TStoredPasswords::TSaveResult::TooLong;
            if (tooLong) gTooLongPending = true;
        }
    }
    OptionsStore()->Flush();
}

// The same nickname goes under four names, of which LoadOptions reads just the first. It flushes
// by itself, so it can be called without SaveOptions.
void SaveNicknames() {
    if (!OptionsStore()) return;
    for (const char* name : {"nickname", "nickname2", "nickname3", "nickname4"}) StoreWrite(name, Nickname);
    OptionsStore()->Flush();
}

// Removes entries whose names end in one of three suffixes with a colon. The plain "accountname"
// and "password" entries used above have no colon and stay. The store is flushed only if something
// was removed.
void CleanLegacyRegistry() {
    TSettingsStore* store = OptionsStore();
    if (!store) return;
    bool changed = false;
    for (const QString& name : store->Names())
        if (name.endsWith(QLatin1String(":accountname")) || name.endsWith(QLatin1String(":password")) ||
            name.endsWith(QLatin1String(":serverport"))) {
            store->Remove(name);
            changed = true;
        }
    if (changed) store->Flush();
}

void DeleteSavedPasswords() {
    if (TStoredPasswords* p = OptionsPasswords()) p->RemoveAll();
}

// Copies GameOptions into the places that use the values and saves nothing, so it can run again
// after each change.
void ApplyOptions() {
    const TGameOptions& o = GameOptions;
    SaveImages = o.saveimages;
    DontSavePMs = o.dontsavepms;
    DontLoadListHeads = o.dontloadlistheads;
    NetOptions.NoDecompressionError = o.nodecompressionerror;
    NetOptions.NoUdp = o.noudp;
    NetOptions.FixedPort = o.fixedport;
    NetOptions.FixedUdpPort = o.fixedudpport;
    NetOptions.NoMassMessages = o.nomassmessages;
    NetOptions.NoToAlls = o.notoalls;
    NetOptions.LoadColorsFromServer = o.loadcolorsfromserver;
    SoundFxOn = o.soundfxon;
    MusicOn = o.musicon;
    UseWinamp = o.usewinamp;
    ReverseStereo = o.reversestereo;
    FullScreenModeName = o.fullscreenmode;
    // Out-of-range values fall back to the built-in limits.
    ScriptRunLimit = o.scriptrunlimit > 0 ? o.scriptrunlimit : TGameOptions().scriptrunlimit;
    // A limit of 0 or less takes the default, so -5 has the same effect as 0.
    ScriptFrameLimit = o.scriptframelimit > 0 ? o.scriptframelimit : TGameOptions().scriptframelimit;
    ApplyVSyncOption(o.waitvertical);
    if (GameInput) {
        GameInput->JoystickOn = o.joystickon;
        GameInput->NoDirectInput = o.nodirectinput;
        GameInput->JoySelected = o.joyselected;
        // The three fields above must be set first, because these two calls make the input object
        // act on them.
        GameInput->ApplyInputOptions();
        GameInput->SelectJoystick();
    }
    if (!o.musicon) StopMusic();
    // Applies before the display is started; once it runs, FormHide sets this switch itself.
    if (!DisplayInitialized()) UseDirectX7 = !o.dontusedirectx7;
    TPlayFieldOptions& field = PlayFieldOptions();
    field.FontFamily = o.font;
    field.FontSize = o.fontsize;
    field.CompatibilityDraw = o.compabilitydraw;
    field.LimitNicknames = o.limitnicknames;
    field.NicknameLimit = o.nicknamelimit;
}

// ---- the window ----

namespace {
// Check box n (1-based), its option and the language key of its text, with the built-in text.
struct TCheckDef {
    // From 1 to 18 without gaps or repeats, because Number - 1 is the index into CheckBoxes.
    int Number;
    // A pointer to a member lets one loop fill the boxes and another read them back through
    // o.*d.Option, without a case for each option.
    bool TGameOptions::*Option;
    const char* Key;
    const char* Text;
};
// A new row also needs a larger CheckBoxes size and a place in one of the two column lists in the
// constructor. The numbers in the language keys do not follow the box numbers: box 8 uses
// "MoreOptions-Checkbox1".
const TCheckDef CheckDefs[] = {
    {1, &TGameOptions::waitvertical, "MoreOptions-Checkbox0", "Wait for vertical blank (slower but smoother)"},
    {2, &TGameOptions::joystickon, "MoreOptions-Checkbox2", "Joystick support"},
    {3, &TGameOptions::musicon, "MoreOptions-Checkbox3", "Music support"},
    {4, &TGameOptions::soundfxon, "MoreOptions-Checkbox4", "Sound FX's enabled"},
    {5, &TGameOptions::reversestereo, "MoreOptions-Checkbox5", "Reverse stereo channels"},
    {6, &TGameOptions::saveimages, "MoreOptions-Checkbox6", "Save downloaded images (to levels/webgifs)"},
    {7, &TGameOptions::dontconnectlevels, "MoreOptions-Checkbox15", "Don't connect levels"},
    {8, &TGameOptions::compabilitydraw, "MoreOptions-Checkbox1", "Draw in compatibility mode (very slow)"},
    {9, &TGameOptions::nodecompressionerror, "MoreOptions-Checkbox8", "Don't show decompression errors"},
    {10, &TGameOptions::fixedport, "MoreOptions-Checkbox9", "Use fixed port for data packages:"},
    {11, &TGameOptions::noudp, "MoreOptions-Checkbox10", "Don't use UDP for data packages"},
    {12, &TGameOptions::dontloadlistheads, "MoreOptions-Checkbox17", "Don't load heads for the playerlist / map"},
    {13, &TGameOptions::nodirectinput, "MoreOptions-Checkbox12", "Don't use DirectInput"},
    {14, &TGameOptions::usewinamp, "MoreOptions-Checkbox18", "Repeat music pieces endlessly"},
    {15, &TGameOptions::limitnicknames, "MoreOptions-Checkbox14", "Limit the lenght of nicknames to"},
    {16, &TGameOptions::notoalls, "MoreOptions-Checkbox16", "Ignore toalls"},
    {17, &TGameOptions::dontsavepasswords, "MoreOptions-Checkbox19", "Don't save the passwords"},
    {18, &TGameOptions::dontusedirectx7, "MoreOptions-Checkbox20", "Don't draw screen effects"},
};
}  // namespace

// Builds the controls, registers the window for translation and then loads the options, so
// creating the window is also what fills GameOptions. The controls get their values later, in
// FormShow.
TMoreOptions::TMoreOptions(QWidget* parent) : TGameDialog(parent) {
    TMoreOptionsInstance = this;
    setObjectName(QStringLiteral("MoreOptions"));
    setWindowTitle(QStringLiteral("Options"));
    auto* outer = new QVBoxLayout(this);
    Label1 = new QLabel(QStringLiteral("Change these options if you've got problems with the game or if you want to "
                                       "speed up the game."),
                        this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    outer->addWidget(Label1);
    GroupBox1 = new QGroupBox(QStringLiteral(" Hardware options "), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* grid = new QGridLayout(GroupBox1);
    // Sized before the loop, which stores each box by index and does not append.
    CheckBoxes.resize(18);
    for (const TCheckDef& d : CheckDefs) {
        auto* box = new QCheckBox(QString::fromLatin1(d.Text), GroupBox1);
        box->setObjectName(QStringLiteral("CheckBox%1").arg(d.Number));
        CheckBoxes[static_cast<size_t>(d.Number - 1)] = box;
    }
    Edit3 = new QLineEdit(GroupBox1);
    Edit3->setObjectName(QStringLiteral("Edit3"));
    // Wide enough for any port number, however long the box's text beside it grows.
    Edit3->setMinimumWidth(Edit3->fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 12);
    // The maximum must not fall below the minimum set above: a minimum of 60 gives 70, while a
    // wide font with a minimum of 82 gives 82.
    Edit3->setMaximumWidth(std::max(70, Edit3->minimumWidth()));
    Edit4 = new QLineEdit(GroupBox1);
    Edit4->setObjectName(QStringLiteral("Edit4"));
    Edit4->setMaximumWidth(70);
    // Two columns; the fixed port and the nickname limit carry their boxes.
    const int left[] = {1, 8, 2, 3, 4, 5, 6, 14, 18};
    // Together with the list before it this names each of the 18 boxes once; one left out would
    // have no place in the grid. Box 13 comes last, so hiding it leaves no gap between the others.
    const int right[] = {9, 10, 11, 7, 12, 15, 16, 17, 13};
    int row = 0;
    for (int n : left) grid->addWidget(CheckBox(n), row++, 0, 1, 2);
    row = 0;
    for (int n : right) {
        // Boxes 10 and 15 share a row with the number field they switch on.
        if (n == 10) {
            auto* line = new QHBoxLayout();
            line->addWidget(CheckBox(10));
            line->addWidget(Edit3);
            grid->addLayout(line, row++, 2);
        } else if (n == 15) {
            auto* line = new QHBoxLayout();
            line->addWidget(CheckBox(15));
            line->addWidget(Edit4);
            grid->addLayout(line, row++, 2);
        } else {
            grid->addWidget(CheckBox(n), row++, 2);
        }
    }
    // Keys always come from the window's events; the value stays in the file.
    CheckBox(13)->hide();
    outer->addWidget(GroupBox1);

    auto* fonts = new QGridLayout();
    Label2 = new QLabel(QStringLiteral("Font:"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    ComboBox2 = new QComboBox(this);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    // Editable, so that a font family missing from the list can be kept or typed; the insert
    // policy stops typed names from being added to the list.
    ComboBox2->setEditable(true);
    ComboBox2->setInsertPolicy(QComboBox::NoInsert);
    ComboBox2->addItems(QFontDatabase::families());
    Label3 = new QLabel(QStringLiteral("Size:"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setMaximumWidth(60);
    Label4 = new QLabel(QStringLiteral("Fullscreen mode:"), this);
    Label4->setObjectName(QStringLiteral("Label4"));
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // The shown name is also the value saved as fullscreenmode and looked up again in FormShow, so
    // these entries must stay as they are in DisplayModes.
    for (const TDisplayMode& m : DisplayModes) ComboBox1->addItem(QString::fromLatin1(m.Name));
    fonts->addWidget(Label2, 0, 0);
    fonts->addWidget(ComboBox2, 0, 1);
    fonts->addWidget(Label3, 0, 2);
    fonts->addWidget(Edit2, 0, 3);
    fonts->addWidget(Label4, 1, 0);
    fonts->addWidget(ComboBox1, 1, 1);
    outer->addLayout(fonts);
    Button1 = new QPushButton(QStringLiteral("&Close"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    buttons->addWidget(Button1);
    outer->addLayout(buttons);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    // Connected after the families were added; otherwise filling the list would already run
    // ComboBox2Change and overwrite the font option.
    connect(ComboBox2, &QComboBox::currentTextChanged, this, [this] { ComboBox2Change(); });
    resize(475, 425);
    SetLanguageRoutine(TLanguageSlot::MoreOptions, this);
    LoadOptions();
}

TMoreOptions::~TMoreOptions() {
    ClearLanguageRoutine(TLanguageSlot::MoreOptions, this);
    // Clears the global only if it still names this window, so a newer window stays registered.
    if (TMoreOptionsInstance == this) TMoreOptionsInstance = nullptr;
}

void TMoreOptions::Translate() {
    TranslateCaption(this, "MoreOptions");
    TranslateText(Label1, "MoreOptions-Label1");
    TranslateText(Label2, "MoreOptions-Label2");
    TranslateText(Label3, "MoreOptions-Label3");
    TranslateText(Label4, "MoreOptions-Label4");
    // Label4 has two keys, and this one is applied last, so its text stays when the language has
    // both.
    TranslateText(Label4, "MoreOptions-ModeSelect");
    TranslateGroup(GroupBox1, "MoreOptions-Groupbox1");
    TranslateText(Button1, "MoreOptions-CloseButton");
    for (const TCheckDef& d : CheckDefs) TranslateText(CheckBox(d.Number), d.Key);
}

// Copies GameOptions into the controls and must run before each use of the window, because
// FormHide reads the controls back without knowing which were touched.
void TMoreOptions::FormShow() {
    const TGameOptions& o = GameOptions;
    for (const TCheckDef& d : CheckDefs) CheckBox(d.Number)->setChecked(o.*d.Option);
    Edit3->setText(QString::number(o.fixedudpport));
    Edit4->setText(QString::number(o.nicknamelimit));
    // Without the blocker, setting the index or text would run ComboBox2Change, which writes the
    // shown text into the very option being read here.
    const QSignalBlocker block(ComboBox2);
    // This match ignores case, so a saved "arial" finds "Arial" and the list's spelling is shown.
    const int font = ComboBox2->findText(Q(o.font), Qt::MatchFixedString);
    if (font >= 0) ComboBox2->setCurrentIndex(font);
    // A family that is not installed stays as the box's text.
    ComboBox2->setEditText(font >= 0 ? ComboBox2->itemText(font) : Q(o.font));
    Edit2->setText(QString::number(o.fontsize));
    const int mode = ComboBox1->findText(Q(o.fullscreenmode), Qt::MatchExactly | Qt::MatchCaseSensitive);
    // An unknown mode name selects the first entry, which FormHide then saves as the new mode.
    ComboBox1->setCurrentIndex(mode >= 0 ? mode : 0);
}

// Shows the chosen font in the play field at once, while the window is still open; the config file
// follows when it is hidden. An empty box, as while retyping a name, is ignored.
void TMoreOptions::ComboBox2Change() {
    if (ComboBox2->currentText().isEmpty()) return;
    GameOptions.font = G(ComboBox2->currentText());
    PlayFieldOptions().FontFamily = GameOptions.font;
}

// Hiding is enough, since hideEvent runs FormHide, which saves and applies.
void TMoreOptions::Button1Click() { hide(); }

// Reads the controls into GameOptions, saves, and then applies what has changed. Some steps depend
// on the change itself, so the old values they need are taken before anything is overwritten.
void TMoreOptions::FormHide() {
    TGameOptions& o = GameOptions;
    const bool hadSaveImages = o.saveimages;
    const int oldFullWidth = FullScreenWidth;
    for (const TCheckDef& d : CheckDefs) o.*d.Option = CheckBox(d.Number)->isChecked();
    // Text that is no number leaves the port, and below it the nickname limit, at its previous
    // value.
    ParseInt(Edit3->text(), o.fixedudpport);
    ParseInt(Edit4->text(), o.nicknamelimit);
    // Here unreadable text gives 28, not the previous size, and a number is held within 6 to 240,
    // so "300" becomes 240.
    o.fontsize = ParseInt(Edit2->text(), o.fontsize) ? FontSizeOf(o.fontsize) : 28;
    if (!ComboBox2->currentText().isEmpty()) o.font = G(ComboBox2->currentText());
    o.fullscreenmode = G(ComboBox1->currentText());
    SaveOptions();
    // Comes after the save, so changes survive a shutdown, but the running game is no longer
    // touched.
    if (Terminating) return;
    if (LocalPlayer) LocalPlayer->DontConnectLevels = o.dontconnectlevels;
    // Empties the level and name of eight of the nine slots together and leaves slot 4 as it is.
    if (o.dontconnectlevels && LocalPlayer) {
        for (int i = 0; i < 9; ++i)
            if (i != 4) {
                LocalPlayer->NeighbourLevels[static_cast<size_t>(i)] = nullptr;
                LocalPlayer->NeighbourNames[static_cast<size_t>(i)].clear();
            }
    }
    ApplyVSyncOption(o.waitvertical);
    ApplyOptions();
    // The other half of ApplyOptions, which stops the music when the option is off.
    if (o.musicon) InitMusic();
    ApplySoundOption();
    // Runs only when the option has just been switched on, to store images that arrived while it
    // was off.
    if (!hadSaveImages && o.saveimages)
        for (const auto& file : ReceivedFiles) {
            // A null entry gives an empty name, which matches no ending, so file is not
            // dereferenced below. Lower case lets "HEAD.GIF" match ".gif".
            const std::string lower = LowerCase(file ? file->FileName : std::string());
            if (EndsWith(lower, ".gif") || EndsWith(lower, ".png") || EndsWith(lower, ".mng")) file->SaveToCache();
        }
    // The socket is opened again when the fixed port differs from the one in use, when UDP is
    // switched off, or when no port is open. With port 5000 in use, a fixed 6000 reopens it and a
    // fixed 5000 does not. ApplyOptions has put the new values into NetOptions before this.
    if (TAdventureClient* client = CurrentClient())
        if ((o.fixedport && static_cast<int>(client->UdpPort) != o.fixedudpport) || o.noudp || client->UdpPort == 0)
            client->OpenPeerSocket();
    // Switching toalls off also drops the message history held in memory for the other players.
    if (o.notoalls)
        for (const auto& p : OtherPlayers)
            if (p) p->MessageHistory.clear();
    // SaveOptions merely stopped writing passwords; this removes those stored earlier.
    if (o.dontsavepasswords) DeleteSavedPasswords();
    // Must come before the width comparison below, which detects a new mode by the changed
    // FullScreenWidth.
    ApplyFullScreenModeName(o.fullscreenmode);
    // Effects are a drawing switch here; the display never has to start again for it.
    UseDirectX7 = !o.dontusedirectx7;
    if (IsFullScreen && FullScreenWidth != oldFullWidth) {
        RecenterView();
        SetDisplaySize();
        InitDisplay();
        FitSurfaceToWindow();
        SetWindowBounds();
    }
    RestoreArrowCursor();
}

// The controls are filled before the base class handles the event.
void TMoreOptions::showEvent(QShowEvent* event) {
    FormShow();
    TGameDialog::showEvent(event);
}

void TMoreOptions::hideEvent(QHideEvent* event) {
    TGameDialog::hideEvent(event);
    // A spontaneous hide comes from the window system, as when the window is minimised, and is not
    // the user finishing with the options, so nothing is saved or applied then.
    if (!event->spontaneous()) FormHide();
}
