// The game client's main window: start-up of a game, the frame loop and the orderly end.
#pragma once
#include <QFont>
#include <QImage>
#include <QMainWindow>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

class QLineEdit;

// What the subsystems above and beside the shell plug into the main window. An empty hook is a step
// that does nothing (its subsystem is not there yet) or, for a question, the answer given beside it.
struct TClientHooks {
    // Frame steps, in the order the frame runs them.
    std::function<void()> CountMusicTick;
    std::function<bool()> PlayerInSparringZone;    // false; the player exists, has a level, and it is one
    std::function<void()> ClearSoundFlags;
    std::function<bool()> DebuggerPaused;          // false
    std::function<void()> PollDownloads;           // every live HTTP download
    std::function<void()> AnimateSurfaces;         // every shared picture one tick
    std::function<void()> ReadNetwork;             // online: clear walk marks, read packets, read peer data
    std::function<bool()> PlayerHasLevel;          // false: the player exists and has a level
    std::function<void()> PlayerTick;
    std::function<bool()> HasPlayer;               // false
    std::function<void(double& x, double& y, int& dir)> PlayerPosition;
    std::function<void()> FlushOutput;             // online
    std::function<void()> UpdateDebugger;          // while the debugger window is visible
    std::function<bool()> PlayerGone;              // false
    std::function<void()> DrawFrame;
    std::function<void()> PlayerListBlink;

    // Start of a game (LoadResources, LoadWorldMaps, StartSession, StartEditor).
    std::function<void()> SetupEditorState;                 // empty editor lists, view offsets
    std::function<std::string()> LoadPictures;              // the first picture that failed, "" when all loaded
    std::function<void()> LoadAccountLists;                 // ignored and buddy accounts
    std::function<void()> LoadObjects;                      // editor objects (its own fatal path)
    std::function<void()> LoadMapPictures;                  // world-map and mini-map pictures
    std::function<bool(const std::string& path, std::vector<std::string>& list, int& rowWidth)> LoadTextList;
    std::function<void()> SetDisplaySize;
    std::function<void()> SetWindowBounds;
    std::function<bool()> DisplayInitialised;              // false
    std::function<void()> InitDisplay;
    std::function<void(bool keepPlace)> CreatePlayer;       // a new local player, respawned
    std::function<void()> InitMusicAndSound;
    std::function<bool(const std::string& path)> OpenLevelFile;  // editor: opens a level in a new tab
    std::function<void()> ShowEditorControls;
    std::function<void(const std::string& language)> SetLanguage;
    std::function<void()> AppActivate;

    // The end.
    std::function<bool()> CloseQuery;   // true: every open editor level was dealt with
    std::function<void()> Shutdown;     // music, display, input and sound are freed
};
extern TClientHooks ClientHooks;

// A frame is running (the re-entry guard) and frames since the player list last blinked.
extern bool InFrame;
extern int BlinkCounter;
// Built-in pictures: the loading screen of an online game (freed once the login completes).
extern QImage LoadingPicture;

class TAdventure : public QMainWindow {
    Q_OBJECT
public:
    explicit TAdventure(QWidget* parent = nullptr);
    ~TAdventure() override;

    // Mode 0: play; 1: level editor.
    int Mode = 0;
    bool ChatActive = false;
    std::vector<std::string> ChatHistory;
    int ChatHistoryIndex = 0;
    int CurrentTile = 2047;
    QFont SignFont;
    QTimer* FrameTimer = nullptr;
    QTimer* Timer1 = nullptr;
    QWidget* GameViewHost = nullptr;  // the display creates the game view in it
    QLineEdit* Edit1 = nullptr;  // the chat line

    void FormCreate();
    void InstallFont();
    void CreateFrameTimer();
    void LoadResources();
    void LoadWorldMaps();
    void StartSession(bool firstStart);
    void StartEditor(const std::string& levelFile);
    // The level editor opened on the current level (F4, offline only); it comes with the editor.
    void OpenEditor();
    // The tileset the editor chose goes to the player's view; it comes with the editor.
    void ApplyTileset();
    void ShowArrowCursor();
    // A received file (or nothing): kept on disk when "saveimages" is on, then its users refresh.
    void FileReceived(class TCachedStream* file);
    // Users of received files register here (shared pictures, player icons, animations), in that order.
    void AddFileReceivedListener(std::function<void(class TCachedStream& file, const std::string& bare)> listener);

    void DXTimer1Timer();  // one frame
    void Timer1Timer();    // bytes per second
    bool FormCloseQuery();
    void FormClose();
    void FormDestroy();

    // A close that arrived while a frame ran, waiting for the frame's end.
    bool ClosePending() const { return FClosePending; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    bool FClosePending = false;
    bool FDestroyed = false;
    std::vector<std::function<void(class TCachedStream&, const std::string&)>> FFileListeners;
};
extern TAdventure* Adventure;
