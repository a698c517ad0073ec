// The game client's answers to what the lower layers ask of its windows.
#pragma once
#include "UGameWindows.h"
#include "UToolShell.h"

// Real dialogs, the built-in texts, and the end of the message loop.
class TClientShell final : public TToolShell {
public:
    // Looks the key up through LanguageString, to which the fallback is handed on unchanged.
    std::string LanguageText(std::string_view key, std::string_view fallback) override;
};

// Holds no state of its own: the answers come from the global window pointers, player lists and
// options, so the object can exist before the windows do.
class TClientGameWindows final : public TGameWindows {
public:
    void ShowReconnectWindow(std::string_view text) override;
    bool ChatLineActive() override;
    void ToggleChatLine() override;
    bool ServerMessageVisible() override;
    void HideServerMessage() override;
    void ReleaseMapHint() override;
    void RefreshPlayerListRow(int playerId) override;
    void PlayerListAdd(int playerId) override;
    void PlayerListRemove(int playerId) override;
    // Takes the same path as RefreshPlayerListRow, with the flag for the order set in place of the
    // one for the row.
    void PlayerListResort(int playerId) override;
    void PlayerListSort(bool now) override;
    void HidePlayerList() override;
    std::vector<int> PlayerListSelection() override;
    // False for an index outside the head list, with head left untouched, so test the result
    // before using it.
    bool Head(int index, TGameHead& head) override;
    void SetIdentityNickname(std::string_view nickname) override;
    void ShowServerMessage(std::string_view text, bool richText) override;
    void ShowAdminMessage(std::string_view caption, std::string_view text) override;
    // The first field must be the account name, by which another player is found; an empty list is
    // ignored.
    void ShowProfile(const std::vector<std::string>& fields, bool own) override;
    void DisplayFinalizing() override;
    void DisplaySurfacesRestored() override;
    void DisplayModesProbed() override;
    void HideToolWindows() override;
    void PlayEditedLevel(const std::string& levelFile) override;
    void ShowURL(std::string_view address) override;
    void OpenGameFile(std::string_view path) override;
    void DebuggerStopped() override;
    void DebuggerStepped() override;
};
