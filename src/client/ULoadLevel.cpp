/*
 * Starts offline play in a level the user names or browses to. LoadButtonClick first finds the
 * file and checks that it holds a level; until both have passed, the window stays open and a
 * running online game is untouched. After that it leaves the server, brings the main window back
 * and warps the local player, with the tutorial level as fallback and the end of the program as
 * the last resort. Cancel, Escape and Load all hide the window instead of destroying it, so its
 * fields keep their contents.
 */
#include "ULoadLevel.h"

#include "UAdventure.h"
#include "UAdventureClient.h"
#include "UGameConnection.h"
#include "UDisplayModes.h"
#include "UGameFiles.h"
#include "UGlobals.h"
#include "UHelpers.h"
#include "ULevelFiles.h"
#include "UOnlinePlayers.h"
#include "UPlayer.h"
#include "UPlayerRender.h"
#include "UText.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <filesystem>
#include <fstream>

TLoadLevel* TLoadLevelInstance = nullptr;

namespace {
// Only the first 8 bytes are looked at. A shorter or unreadable file makes the read fail and
// counts as no level; a file that passes can still turn out to hold no usable level when it is
// loaded.
bool HoldsLevel(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    char magic[8] = {};
    return in.read(magic, sizeof magic) && IsLevelMagic(std::string_view(magic, sizeof magic));
}

// Compares the files themselves, not the spelling of their paths, so a relative and an absolute
// path to one file match. The error code keeps a missing file from throwing; the answer is then
// false.
bool SameFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    return !a.empty() && std::filesystem::equivalent(a, b, ec);
}
}  // namespace

void LeaveOnlineGame() {
    // Play goes on offline: a login still running ends with the game, and its loading picture with it.
    OnlineSession = false;
    // The session flag is cleared before this test, so a login that has no client yet is ended
    // too. The rest applies only when there is a client.
    if (!CurrentClient()) return;
    FreeGameConnection();
    ServerHost.clear();
    ServerPort.clear();
    ForgetOnlineGame();
    // (What the player carried went with the online game.)
    if (TPlayer* p = LocalPlayer) {
        p->FollowingNPCs.clear();
        p->NeighbourNames.fill(std::string());
    }
}

TLoadLevel::TLoadLevel(QWidget* parent) : TGameDialog(parent) {
    TLoadLevelInstance = this;
    setObjectName(QStringLiteral("LoadLevel"));
    setWindowTitle(QStringLiteral("Load level"));
    auto* outer = new QVBoxLayout(this);
    GroupBox1 = new QGroupBox(QStringLiteral(" Level specification "), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* grid = new QGridLayout(GroupBox1);
    Label1 = new QLabel(QStringLiteral("File name:"), GroupBox1);
    FileNameEdit = new QLineEdit(GroupBox1);
    Button1 = new QPushButton(QStringLiteral("&Browse"), GroupBox1);
    Label2 = new QLabel(QStringLiteral("Starting position:"), GroupBox1);
    Label3 = new QLabel(QStringLiteral("X:"), GroupBox1);
    XField = new QLineEdit(GroupBox1);
    Label4 = new QLabel(QStringLiteral("Y:"), GroupBox1);
    YField = new QLineEdit(GroupBox1);
    Label5 = new QLabel(QStringLiteral("Specify a level name and the point where the player should start. X and Y are "
                                       "floating point values between 0 and 63."),
                        GroupBox1);
    Label5->setWordWrap(true);
    const std::pair<QWidget*, const char*> names[] = {
        {Label1, "Label1"}, {Label2, "Label2"}, {Label3, "Label3"}, {Label4, "Label4"}, {Label5, "Label5"},
        {FileNameEdit, "FileNameEdit"}, {XField, "XField"}, {YField, "YField"}, {Button1, "Button1"}};
    for (const auto& [w, name] : names) w->setObjectName(QLatin1String(name));
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(FileNameEdit, 0, 1, 1, 4);
    grid->addWidget(Button1, 0, 5);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(Label3, 1, 1);
    grid->addWidget(XField, 1, 2);
    grid->addWidget(Label4, 1, 3);
    grid->addWidget(YField, 1, 4);
    grid->addWidget(Label5, 2, 0, 1, 6);
    outer->addWidget(GroupBox1);
    auto* row = new QHBoxLayout();
    row->addStretch();
    LoadButton = new QPushButton(QStringLiteral("&Load"), this);
    LoadButton->setObjectName(QStringLiteral("LoadButton"));
    CancelButton = new QPushButton(QStringLiteral("&Cancel"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    row->addWidget(LoadButton);
    row->addWidget(CancelButton);
    outer->addLayout(row);
    // With this window as the context object, Qt drops the connections when the window is
    // destroyed, so the lambdas cannot run on a dead window.
    connect(LoadButton, &QPushButton::clicked, this, [this] { LoadButtonClick(); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { CancelButtonClick(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    resize(535, 210);
    // Registered last, when every control exists for Translate to reach. The constructor itself
    // leaves the English texts in place.
    SetLanguageRoutine(TLanguageSlot::LoadLevel, this);
}

TLoadLevel::~TLoadLevel() {
    ClearLanguageRoutine(TLanguageSlot::LoadLevel, this);
    if (TLoadLevelInstance == this) TLoadLevelInstance = nullptr;
}

void TLoadLevel::Translate() {
    // The keys are those of the language file and do not always match the object names: Button1 is
    // looked up as "LoadLevel-BrowseButton". Renaming a control must not change its key.
    TranslateCaption(this, "LoadLevel");
    TranslateText(Label1, "LoadLevel-Label1");
    TranslateText(Label2, "LoadLevel-Label2");
    TranslateText(Label3, "LoadLevel-Label3");
    TranslateText(Label4, "LoadLevel-Label4");
    TranslateText(Label5, "LoadLevel-Label5");
    TranslateGroup(GroupBox1, "LoadLevel-Groupbox1");
    TranslateText(Button1, "LoadLevel-BrowseButton");
    TranslateText(LoadButton, "LoadLevel-LoadButton");
    TranslateText(CancelButton, "LoadLevel-CancelButton");
}

void TLoadLevel::SetFields(const std::string& level, double x, double y) {
    FileNameEdit->setText(FromGameText(level));
    XField->setText(QString::fromStdString(RealToText(x)));
    YField->setText(QString::fromStdString(RealToText(y)));
}

void TLoadLevel::LoadButtonClick() {
    const std::string typed = ToGameText(FileNameEdit->text());
    std::error_code ec;
    // A path to an existing file is taken as it stands, a relative one against the working
    // directory. Anything else is looked up by name in the game's file index.
    const bool asTyped = !typed.empty() && std::filesystem::is_regular_file(typed, ec);
    const std::string file = asTyped ? typed : FindGameFile(typed);
    if (file.empty()) {
        // Nothing changes: the window stays for another name.
        ShowMessageBox(LanguageString("MainWindow-Error0", "Warning"),
                       LanguageString("MainWindow-Error8", "Could not find the level") + " " + BareFileName(typed) + " !",
                       TMsgButtons::Ok, TMsgIcon::Warning);
        return;
    }
    if (!HoldsLevel(file)) {
        // A file of another kind is refused before the game leaves where it is.
        ShowMessageBox(LanguageString("MainWindow-Error0", "Warning"),
                       LanguageString("MainWindow-Error6", "Unsupported file type!"), TMsgButtons::Ok, TMsgIcon::Warning);
        return;
    }
    // A level chosen outside the game folders (Browse) is played from where it is: the game finds
    // levels by their bare names, and that name now names this file, whose folder is searched too.
    if (asTyped && !SameFile(FindGameFile(BareFileName(file)), file)) {
        AddToFileIndex(BareFileName(file), file, true);
        SetLevelFolder(std::filesystem::path(file).parent_path().string());
    }
    // The point of no return: the checks that can refuse the file are done, and from here the
    // online game is given up.
    LeaveOnlineGame();
    hide();
    if (Adventure) {
        Adventure->LeaveEditor();
        Adventure->Mode = 0;
        Adventure->ShowArrowCursor();
        Adventure->show();
    }
    ChangingDisplay = true;
    SetWindowBounds();
    ChangingDisplay = false;
    SetDisplaySize();
    TPlayer* p = LocalPlayer;
    if (!p) return;
    // The renderer takes over the view size after the window bounds and display size above are
    // set, and before the warp.
    p->Renderer->SyncViewSize();
    // Each field is judged on its own, and one that does not parse keeps the player's present
    // coordinate. With "30.5" in X and "abc" in Y the player goes to 30.5 and the old Y. Parsing
    // goes through v, so a failed attempt cannot disturb x or y.
    double x = p->X, y = p->Y;
    double v = 0;
    if (TextToReal(ToGameText(XField->text()), v)) x = v;
    if (TextToReal(ToGameText(YField->text()), v)) y = v;
    // Success is read from p->Level afterwards: null means that no level was reached.
    p->WarpToLevel(file, x, y);
    if (!p->Level) {
        // A file that holds no level: the game goes on where the reconnect window would send it.
        p->WarpToLevel(TutorialLevel, 32, 60);
    }
    // If the fallback was used, LevelName is the tutorial's and differs from the chosen file's
    // bare name, so the earlier respawn point stays.
    if (p->Level) {
        // The player starts again here after dying, but only where the chosen level was reached.
        if (p->LevelName == BareFileName(file)) {
            p->RespawnLevel = p->LevelName;
            // Taken from the player, not from x and y, so the respawn point is where the warp
            // really put him.
            p->RespawnX = p->X;
            p->RespawnY = p->Y;
            p->RespawnDir = p->GetDir();
        }
        if (Adventure && Adventure->Edit1) Adventure->Edit1->show();
        RestoreArrowCursor();
        return;
    }
    // Reached only when the chosen file and the tutorial level both failed. The player has no
    // level to stand in, so the program ends after the message.
    ShowMessageBox(LanguageString("MainWindow-Error0", "Warning"),
                   LanguageString("MainWindow-Error8", "Could not find the level") + " " + BareFileName(file) + " !",
                   TMsgButtons::Ok, TMsgIcon::Warning);
    Terminating = true;
    RequestApplicationEnd();
}

void TLoadLevel::CancelButtonClick() {
    hide();
    if (Adventure) Adventure->show();
}

// Qt calls reject on Escape. Going through the Cancel path brings the main window back, which
// merely hiding the dialog would not do.
void TLoadLevel::reject() { CancelButtonClick(); }

void TLoadLevel::Button1Click() {
    // The dialog gives a full path, which LoadButtonClick then accepts as typed. A cancelled
    // dialog gives an empty string and leaves the field alone.
    const QString file = QFileDialog::getOpenFileName(this, FromGameText(LanguageString("MainWindow-Dialog2", "Load Orlum level")),
                                                      QString::fromStdString(LevelFolder()),
                                                      QStringLiteral("Orlum levels (*.orlum *.vetla);;All files (*)"));
    if (!file.isEmpty()) FileNameEdit->setText(file);
}
