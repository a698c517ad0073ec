#include "UServerMessages.h"

#include "UOnlinePlayers.h"
#include "UPlayer.h"
#include "UReceivedFiles.h"

void TServerMessages::ServerLine(TAdventureClient& client, std::string_view line) {
    // Nothing yet: the handlers of the server messages come with online play.
}

void TServerMessages::ServerRawBlock(TAdventureClient& client, std::string_view block) {
    // Nothing yet: the level board and the files sent as raw blocks come with online play.
}

void TServerMessages::LoginStarting() {
    if (!LocalPlayer) return;
    LocalPlayer->PlayerFlags.clear();
    LocalPlayer->ForgetSentProps();
}

void TServerMessages::ResetOnlineGame() { ForgetOnlineGame(); }

void TServerMessages::FileReceived(TCachedStream* file) { RefreshReceivedFile(file); }
