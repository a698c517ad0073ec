// What the game's lower layers ask of the game client's windows: the reconnect window, the chat line,
// the server-message window, the world map's hint, the player list, and the main window's side of the
// display (free and remake its pictures, refresh the mode list). The client's windows answer.
#pragma once
#include <string>
#include <string_view>

class TGameWindows {
public:
    static constexpr const char* InterfaceName = "TGameWindows";
    virtual ~TGameWindows() = default;

    // The reconnect window with a reason (login failed, connection closed).
    virtual void ShowReconnectWindow(std::string_view text) = 0;
    // The chat line under the play field has the keys; switchtochat enters or leaves it.
    virtual bool ChatLineActive() = 0;
    virtual void ToggleChatLine() = 0;
    virtual bool ServerMessageVisible() = 0;
    virtual void HideServerMessage() = 0;
    // The world map was closed: the main window lets go of its hint window.
    virtual void ReleaseMapHint() = 0;
    // A player's look changed (a head arrived): its row of the player list is drawn again.
    virtual void RefreshPlayerListRow(int playerId) = 0;
    // The display is about to end: every display image is freed.
    virtual void DisplayFinalizing() = 0;
    // The display has new surfaces: the pictures are made again.
    virtual void DisplaySurfacesRestored() = 0;
    // The full-screen modes were probed: the options' mode list follows.
    virtual void DisplayModesProbed() = 0;
    // The level editor changes its level: every tool window of the main window is hidden first, so that
    // each applies its fields to the level it was opened for.
    virtual void HideToolWindows() = 0;
    // The level editor's Play: the saved level file is played, from the load-level window when it is not
    // the level the player stands in.
    virtual void PlayEditedLevel(const std::string& levelFile) = 0;
};

TGameWindows& GameWindows();
