#include "UAdventure.h"

#include "UAdventureClient.h"
#include "UAdventureLevel.h"
#include "UArrays.h"
#include "UClientWindows.h"
#include "UDisplay.h"
#include "UDisplayModes.h"
#include "UEditorMode.h"
#include "UGameFiles.h"
#include "UGlobals.h"
#include "UJpeg.h"
#include "UNPCScripts.h"
#include "UOnlinePlayers.h"
#include "UPlayer.h"
#include "USession.h"
#include "USocialFiles.h"
#include "USounds.h"
#include "USurfaceOwner.h"
#include "UWebClient.h"
#include "UWorldGrid.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLineEdit>
#include <QVBoxLayout>

#include <filesystem>

bool InFrame = false;
int BlinkCounter = 0;
QImage LoadingPicture;
TAdventure* Adventure = nullptr;

TAdventure::TAdventure(QWidget* parent) : QMainWindow(parent) {
    Adventure = this;
    setObjectName(QStringLiteral("Adventure"));
    setWindowTitle(QStringLiteral("Orlum"));
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    GameViewHost = new QWidget(central);
    GameViewHost->setObjectName(QStringLiteral("GameViewHost"));
    GameViewHost->setAutoFillBackground(true);
    QPalette pal = GameViewHost->palette();
    pal.setColor(QPalette::Window, Qt::black);
    GameViewHost->setPalette(pal);
    layout->addWidget(GameViewHost, 1);
    Edit1 = new QLineEdit(central);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->hide();
    layout->addWidget(Edit1);
    setCentralWidget(central);
    FormCreate();
}

TAdventure::~TAdventure() {
    FormDestroy();
    if (Adventure == this) Adventure = nullptr;
}

void TAdventure::FormCreate() {
    // Numbers never go through the locale anywhere (UText), so there is no separator to set here.
    SetLevelFolder(ProgramFolder());
    setAcceptDrops(true);
    IndexGameFolder();
    InstallFont();
    ChatHistory.assign(1, std::string());
    ChatHistoryIndex = 0;
    CurrentTile = 2047;
    BigMapLevels.clear();
    MiniMapLevels.clear();
    SignFont = QFont(QStringLiteral("Courier New"));
    SignFont.setStyleHint(QFont::TypeWriter);
    SignFont.setBold(true);
    SignFont.setPixelSize(32);
    // Sign characters are 10 pixels wide at that height.
    const int avg = QFontMetrics(SignFont).averageCharWidth();
    if (avg > 0) SignFont.setStretch(std::clamp(1000 / avg, 1, 4000));
    // Client area 640 x 480: the game view at the window's view size.
    GameViewHost->setFixedSize(WindowViewWidth, WindowViewHeight);
    SetDisplayParent(GameViewHost);
    Timer1 = new QTimer(this);
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    Timer1->start();
    CreateFrameTimer();
}

void TAdventure::InstallFont() {
    // Registered for this process only; nothing is copied into system folders.
    static QString registered;
    const std::string path = FindGameFile(GameFontFile);
    if (path.empty()) return;
    const QString qpath = QString::fromStdString(path);
    if (registered == qpath) return;
    if (QFontDatabase::addApplicationFont(qpath) >= 0) registered = qpath;
}

void TAdventure::CreateFrameTimer() {
    FrameTimer = new QTimer(this);
    FrameTimer->setTimerType(Qt::PreciseTimer);
    FrameTimer->setInterval(50);
    connect(FrameTimer, &QTimer::timeout, this, [this] { DXTimer1Timer(); });
}

void TAdventure::LoadResources() {
    if (!LoadArraysFile()) return;
    SetupEditorState();
    const std::string missing = LoadPictures();
    if (!missing.empty()) {
        ShowFileNotFound(missing);
        FatalStartupEnd();
        return;
    }
    LoadAccountLists();
    ChatActive = false;
    Mode = 0;
    LoadEditorObjects();
}

void TAdventure::LoadWorldMaps() {
    LoadMapPictures();
    LoadWorldGrids();
}

void TAdventure::StartSession(bool firstStart) {
    if (Terminating) return;
    LoadWorldMaps();
    Mode = 0;
    if (firstStart) SetDisplaySize();
    SetWindowBounds();
    if (OnlineSession) {
        if (!DisplayInitialized()) InitDisplay();
        LoadingPicture = LoadJpegResource("LOADINGSCREEN");
        show();
    }
    CreatePlayer(false);
    Edit1->show();
    InitMusic();
    InitSound();
    if (!DisplayInitialized()) InitDisplay();
    FrameTimer->start();
}

void TAdventure::StartEditor(const std::string& levelFile) {
    LoadResources();
    if (Terminating) return;
    LoadWorldMaps();
    Mode = 1;
    SetDisplaySize();
    SetWindowBounds();
    InitDisplay();
    CreatePlayer(true);
    ShowEditorControls();
    Edit1->hide();
    // The level's folder is searched for its files from now on; the process keeps its working folder.
    std::error_code ec;
    const std::filesystem::path full = std::filesystem::absolute(levelFile, ec);
    if (!ec) {
        SetLevelFolder(full.parent_path().string());
        OpenEditorLevel(full.string());
    }
    ShowArrowCursor();
    InitMusic();
    InitSound();
    FrameTimer->start();
}

void TAdventure::OpenEditor() {
    // Nothing yet: the level editor comes with its own issue.
}

void TAdventure::ApplyTileset() {
    // Nothing yet: the editor's tileset choice comes with the level editor.
}

void TAdventure::ShowArrowCursor() {
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
    unsetCursor();
}

void TAdventure::ReadNetwork() {
    // Walk marks of the other players are cleared and the peer channel read once online play is built.
    if (TAdventureClient* client = CurrentClient()) client->ReadPackets();
}

void TAdventure::DXTimer1Timer() {
    CountMusicTick();
    if (InFrame || Terminating) return;
    if (WindowVisible(TReconnectFrameInstance) || Mode != 0) return;
    TPlayer* player = LocalPlayer;
    if (!(player && player->Level && player->Level->SparringZone)) {
        if (!isVisible() || WindowVisible(TOptionsInstance) || WindowVisible(TLoadLevelInstance) ||
            WindowVisible(TOpenURLInstance))
            return;
    }
    InFrame = true;
    try {
        ClearSoundFlags();
        if (!NPCScripts().DebuggerPaused()) {
            WebDownloads().Poll();
            AnimateSurfaceOwners();
            if (IsOnline()) ReadNetwork();
        }
        if (player && player->Level) player->Tick();
        if (!NPCScripts().DebuggerPaused()) {
            if (RecordingPositions && player) {
                RecordedPositions.push_back(player->X);
                RecordedPositions.push_back(player->Y);
                RecordedPositions.push_back(player->GetDir());
                while (RecordedPositions.size() > 1800)
                    for (int i = 0; i < 3; ++i) RecordedPositions.pop_front();
            }
            if (TAdventureClient* client = CurrentClient()) client->FlushOutput();
        }
        if (WindowVisible(TDebuggerFrameInstance)) UpdateDebuggerViews();
        if (Mode == 0 && player && player->Gone) {
            Terminating = true;
            RequestApplicationEnd();
        } else {
            DrawFrame();
            if (++BlinkCounter >= 10) {
                BlinkCounter = 0;
                BlinkPlayerList();
            }
        }
    } catch (...) {
        // A failing frame is dropped; the next tick runs normally.
    }
    InFrame = false;
    if (FClosePending) {
        FClosePending = false;
        QMetaObject::invokeMethod(this, [this] { close(); }, Qt::QueuedConnection);
    }
}

void TAdventure::Timer1Timer() {
    BytesPerSecond = ReceivedBytes;
    ReceivedBytes = 0;
}

bool TAdventure::FormCloseQuery() { return EditorCloseQuery(); }

void TAdventure::FormClose() {
    Terminating = true;
    if (FrameTimer) FrameTimer->stop();
    RequestApplicationEnd();
}

void TAdventure::FormDestroy() {
    if (FDestroyed) return;
    FDestroyed = true;
    Terminating = true;
    FreeDisplay();
    FreeSound();
    if (FrameTimer) FrameTimer->stop();
    if (Timer1) Timer1->stop();
}

void TAdventure::closeEvent(QCloseEvent* event) {
    // A close that arrives from a message loop inside a frame cannot wait for that frame on the same
    // thread: it is posted to run once the frame has ended.
    if (InFrame) {
        FClosePending = true;
        event->ignore();
        return;
    }
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
}

void TAdventure::showEvent(QShowEvent* event) {
    ShowArrowCursor();
    QMainWindow::showEvent(event);
}

void TAdventure::hideEvent(QHideEvent* event) {
    ShowArrowCursor();
    QMainWindow::hideEvent(event);
}
