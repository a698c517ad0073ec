// The online game above the connection: the server messages and raw blocks go to the players, the
// scripts and the windows; a login, the end of the online state and received files reach the game.
#pragma once
#include "UOnlineGame.h"

class TServerMessages final : public TOnlineGame {
public:
    void ServerLine(TAdventureClient& client, std::string_view line) override;
    void ServerRawBlock(TAdventureClient& client, std::string_view block) override;
    void LoginStarting() override;
    void ResetOnlineGame() override;
    void FileReceived(TCachedStream* file) override;
};
