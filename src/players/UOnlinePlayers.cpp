#include "UOnlinePlayers.h"

#include "UAdventureLevel.h"
#include "UPlayer.h"

std::vector<std::unique_ptr<TServerPlayer>> OtherPlayers;
std::vector<TServerPlayer*> LevelPlayers;
std::vector<std::unique_ptr<TServerPlayer>> ServerNPCs;

TServerPlayer* FindOtherPlayer(int playerId) {
    for (const auto& p : OtherPlayers)
        if (p && p->PlayerId == playerId) return p.get();
    return nullptr;
}

void ForgetOnlineGame() {
    LevelPlayers.clear();
    OtherPlayers.clear();
    ServerNPCs.clear();
    if (LocalPlayer) {
        TPlayer& p = *LocalPlayer;
        // The player lets go of the levels before they are freed.
        if (p.Level) p.Level->FreeMovingObjects();
        p.Level = nullptr;
        p.NeighbourLevels.fill(nullptr);
        p.ReceivingLevel = nullptr;
        p.PlayerFlags.clear();
        p.ForgetSentProps();
    }
    OnlineLevels.clear();
}
