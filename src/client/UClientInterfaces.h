// The game client's answers to what the lower layers ask of its windows.
#pragma once
#include "UGameWindows.h"

class TClientGameWindows final : public TGameWindows {
public:
    void ShowReconnectWindow(std::string_view text) override;
    bool ChatLineActive() override;
    void ToggleChatLine() override;
    bool ServerMessageVisible() override;
    void HideServerMessage() override;
    void ReleaseMapHint() override;
    void RefreshPlayerListRow(int playerId) override;
    void DisplayFinalizing() override;
    void DisplaySurfacesRestored() override;
    void DisplayModesProbed() override;
};
