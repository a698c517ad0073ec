#include "UAdventure.h"

#include "UArrays.h"
#include "UDisplay.h"
#include "UClientWindows.h"
#include "UGameFiles.h"
#include "UGlobals.h"
#include "UJpeg.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLineEdit>
#include <QVBoxLayout>

#include <filesystem>

TClientHooks ClientHooks;
bool InFrame = false;
int BlinkCounter = 0;
QImage LoadingPicture;
TAdventure* Adventure = nullptr;

namespace {
template <typename F, typename... A>
void Call(const F& f, A&&... a) {
    if (f) f(std::forward<A>(a)...);
}
template <typename F>
bool Ask(const F& f, bool fallback = false) {
    return f ? f() : fallback;
}
}  // namespace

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
    if (TMoreOptionsInstance) {
        // The options window applies the options itself once it has read them.
    }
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
    Call(ClientHooks.SetupEditorState);
    if (ClientHooks.LoadPictures) {
        const std::string missing = ClientHooks.LoadPictures();
        if (!missing.empty()) {
            ShowFileNotFound(missing);
            FatalStartupEnd();
            return;
        }
    }
    Call(ClientHooks.LoadAccountLists);
    ChatActive = false;
    Mode = 0;
    Call(ClientHooks.LoadObjects);
}

void TAdventure::LoadWorldMaps() {
    Call(ClientHooks.LoadMapPictures);
    auto loadList = [](const std::string& fileName, std::vector<std::string>& levels, int& columns, int& rows) {
        if (!levels.empty() || !ClientHooks.LoadTextList) return;
        const std::string path = FindGameFile(fileName);
        if (path.empty()) return;
        std::vector<std::string> list;
        int width = 0;
        if (!ClientHooks.LoadTextList(path, list, width)) return;
        levels = std::move(list);
        columns = std::max(1, width);
        rows = static_cast<int>(levels.size()) / columns;
    };
    loadList(BigMapFileName, BigMapLevels, BigMapColumns, BigMapRows);
    loadList(MiniMapFileName, MiniMapLevels, MiniMapColumns, MiniMapRows);
}

void TAdventure::StartSession(bool firstStart) {
    if (Terminating) return;
    LoadWorldMaps();
    Mode = 0;
    if (firstStart) Call(ClientHooks.SetDisplaySize);
    Call(ClientHooks.SetWindowBounds);
    if (OnlineSession) {
        if (!Ask(ClientHooks.DisplayInitialised)) Call(ClientHooks.InitDisplay);
        LoadingPicture = LoadJpegResource("LOADINGSCREEN");
        show();
    }
    Call(ClientHooks.CreatePlayer, false);
    Edit1->show();
    Call(ClientHooks.InitMusicAndSound);
    if (!Ask(ClientHooks.DisplayInitialised)) Call(ClientHooks.InitDisplay);
    FrameTimer->start();
}

void TAdventure::StartEditor(const std::string& levelFile) {
    LoadResources();
    if (Terminating) return;
    LoadWorldMaps();
    Mode = 1;
    Call(ClientHooks.SetDisplaySize);
    Call(ClientHooks.SetWindowBounds);
    Call(ClientHooks.InitDisplay);
    Call(ClientHooks.CreatePlayer, true);
    Call(ClientHooks.ShowEditorControls);
    Edit1->hide();
    std::error_code ec;
    const std::filesystem::path full = std::filesystem::absolute(levelFile, ec);
    if (!ec) {
        std::filesystem::current_path(full.parent_path(), ec);
        SetLevelFolder(full.parent_path().string());
        if (ClientHooks.OpenLevelFile) ClientHooks.OpenLevelFile(full.string());
    }
    ShowArrowCursor();
    Call(ClientHooks.InitMusicAndSound);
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

void TAdventure::AddFileReceivedListener(std::function<void(TCachedStream&, const std::string&)> listener) {
    FFileListeners.push_back(std::move(listener));
}

void TAdventure::FileReceived(TCachedStream* file) {
    if (!file) return;
    if (SaveImages) file->SaveToCache();
    const std::string bare = BareFileName(file->FileName);
    for (auto& l : FFileListeners) l(*file, bare);
}

void TAdventure::DXTimer1Timer() {
    Call(ClientHooks.CountMusicTick);
    if (InFrame || Terminating) return;
    if (WindowVisible(TReconnectFrameInstance) || Mode != 0) return;
    if (!Ask(ClientHooks.PlayerInSparringZone)) {
        if (!isVisible() || WindowVisible(TOptionsInstance) || WindowVisible(TLoadLevelInstance) ||
            WindowVisible(TOpenURLInstance))
            return;
    }
    InFrame = true;
    try {
        Call(ClientHooks.ClearSoundFlags);
        const bool paused = Ask(ClientHooks.DebuggerPaused);
        if (!paused) {
            Call(ClientHooks.PollDownloads);
            Call(ClientHooks.AnimateSurfaces);
            if (IsOnline()) Call(ClientHooks.ReadNetwork);
        }
        if (Ask(ClientHooks.PlayerHasLevel)) Call(ClientHooks.PlayerTick);
        if (!Ask(ClientHooks.DebuggerPaused)) {
            if (RecordingPositions && Ask(ClientHooks.HasPlayer) && ClientHooks.PlayerPosition) {
                double x = 0, y = 0;
                int dir = 0;
                ClientHooks.PlayerPosition(x, y, dir);
                RecordedPositions.push_back(x);
                RecordedPositions.push_back(y);
                RecordedPositions.push_back(dir);
                while (RecordedPositions.size() > 1800)
                    for (int i = 0; i < 3; ++i) RecordedPositions.pop_front();
            }
            if (IsOnline()) Call(ClientHooks.FlushOutput);
        }
        if (WindowVisible(TDebuggerFrameInstance)) Call(ClientHooks.UpdateDebugger);
        if (Mode == 0 && Ask(ClientHooks.HasPlayer) && Ask(ClientHooks.PlayerGone)) {
            Terminating = true;
            RequestApplicationEnd();
        } else {
            Call(ClientHooks.DrawFrame);
            if (++BlinkCounter >= 10) {
                BlinkCounter = 0;
                Call(ClientHooks.PlayerListBlink);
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

bool TAdventure::FormCloseQuery() { return ClientHooks.CloseQuery ? ClientHooks.CloseQuery() : true; }

void TAdventure::FormClose() {
    Terminating = true;
    if (FrameTimer) FrameTimer->stop();
    RequestApplicationEnd();
}

void TAdventure::FormDestroy() {
    if (FDestroyed) return;
    FDestroyed = true;
    Terminating = true;
    Call(ClientHooks.Shutdown);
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
