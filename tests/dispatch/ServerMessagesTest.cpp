// The online game's side of a login and of the end of the online state.
#include <gtest/gtest.h>

#include "UAdventureLevel.h"
#include "UGlobals.h"
#include "UOnlinePlayers.h"
#include "UPlayer.h"
#include "UServerMessages.h"

namespace {

TEST(ServerMessages, ALoginStartsWithoutFlags) {
    TPlayer player;
    SetLocalPlayer(&player);
    player.PlayerFlags = {"old"};
    TServerMessages game;
    game.LoginStarting();
    EXPECT_TRUE(player.PlayerFlags.empty());
    SetLocalPlayer(nullptr);
}

TEST(ServerMessages, TheEndOfTheOnlineStateFreesPlayersBeforeTheirLevels) {
    TPlayer player;
    SetLocalPlayer(&player);
    OnlineLevels.push_back(std::make_shared<TAdventureLevel>("online.orlum"));
    TAdventureLevel* level = OnlineLevels.back().get();
    player.Level = level;
    player.ReceivingLevel = level;
    player.NeighbourLevels[4] = level;
    player.PlayerFlags = {"gotsword"};
    // Other players stand in the level; freeing them touches its list, so they go first.
    for (int id : {2, 3}) {
        auto other = std::make_unique<TServerPlayer>(id);
        other->Level = level;
        level->Players.push_back(other.get());
        LevelPlayers.push_back(other.get());
        OtherPlayers.push_back(std::move(other));
    }
    ServerNPCs.push_back(std::make_unique<TServerPlayer>(1000, true));
    EXPECT_EQ(FindOtherPlayer(3), OtherPlayers[1].get());
    // One who leaves goes from the level's view and from the level with it.
    RemoveOtherPlayer(2);
    EXPECT_EQ(FindOtherPlayer(2), nullptr);
    EXPECT_EQ(LevelPlayers.size(), 1u);
    EXPECT_EQ(level->Players.size(), 1u);

    TServerMessages game;
    game.ResetOnlineGame();
    EXPECT_TRUE(OtherPlayers.empty());
    EXPECT_TRUE(LevelPlayers.empty());
    EXPECT_TRUE(ServerNPCs.empty());
    EXPECT_EQ(FindOtherPlayer(3), nullptr);
    EXPECT_EQ(player.Level, nullptr);
    EXPECT_EQ(player.ReceivingLevel, nullptr);
    EXPECT_EQ(player.NeighbourLevels[4], nullptr);
    EXPECT_TRUE(player.PlayerFlags.empty());
    EXPECT_TRUE(OnlineLevels.empty());
    SetLocalPlayer(nullptr);
}

}  // namespace
