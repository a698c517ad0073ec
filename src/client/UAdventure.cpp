#include "UAdventure.h"

#include "UAdventureClient.h"
#include "UGameConnection.h"
#include "UAdventureLevel.h"
#include "UArrays.h"
#include "UCarriedNPCs.h"
#include "UClientWindows.h"
#include "UDisplay.h"
#include "UDisplayModes.h"
#include "UEditorControls.h"
#include "UObjectName.h"
#include "UEditorObjects.h"
#include "UEditorTexts.h"
#include "UGameFiles.h"
#include "UGlobals.h"
#include "UHelpers.h"
#include "UJpeg.h"
#include "ULoadLevel.h"
#include "UMoreOptions.h"
#include "UNPCScripts.h"
#include "UOnlinePlayers.h"
#include "UPlayer.h"
#include "UNPC.h"
#include "UPlayerRender.h"
#include "USession.h"
#include "USocialFiles.h"
#include "USounds.h"
#include "USurfaceOwner.h"
#include "UWebClient.h"
#include "UWorldGrid.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLineEdit>
#include <QMimeData>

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
    // The game view's host in row 1, column 0; the editor's controls take the cells around it.
    auto* layout = new QGridLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setRowStretch(1, 1);
    layout->setColumnStretch(0, 1);
    GameViewHost = new QWidget(central);
    GameViewHost->setObjectName(QStringLiteral("GameViewHost"));
    GameViewHost->setAutoFillBackground(true);
    QPalette pal = GameViewHost->palette();
    pal.setColor(QPalette::Window, Qt::black);
    GameViewHost->setPalette(pal);
    layout->addWidget(GameViewHost, 1, 0);
    Edit1 = new QLineEdit(central);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->hide();
    layout->addWidget(Edit1, 3, 0);
    setCentralWidget(central);
    Editor = new TEditorControls(this, layout, GameViewHost);
    FormCreate();
}

namespace {
// The object-name dialog takes its texts in its own turn of the language routines.
class TObjectNameTexts : public TTranslatable {
public:
    void Translate() override {
        if (Adventure && Adventure->Editor) Adventure->Editor->ObjectName->Translate();
    }
};
TObjectNameTexts ObjectNameTexts;
}  // namespace

TAdventure::~TAdventure() {
    ClearLanguageRoutine(TLanguageSlot::MainWindow, this);
    ClearLanguageRoutine(TLanguageSlot::AddObject, &ObjectNameTexts);
    FormDestroy();
    if (Adventure == this) Adventure = nullptr;
}

void TAdventure::Translate() {
    TranslateCaption(this, "MainWindow");
    Editor->Translate();
}

void TAdventure::FormCreate() {
    // Numbers never go through the locale anywhere (UText), so there is no separator to set here.
    SetLevelFolder(ProgramFolder());
    setAcceptDrops(true);
    IndexGameFolder();
    InstallFont();
    ChatHistory.assign(1, std::string());
    ChatHistoryIndex = 0;
    SetLanguageRoutine(TLanguageSlot::MainWindow, this);
    SetLanguageRoutine(TLanguageSlot::AddObject, &ObjectNameTexts);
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
    const std::string missing = LoadPictures();
    if (!missing.empty()) {
        ShowFileNotFound(missing);
        FatalStartupEnd();
        return;
    }
    // The editor draws with copies of the tileset and of its own pictures ("opps.png").
    TLevelEditor& editor = Editor->Editor;
    editor.TilesetOwner = RenderImages.Tileset;
    const TImageAnimation* tileset = RenderImages.Tileset ? RenderImages.Tileset->GetAnimation() : nullptr;
    editor.SetTileset(tileset);
    editor.TilesetName = CurrentTilesetName = "pics1.png";
    if (tileset)
        for (size_t i = 0; i < 256; ++i) {
            editor.TilesetPalette[i * 3] = tileset->Palette[i].R;
            editor.TilesetPalette[i * 3 + 1] = tileset->Palette[i].G;
            editor.TilesetPalette[i * 3 + 2] = tileset->Palette[i].B;
        }
    const TSurfaceOwner* pictures = EditorPictures();
    editor.SetEditorPictures(pictures ? pictures->GetAnimation() : nullptr);
    LoadAccountLists();
    ChatActive = false;
    Mode = 0;
    if (!LoadEditorObjects()) return;
    editor.ObjectsLoaded();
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
    // Play from the editor puts the player into the edited level here.
    if (LocalPlayer) {
        LocalPlayer->X = 30.5;
        LocalPlayer->Y = 30;
    }
    Editor->Editor.AuthorName = Nickname;
    Editor->Editor.MakeImages();
    Editor->ShowControls(true);
    Edit1->hide();
    // The level's folder is searched for its files from now on; the process keeps its working folder.
    std::error_code ec;
    const std::filesystem::path full = std::filesystem::absolute(levelFile, ec);
    if (!ec) {
        SetLevelFolder(full.parent_path().string() + "/");
        Editor->Editor.OpenLevelFile(full.string(), 0, 0);
    }
    ShowArrowCursor();
    InitMusic();
    InitSound();
    FrameTimer->start();
}

void TAdventure::OpenEditor() {
    ChatActive = false;
    if (Edit1->hasFocus()) FocusDisplay();
    if (IsOnline()) {
        ShowMessageBox(LanguageString("MainWindow-Error0", "Warning"),
                       LanguageString("MainWindow-Error7", "You cannot open the editor in the online mode."),
                       TMsgButtons::Ok, TMsgIcon::Warning);
        return;
    }
    TLevelEditor& editor = Editor->Editor;
    Mode = 1;
    // The tileset stays as play left it (a script may have given it another palette); the editor's
    // levels want their own, which the level's tab puts back.
    // No script stays held by the debugger: the editor drops the compiled scripts.
    DebuggerPaused = false;
    DebuggerStopNextScript = false;
    editor.AuthorName = Nickname;
    // The game's state goes: the editor may change any level, and play starts again from the files.
    TPlayer* p = LocalPlayer;
    if (p) {
        p->FollowingNPCs.clear();
        NPCScripts().DropCompiledScripts();
        StopPlayerSounds();
        if (p->Level) p->Level->FreeMovingObjects();
        p->Level = nullptr;
        p->NeighbourLevels.fill(nullptr);
        p->Renderer->Field.FreeViewBuffer();
        // What it carried goes with the game's state.
        (void)StopCarrying(*p);
    }
    OnlineLevels.clear();
    editor.MakeImages();
    ChangingDisplay = true;
    SetWindowBounds();
    ChangingDisplay = false;
    Editor->ShowControls(true);
    Edit1->hide();
    // The view starts centred on the player.
    const int viewX = p ? std::clamp(FloorCoord(p->X * 16) - editor.ViewWidth / 2, 0, LevelImageSize - editor.ViewWidth) : 0;
    const int viewY = p ? std::clamp(FloorCoord(p->Y * 16) - editor.ViewHeight / 2, 0, LevelImageSize - editor.ViewHeight) : 0;
    const std::string level = p ? p->LevelName : std::string();
    if (!level.empty() && editor.SwitchToOpenLevel(level)) {
        editor.SetScrollPosition(viewX, viewY);
    } else {
        editor.TabChanging();
        const std::string path = level.empty() ? std::string() : FindGameFile(BareFileName(level));
        if (!path.empty())
            editor.OpenLevelFile(path, viewX, viewY);
        else
            ShowMessageBox(LanguageString("MainWindow-Error0", "Warning"),
                           LanguageString("MainWindow-Error8", "Could not find the level") + " " + BareFileName(level) +
                               " !",
                           TMsgButtons::Ok, TMsgIcon::Warning);
        editor.TabChange(int(editor.OpenLevels.size()) - 1);
    }
    editor.SetPalettePage(editor.PalettePage);
    ShowArrowCursor();
    Editor->DrawView();
}

void TAdventure::LeaveEditor() {
    if (Mode != 1) return;
    Mode = 0;
    // The game goes on with the tileset's palette as the editor shows it: both use the one picture.
    Editor->Editor.ReleaseLevelNPCs();
    Editor->Editor.FreeImages();
    Editor->HideEditorWindows();
    Editor->ShowControls(false);
    Edit1->show();
}

void TAdventure::PlayEditedLevel(const std::string& levelFile) {
    TPlayer* p = LocalPlayer;
    if (!p || !TLoadLevelInstance) return;
    TLoadLevelInstance->SetFields(levelFile, p->X, p->Y);
    if (BareFileName(levelFile) == BareFileName(p->LevelName)) {
        // The player's own level: the game takes it at once, where the player stands.
        TLoadLevelInstance->LoadButtonClick();
    } else {
        ShowToolWindow(TLoadLevelInstance);
    }
}

void TAdventure::ApplyTileset() { Editor->Editor.ApplyTileset(); }

void TAdventure::ShowArrowCursor() {
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
    unsetCursor();
}

void TAdventure::ReadNetwork() {
    TAdventureClient* client = CurrentClient();
    if (!client) return;
    // A walk mark tells what moved in this frame's messages.
    for (TServerPlayer* p : LevelPlayers)
        if (p) p->WalkedThisTick = false;
    client->ReadPackets();
    // The server's messages may have ended the connection; the other clients' datagrams come after them.
    if (TAdventureClient* still = CurrentClient()) still->ReceivePeerData();
}

void TAdventure::DXTimer1Timer() {
    CountMusicTick();
    if (InFrame || Terminating) return;
    // One asked for between frames (a window's send) is carried out before this frame's step.
    FinishGameConnectionClose();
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
    // A close asked for during the step (a send that overflowed, the server gone) happens now, when no
    // script, handler or send is running any more.
    FinishGameConnectionClose();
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

bool TAdventure::FormCloseQuery() { return Editor->Editor.CloseQuery(); }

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

namespace {
// The local files among the dropped URLs, as the system names them.
std::vector<std::string> DroppedFiles(const QMimeData* data) {
    std::vector<std::string> files;
    if (!data || !data->hasUrls()) return files;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile()) files.push_back(QFile::encodeName(url.toLocalFile()).toStdString());
    return files;
}
}  // namespace

void TAdventure::dragEnterEvent(QDragEnterEvent* event) {
    // Files are taken in editor mode only.
    if (Mode == 1 && !DroppedFiles(event->mimeData()).empty()) event->acceptProposedAction();
}

void TAdventure::dropEvent(QDropEvent* event) {
    if (Mode != 1) return;
    const std::vector<std::string> files = DroppedFiles(event->mimeData());
    if (files.empty()) return;
    event->acceptProposedAction();
    Editor->DropFiles(files, event->position().toPoint());
}
