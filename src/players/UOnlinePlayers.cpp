#include "UOnlinePlayers.h"

#include <algorithm>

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

void RemoveOtherPlayer(int playerId) {
    TServerPlayer* gone = FindOtherPlayer(playerId);
    if (!gone) return;
    LevelPlayers.erase(std::remove(LevelPlayers.begin(), LevelPlayers.end(), gone), LevelPlayers.end());
    OtherPlayers.erase(std::remove_if(OtherPlayers.begin(), OtherPlayers.end(),
                                      [gone](const std::unique_ptr<TServerPlayer>& p) { return p.get() == gone; }),
                       OtherPlayers.end());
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
