/*
 * Runs the server list dialog from the request for the list to the start of a game.
 * RequestServerList creates Client, which a timer then polls; entries come back through the
 * receiver methods into Entries, which the tree shows and SelectedIndex points into. Client exists
 * just while a request runs, so it also serves as the busy flag. Button1Click stores the login and
 * options, then puts the chosen entry's address and map settings into shared globals before it
 * starts the session. Closing the dialog ends the program unless the game window is visible.
 */
#include "UServerListFrame.h"

#include "UAdventure.h"
#include "UAdventureClient.h"
#include "UGameConnection.h"
#include "UDesCipher.h"
#include "UGlobals.h"
#include "UJpeg.h"
#include "UMoreOptions.h"
#include "UOpenURL.h"
#include "UPaintButton.h"
#include "UCommaList.h"
#include "USession.h"
#include "UShortMessage.h"
#include "UText.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTimer>
#include <QTreeWidget>

#include <cmath>
#include <limits>

TServerListFrame* TServerListFrameInstance = nullptr;

namespace {
// The longest text the login line's length byte can announce.
constexpr int MaxLoginText = 223;

QString Q(std::string_view s) { return FromGameText(s); }
std::string G(const QString& s) { return ToGameText(s); }

// A field scale times 128, floored; nothing when it is no finite number inside int.
bool ScaleOf(const std::string& text, int& out) {
    double v = 0;
    if (!TextToReal(text, v) || !std::isfinite(v)) return false;
    // "0.5" gives 64, and "-0.3" gives floor(-38.4) = -39. The range is tested while the value is
    // still a double, because converting one that doesn't fit into int is undefined. On failure
    // out is left alone.
    const double scaled = std::floor(v * 128);
    if (scaled < std::numeric_limits<int>::min() || scaled > std::numeric_limits<int>::max()) return false;
    out = static_cast<int>(scaled);
    return true;
}

void ApplyScales(const TServerEntry& e, size_t first, TMapScale& scale) {
    int x = 0, y = 0;
    // Both fields must be valid or the old scale stays whole; a good x is never paired with a
    // stale y. The caller makes sure that first + 1 lies inside the entry.
    if (ScaleOf(e[first], x) && ScaleOf(e[first + 1], y)) scale = {x, y};
}

// A game server's host and port as an entry gives them: a host without blanks or control bytes and
// a decimal port from 1 to 65535.
bool Connectable(const TServerEntry& e) {
    // The size test comes first because the host is field 6 and the port field 7.
    if (e.size() <= 7 || e[6].empty()) return false;
    // Read as unsigned, since bytes above 127 could be negative as plain char and would then be
    // refused as control bytes.
    for (unsigned char c : e[6])
        if (c <= 32 || c == 127) return false;
    const std::string& port = e[7];
    // At most five digits keeps the value far inside int. "70000" passes this test and the digit
    // test, and is turned down by the range test at the end. The digit test also refuses signs and
    // blanks.
    if (port.empty() || port.size() > 5) return false;
    for (char c : port)
        if (c < '0' || c > '9') return false;
    int value = 0;
    return TextToInt(port, value) && value >= 1 && value <= 65535;
}

QLabel* Caption(const QString& text, QWidget* parent, const char* name, int x, int y, int w, int h = 20) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    l->setGeometry(x, y, w, h);
    l->setStyleSheet(QStringLiteral("color: white; font-weight: bold;"));
    return l;
}

// The texts of the status window and the list (keys "ServerList-ShortMessage..." and the title).
std::string gShortCaption = "Orlum Server List";
std::string gShortConnecting = "Connecting to server ...";
std::string gShortGetting = "Getting server list ...";
}  // namespace

std::string AccountPageAddress() {
    const std::string host = ReadServiceSettings().WebHost;
    return host.empty() ? std::string() : "http://" + host + "/site/accounts/acc-main.php";
}

std::string ServerListTitle() {
    std::string title;
    if (LanguageValue("ServerList", title)) return title;
    const std::string host = ReadServiceSettings().WebHost;
    return host.empty() ? "Orlum Server List" : host + " Server List";
}

TServerListFrame::TServerListFrame(QWidget* parent) : TGameDialog(parent) {
    TServerListFrameInstance = this;
    setObjectName(QStringLiteral("ServerListFrame"));
    setFixedSize(577, 416);
    GroupBox1 = Caption(QStringLiteral(" Active Servers "), this, "GroupBox1", 16, 8, 200);
    NamePanel = Caption(QStringLiteral("Name"), this, "Panel1", 16, 30, 120);
    PlayersPanel = Caption(QStringLiteral("Players"), this, "Panel2", 136, 30, 60);
    PlayersPanel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ListView1 = new QTreeWidget(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setGeometry(16, 52, 190, 240);
    ListView1->setColumnCount(2);
    ListView1->setHeaderHidden(true);
    ListView1->setRootIsDecorated(false);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setColumnWidth(0, 108);
    ListView1->setColumnWidth(1, 55);
    Label1 = Caption(QStringLiteral("Name:"), this, "Label1", 224, 30, 110);
    Edit1 = new QLineEdit(this);
    Edit1->setGeometry(340, 28, 220, 22);
    Label2 = Caption(QStringLiteral("Language:"), this, "Label2", 224, 58, 110);
    Edit2 = new QLineEdit(this);
    Edit2->setGeometry(340, 56, 220, 22);
    Label3 = Caption(QStringLiteral("Orlum version:"), this, "Label3", 224, 86, 110);
    Edit3 = new QLineEdit(this);
    Edit3->setGeometry(340, 84, 220, 22);
    Label4 = Caption(QStringLiteral("Description:"), this, "Label4", 224, 114, 110);
    RichEdit1 = new QPlainTextEdit(this);
    RichEdit1->setGeometry(224, 134, 336, 80);
    Label5 = Caption(QStringLiteral("Homepage:"), this, "Label5", 224, 224, 110);
    Edit4 = new QLineEdit(this);
    Edit4->setGeometry(340, 222, 194, 22);
    for (auto [edit, name] : {std::pair{Edit1, "Edit1"}, {Edit2, "Edit2"}, {Edit3, "Edit3"}, {Edit4, "Edit4"}}) {
        edit->setObjectName(QLatin1String(name));
        edit->setReadOnly(true);
    }
    RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
    RichEdit1->setReadOnly(true);
    SpeedButton1 = new TPaintButton(QString(), this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setGeometry(538, 222, 22, 22);
    SpeedButton1->SetGlyph(QImage(QStringLiteral(":/GLYPH_OPEN1")));
    SpeedButton1->setToolTip(QStringLiteral("Open"));
    SpeedButton2 = new TPaintButton(QString(), this);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    SpeedButton2->setGeometry(224, 256, 22, 22);
    SpeedButton2->SetGlyph(QImage(QStringLiteral(":/GLYPH_OPEN2")));
    SpeedButton2->setToolTip(QStringLiteral("Open the account page"));
    Label6 = Caption(QStringLiteral("Get a free account on the game's web site."), this, "Label6", 252, 256, 310, 22);
    Label7 = Caption(QStringLiteral("Account:"), this, "Label7", 16, 306, 90);
    accountbox = new QComboBox(this);
    accountbox->setObjectName(QStringLiteral("accountbox"));
    accountbox->setEditable(true);
    // Return must not add items by itself: Button1Click keeps the list, with its order, its limit
    // and its removal of duplicates.
    accountbox->setInsertPolicy(QComboBox::NoInsert);
    accountbox->setGeometry(110, 304, 160, 22);
    accountbox->lineEdit()->setMaxLength(MaxLoginText);
    Label8 = Caption(QStringLiteral("Password:"), this, "Label8", 16, 334, 90);
    passedit = new QLineEdit(this);
    passedit->setObjectName(QStringLiteral("passedit"));
    passedit->setEchoMode(QLineEdit::Password);
    passedit->setMaxLength(MaxLoginText);
    passedit->setGeometry(110, 332, 160, 22);
    Label9 = Caption(QStringLiteral("(if you have an own account)"), this, "Label9", 280, 334, 280);
    CheckBox1 = new QCheckBox(QStringLiteral("Load head/colors from last session"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setGeometry(16, 364, 300, 22);
    CheckBox1->setStyleSheet(QStringLiteral("color: white; font-weight: bold;"));
    Button1 = new TPaintButton(QStringLiteral("&Connect"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(440, 360, 120, 30);
    Button1->SetGlyph(QImage(QStringLiteral(":/GLYPH_CONNECT")));
    // Stays off until ShowServerDetails finds a selected entry long enough to hold a host and a
    // port.
    Button1->setEnabled(false);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // Twenty polls a second while a request runs. The timer isn't started here but in
    // RequestServerList.
    Timer1->setInterval(50);

    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    connect(ListView1, &QTreeWidget::itemSelectionChanged, this, [this] { ListView1Change(); });
    connect(Button1, &QAbstractButton::clicked, this, [this] { Button1Click(); });
    connect(SpeedButton1, &QAbstractButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(SpeedButton2, &QAbstractButton::clicked, this, [this] { SpeedButton2Click(); });
    connect(accountbox, &QComboBox::currentTextChanged, this, [this] { accountboxChange(); });

    // FormCreate: the recent accounts, the password, the option, the picture.
    {
        // accountboxChange is already connected. Without the block, filling the box would
        // overwrite LoginAccount and load a password for it.
        const QSignalBlocker block(accountbox);
        for (const std::string& a : SplitCommaText(RecentAccounts)) accountbox->addItem(Q(a));
        // Button1Click puts the account used last at the front, so item 0 is the latest one.
        // LoginAccount fills the box just when there are no recent accounts.
        accountbox->setEditText(accountbox->count() > 0 ? accountbox->itemText(0) : Q(LoginAccount));
    }
    passedit->setText(Q(LoginPassword));
    CheckBox1->setChecked(GameOptions.loadcolorsfromserver);
    Background = LoadJpegResource("SCREENIMG2");
    // Without a web site there is no account page to point to.
    const bool site = !AccountPageAddress().empty();
    SpeedButton2->setVisible(site);
    Label6->setVisible(site);
    setWindowTitle(Q(ServerListTitle()));
    // Comes last because Translate uses the labels, buttons and columns made above, which must
    // exist before it can be called.
    SetLanguageRoutine(TLanguageSlot::ServerList, this);
}

TServerListFrame::~TServerListFrame() {
    ClearLanguageRoutine(TLanguageSlot::ServerList, this);
    // closeEvent may have cleared the pointer long before this runs, and a new list may have set
    // it since. The comparison keeps that newer dialog registered.
    if (TServerListFrameInstance == this) TServerListFrameInstance = nullptr;
}

void TServerListFrame::Translate() {
    // During a request the title carries the "(loading...)" suffix, which a language change must
    // not wipe out. The title is set again when the request ends.
    if (!Client) setWindowTitle(Q(ServerListTitle()));
    std::string v;
    if (LanguageValue("ServerList-Groupbox1", v)) GroupBox1->setText(Q(" " + Trim(v) + " "));
    TranslateText(Label1, "ServerList-Label1");
    TranslateText(Label2, "ServerList-Label2");
    TranslateText(Label3, "ServerList-Label3");
    TranslateText(Label4, "ServerList-Label4");
    TranslateText(Label5, "ServerList-Label5");
    TranslateText(Label6, "ServerList-Label6");
    TranslateText(Label7, "ServerList-Label7");
    TranslateText(Label8, "ServerList-Label8");
    TranslateText(Label9, "ServerList-Label9");
    TranslateText(Button1, "ServerList-Button1");
    TranslateText(CheckBox1, "ServerList-Checkbox1");
    TranslateText(NamePanel, "ServerList-ListColumn1");
    TranslateText(PlayersPanel, "ServerList-ListColumn2");
    TranslateToolTip(SpeedButton1, "ServerList-HomepageOpen");
    TranslateToolTip(SpeedButton2, "ServerList-AccountPageOpen");
    TranslateString(gShortCaption, "ServerList-ShortMessageCaption");
    TranslateString(gShortConnecting, "ServerList-ShortMessage1");
    TranslateString(gShortGetting, "ServerList-ShortMessage2");
}

void TServerListFrame::RequestServerList() {
    // A second call during a running request does nothing, so the client and its progress are
    // kept.
    if (Client) return;
    setWindowTitle(Q(ServerListTitle() + " (loading...)"));
    const TServiceSettings service = ReadServiceSettings();
    Client = std::make_unique<TServerListClient>(*this, Clock);
    FWaitingShown = false;
    if (TShortMessageInstance) TShortMessageInstance->ShowText(Q(gShortCaption), Q(gShortConnecting));
    Client->Start(service.ListServerHost, service.ListServerPort);
    Timer1->start();
    // Polls at once instead of after the first 50 ms. It has to be the last step, since this tick
    // may already finish the request and free Client.
    Timer1Timer();
}

void TServerListFrame::ClientFailed() {
    // Poll has returned by now, so the client can be freed. This happens before the message box,
    // so that while the box is open no request counts as running and the title is back to normal.
    Client.reset();
    Timer1->stop();
    if (TShortMessageInstance) TShortMessageInstance->hide();
    setWindowTitle(Q(ServerListTitle()));
    // At start there is nothing to go back to; during a game the failure is silent.
    if (Adventure && Adventure->isVisible()) return;
    ShowMessageBox(LanguageString("Reconnect", "Connection failed"), NetTexts.ConnectFailed, TMsgButtons::Ok,
                   TMsgIcon::Error);
    FatalStartupEnd();
}

void TServerListFrame::Timer1Timer() {
    if (FInTimer) return;
    // The destructor clears the flag on each way out of the function, including the early returns
    // in the switch. A flag left set would stop all later polling.
    struct TTick {
        bool& Flag;
        explicit TTick(bool& flag) : Flag(flag) { Flag = true; }
        ~TTick() { Flag = false; }
    } tick(FInTimer);
    if (!Client) {
        Timer1->stop();
        return;
    }
    switch (Client->Poll()) {
        case TServerListClient::TState::Connecting: return;
        case TServerListClient::TState::Waiting:
            // The text changes once, at the first waiting tick; FWaitingShown keeps later ticks
            // from setting it again. RequestServerList resets the flag for the next request.
            if (!FWaitingShown && TShortMessageInstance) TShortMessageInstance->SetText(Q(gShortGetting));
            FWaitingShown = true;
            return;
        case TServerListClient::TState::Failed: ClientFailed(); return;
        case TServerListClient::TState::Done: break;
    }
    Client.reset();
    Timer1->stop();
    if (TShortMessageInstance) TShortMessageInstance->hide();
    setWindowTitle(Q(ServerListTitle()));
}

void TServerListFrame::ServerListReceived(std::vector<TServerEntry> entries) { SetServerList(std::move(entries)); }

// Adds one server to the list, whereas ServerListReceived replaces the whole list. Entries beyond
// MaxServerEntries are dropped.
void TServerListFrame::ServerEntryReceived(TServerEntry entry) {
    if (Entries.size() >= MaxServerEntries) return;
    Entries.push_back(std::move(entry));
    // The entry is stored first, so its index is the new size less one: the third entry gets 2.
    AddServerItem(Entries.back(), static_cast<int>(Entries.size()) - 1);
    if (Entries.size() == 1) {
        // Set by hand because a first entry that is too short gets no row, and then no selection
        // signal would come. For the same reason ShowServerDetails is called directly below.
        SelectedIndex = 0;
        if (ListView1->topLevelItemCount() > 0) ListView1->setCurrentItem(ListView1->topLevelItem(0));
        ShowServerDetails();
    }
    setWindowTitle(Q(ServerListTitle()));
}

void TServerListFrame::SetServerList(std::vector<TServerEntry> entries) {
    Entries = std::move(entries);
    if (Entries.size() > MaxServerEntries) Entries.resize(MaxServerEntries);
    // The selection is kept by position, not by server name. Index 4 stays 4 in a list of ten,
    // becomes 0 in a list of three, and -1 in an empty one.
    const int keep = SelectedIndex >= 0 && SelectedIndex < static_cast<int>(Entries.size()) ? SelectedIndex
                     : Entries.empty()                                                        ? -1
                                                                                              : 0;
    FillServerList();
    SelectedIndex = keep;
    QTreeWidgetItem* row = nullptr;
    // The row number can't be used as the index. If entry 1 is too short for a row, entry 2 sits
    // in row 1, so the row is found by the index stored in it.
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i)
        if (ListView1->topLevelItem(i)->data(0, Qt::UserRole).toInt() == keep) row = ListView1->topLevelItem(i);
    if (row) ListView1->setCurrentItem(row);
    // Needed even though selecting a row also leads here: when the kept entry has no row, this
    // call alone updates the details and the Connect button.
    ShowServerDetails();
    setWindowTitle(Q(ServerListTitle()));
    if (TShortMessageInstance) TShortMessageInstance->hide();
}

void TServerListFrame::FillServerList() {
    // Keeps the clearing and refilling from reaching ListView1Change, which would overwrite
    // SelectedIndex halfway through.
    const QSignalBlocker block(ListView1);
    ListView1->clear();
    for (size_t i = 0; i < Entries.size(); ++i) AddServerItem(Entries[i], static_cast<int>(i));
}

void TServerListFrame::AddServerItem(const TServerEntry& entry, int index) {
    // The player count is field 5, so six fields are needed for a row. A shorter entry stays in
    // Entries, and the indexes of those after it don't shift.
    if (entry.size() <= 5) return;
    auto* item = new QTreeWidgetItem(QStringList{Q(entry[0]), Q(entry[5])});
    item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    // Rows skip short entries, so each row knows its entry.
    item->setData(0, Qt::UserRole, index);
    const QSignalBlocker block(ListView1);
    ListView1->addTopLevelItem(item);
}

void TServerListFrame::ListView1Change() {
    const QList<QTreeWidgetItem*> selected = ListView1->selectedItems();
    // With no row selected the index becomes -1, which makes ShowServerDetails turn Connect off.
    SelectedIndex = selected.isEmpty() ? -1 : selected.front()->data(0, Qt::UserRole).toInt();
    ShowServerDetails();
}

void TServerListFrame::ShowServerDetails() {
    const bool inside = SelectedIndex >= 0 && SelectedIndex < static_cast<int>(Entries.size());
    // An entry of six or seven fields has a row in the list but no port, so it can be selected but
    // not connected to.
    if (!inside || Entries[static_cast<size_t>(SelectedIndex)].size() <= 7) {
        Button1->setEnabled(false);
        return;
    }
    const TServerEntry& e = Entries[static_cast<size_t>(SelectedIndex)];
    Edit1->setText(Q(e[0]));
    Edit2->setText(Q(e[1]));
    Edit3->setText(Q(e[4]));
    // Just the first line of the description is shown: "Hello\nWorld" appears as "Hello".
    RichEdit1->setPlainText(Q(e[2]).split(QLatin1Char('\n')).value(0));
    Edit4->setText(Q(e[3]));
    Button1->setEnabled(true);
}

void TServerListFrame::ShowPassword(const std::string& password) { passedit->setText(Q(password)); }

void TServerListFrame::accountboxChange() {
    // Runs for typed as well as picked accounts. LoadAccountPassword takes no argument, so the
    // account is stored before the call.
    LoginAccount = G(accountbox->currentText());
    LoadAccountPassword();
}

// Saves the login and options first and checks the address after that. If Connectable refuses the
// entry, the saved data stays, the list remains open and the current connection isn't touched.
// From hide() on, the switch to the new server goes ahead.
void TServerListFrame::Button1Click() {
    if (SelectedIndex < 0 || SelectedIndex >= static_cast<int>(Entries.size())) return;
    LoginAccount = G(accountbox->currentText());
    if (!LoginAccount.empty()) {
        // Reordering the items changes the current text. Unblocked, that would run
        // accountboxChange and could replace the typed password before it is read below.
        const QSignalBlocker block(accountbox);
        // Copied before the removals, which can change the text in the box.
        const QString account = accountbox->currentText();
        // Runs from the end so that a removal doesn't shift items still to be looked at. Case is
        // ignored: connecting as "Bob" removes "bob", and the new spelling goes to the front.
        for (int i = accountbox->count() - 1; i >= 0; --i)
            if (accountbox->itemText(i).compare(account, Qt::CaseInsensitive) == 0) accountbox->removeItem(i);
        // With five other accounts in the box this makes six, and the loop below drops the last,
        // which is the one used longest ago.
        accountbox->insertItem(0, account);
        while (accountbox->count() > 5) accountbox->removeItem(accountbox->count() - 1);
        accountbox->setCurrentIndex(0);
        std::vector<std::string> items;
        for (int i = 0; i < accountbox->count(); ++i) items.push_back(G(accountbox->itemText(i)));
        // Stored in the form the constructor takes apart again with SplitCommaText.
        RecentAccounts = JoinCommaText(items);
    }
    LoginPassword = G(passedit->text());
    GameOptions.loadcolorsfromserver = CheckBox1->isChecked();
    SaveOptions();
    if (TakePasswordTooLong()) ShowMessageBox(LanguageString("MainWindow-Error0", "Warning"), SealTextTooLongMessage);
    const TServerEntry e = Entries[static_cast<size_t>(SelectedIndex)];
    if (!Connectable(e)) return;
    hide();
    // The map fields are optional. Fields 8 to 11 describe the big map and 12 to 15 the small one,
    // each as file, image and two scales. An entry that ends earlier leaves the present settings
    // as they are.
    if (e.size() > 11) {
        BigMapFileName = e[8];
        BigMapImageName = e[9];
        ApplyScales(e, 10, BigMapScale);
    }
    if (e.size() > 15) {
        MiniMapFileName = e[12];
        MiniMapImageName = e[13];
        ApplyScales(e, 14, MiniMapScale);
    }
    // Stays true when no client is running. Otherwise the old server's online state and world map
    // data are dropped first, so that they don't carry over, and StartSession is told that this is
    // not the first start.
    bool firstStart = true;
    if (TAdventureClient* running = CurrentClient()) {
        running->ResetOnlineState();
        BigMapLevels.clear();
        MiniMapLevels.clear();
        FreeWorldMapPicture();
        firstStart = false;
    }
    // The connection before, open or closed, goes before the new server is named.
    FreeGameConnection();
    // Must be in place before StartSession. The reconnect window's FormHide clears both again when
    // the player goes on offline.
    ServerHost = e[6];
    ServerPort = e[7];
    if (Adventure) {
        Adventure->ApplyTileset();
        Adventure->StartSession(firstStart);
        // If the program is already ending at this point, the game window isn't brought up.
        if (!Terminating) Adventure->show();
    }
}

void TServerListFrame::SpeedButton1Click() { ShowURL(G(Edit4->text())); }

void TServerListFrame::SpeedButton2Click() {
    const std::string page = AccountPageAddress();
    // The constructor hides the button when there is no web host, but the settings are read afresh
    // here, so an empty address is still possible.
    if (!page.empty()) ShowURL(page);
}

void TServerListFrame::FormClose() {
    // During a game the list is just one more window and closing it changes nothing else. Before a
    // game there is no other window to return to, so closing it means quitting.
    if (Adventure && Adventure->isVisible()) return;
    Terminating = true;
    RequestApplicationEnd();
}

void TServerListFrame::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    // The picture is drawn unscaled from the top left corner. A plain green ground takes its place
    // if the picture couldn't be loaded, so the white captions stay readable.
    if (!Background.isNull()) p.drawImage(0, 0, Background);
    else p.fillRect(rect(), QColor(40, 60, 40));
    TGameDialog::paintEvent(event);
}

// QDialog's own reject() would just hide the dialog; going through close() brings Escape to
// closeEvent and so to FormClose.
void TServerListFrame::reject() { close(); }

void TServerListFrame::closeEvent(QCloseEvent* event) {
    // Taken before FormClose, so that the choice below rests on the state at the moment of
    // closing.
    const bool inGame = Adventure && Adventure->isVisible();
    FormClose();
    TGameDialog::closeEvent(event);
    if (!inGame) {
        // The list at start frees itself.
        deleteLater();
        // deleteLater() waits for the event loop. The pointer is cleared at once, so that nobody
        // picks up a dialog that is about to be deleted.
        if (TServerListFrameInstance == this) TServerListFrameInstance = nullptr;
    }
}
