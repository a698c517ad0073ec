// The game client's main window: start-up of a game, the frame loop and the orderly end.
#pragma once
#include <QFont>
#include <QImage>
#include <QMainWindow>
#include <QTimer>

#include <string>
#include <vector>

#include "ULanguage.h"

class QLineEdit;
class TEditorControls;

// A frame is running (the re-entry guard) and frames since the player list last blinked.
extern bool InFrame;
extern int BlinkCounter;
// Built-in pictures: the loading screen of an online game (freed once the login completes).
extern QImage LoadingPicture;

class TAdventure : public QMainWindow, public TTranslatable {
    Q_OBJECT
public:
    explicit TAdventure(QWidget* parent = nullptr);
    ~TAdventure() override;

    // Mode 0: play; 1: level editor.
    int Mode = 0;
    bool ChatActive = false;
    std::vector<std::string> ChatHistory;
    int ChatHistoryIndex = 0;
    QFont SignFont;
    QTimer* FrameTimer = nullptr;
    QTimer* Timer1 = nullptr;
    QWidget* GameViewHost = nullptr;  // the display creates the game view in it
    QLineEdit* Edit1 = nullptr;  // the chat line
    // The level editor and its controls on this window.
    TEditorControls* Editor = nullptr;

    void FormCreate();
    void InstallFont();
    void CreateFrameTimer();
    void LoadResources();
    void LoadWorldMaps();
    void StartSession(bool firstStart);
    void StartEditor(const std::string& levelFile);
    // The level editor opened on the player's level (F4 and the Help window; offline only).
    void OpenEditor();
    // The editor's controls give way to the game: its pictures are freed and its level's NPCs let go.
    void LeaveEditor();
    // The level file saved by the editor's Play: played at once when it is the player's level, else
    // offered in the load-level window.
    void PlayEditedLevel(const std::string& levelFile);
    // The tileset the level wants is applied to the shared tileset picture.
    void ApplyTileset();
    void Translate() override;
    void ShowArrowCursor();

    void DXTimer1Timer();  // one frame
    void ReadNetwork();    // online: the server's packets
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
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    bool FClosePending = false;
    bool FDestroyed = false;
};
extern TAdventure* Adventure;
