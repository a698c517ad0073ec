// What the game's lower layers ask of the game client's windows: the reconnect window, the chat line,
// the server-message window, the world map's hint, the player list, and the main window's side of the
// display (free and remake its pictures, refresh the mode list). The client's windows answer.
#pragma once
#include <QImage>

#include <array>
#include <string>
#include <string_view>
#include <vector>

// A head of the start screen's head list: what it is called, its image, its voice, the five colours a
// player choosing it starts with, and its 16 x 16 icon.
struct TGameHead {
    std::string Name, Image;
    bool Male = false;
    std::array<int, 5> Colors{};
    QImage Icon;
};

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
    // The main window lets go of its hint window: the world map was closed, or a message box comes
    // over the play field.
    virtual void ReleaseMapHint() = 0;
    // The player list: a player's look changed (its row is drawn again), a player joined or left,
    // its row moves to its sorted place, all rows are sorted (at once, or with the next refresh), and
    // the list is hidden when the online game ends.
    virtual void RefreshPlayerListRow(int playerId) = 0;
    virtual void PlayerListAdd(int playerId) = 0;
    virtual void PlayerListRemove(int playerId) = 0;
    virtual void PlayerListResort(int playerId) = 0;
    virtual void PlayerListSort(bool now) = 0;
    virtual void HidePlayerList() = 0;
    // The ids of the players chosen in the player list, in list order (the world map marks them).
    virtual std::vector<int> PlayerListSelection() = 0;
    // The start screen's head list by index; false past its end.
    virtual bool Head(int index, TGameHead& head) = 0;
    // The server renamed the player: the nickname the client logs in with follows and is saved.
    virtual void SetIdentityNickname(std::string_view nickname) = 0;
    // The server's message of the day (already stored in its file): rich text, or HTML as its lines.
    virtual void ShowServerMessage(std::string_view text, bool richText) = 0;
    // An administrator's message, shown without stopping the game: one box for them, to which a
    // message that comes while it is open is added.
    virtual void ShowAdminMessage(std::string_view caption, std::string_view text) = 0;
    // A profile arrived: another player's to view, or the player's own to edit.
    virtual void ShowProfile(const std::vector<std::string>& fields, bool own) = 0;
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
    // A script's web address: the web-address window names it and opens it only when asked.
    virtual void ShowURL(std::string_view address) = 0;
    // A script's document of the game folder: opened with its program after the same question.
    virtual void OpenGameFile(std::string_view path) = 0;
    // The script debugger: a script stopped (load its script, show the window, show the command), or
    // stepped on (show the current command).
    virtual void DebuggerStopped() = 0;
    virtual void DebuggerStepped() = 0;
};

TGameWindows& GameWindows();
// The first head of the list: the look of a new player and of a new character NPC; false when the
// list is empty.
bool FirstHead(TGameHead& head);
// The first head whose image has the same bare name as `image`; false when no head has it.
bool FindHeadByImage(std::string_view image, TGameHead& head);
// The voice of the head whose image has the same bare name: -1 when no head has it, 1 a male voice,
// 0 a female one.
int HeadVoice(std::string_view image);
