// The local player in a small synthetic world: 3 x 3 levels written by the game's own level writer, a
// synthetic "arrays.dat", keys held tick by tick through the player's frame.
#include <array>
#include <cmath>

#include "SyntheticWorld.h"
#include "UAdventureLevel.h"
#include "UArrays.h"
#include "UGameInput.h"
#include "UHelpers.h"
#include "ULevelFiles.h"
#include "UPlayer.h"

namespace {

using namespace synthetic;

class WalkWorldTest : public TSyntheticWorld {};

}  // namespace

TEST_F(WalkWorldTest, WalksHalfATilePerTickInEachDirection) {
    struct Case {
        int Action;
        double DX, DY;
    } cases[] = {{ActionUp, 0, -5}, {ActionLeft, -5, 0}, {ActionDown, 0, 5}, {ActionRight, 5, 0}};
    for (const Case& c : cases) {
        Place(30, 28);
        Hold(c.Action, 10);
        EXPECT_DOUBLE_EQ(P->X, 30 + c.DX) << c.Action;
        EXPECT_DOUBLE_EQ(P->Y, 28 + c.DY) << c.Action;
        EXPECT_EQ(P->GetDir(), c.Action);
        EXPECT_EQ(P->GetStatus(), StatusIdle);
    }
    // The walk sound starts with the first step; releasing the key makes the player stand still.
    ASSERT_FALSE(SoundNames().empty());
    EXPECT_EQ(SoundNames().front(), "steps.wav");
    EXPECT_EQ(P->AniName(), "idle");
}

TEST_F(WalkWorldTest, StoppedByAWallAndSnappedAgainstIt) {
    // Wall column x = 10, rows 40..43; the body's left side is at x + 0.5.
    Place(13.03, 40.5, 1);
    Hold(ActionLeft, 30);
    EXPECT_DOUBLE_EQ(P->X, 10.5);  // left side exactly at the wall's right edge
    EXPECT_DOUBLE_EQ(P->Y, 40.5);
    Held[ActionLeft] = true;
    P->Tick();
    EXPECT_EQ(P->GetStatus(), StatusPushing);
    EXPECT_GT(P->StatusCounter, 0);
    Held[ActionLeft] = false;
}

TEST_F(WalkWorldTest, SlidesRoundACorner) {
    // Wall row y = 40, x 20..23. Walking up with only the right end of the feet under the wall's
    // left end slides the player left past the corner.
    Place(17.8, 40.0, 0);  // probes at x + 2.4 = 20.2 and x + 2.525 block, the others are free
    Held[ActionUp] = true;
    P->Tick();
    EXPECT_DOUBLE_EQ(P->X, 17.8 - 0.125);
    EXPECT_DOUBLE_EQ(P->Y, 40.0);
    for (int i = 0; i < 10; ++i) P->Tick();
    Held[ActionUp] = false;
    EXPECT_LT(P->X + 2.4, 20.0);
    EXPECT_LT(P->Y, 38.0);  // past the corner it walks up again
    // The other side: only the left end blocked slides right.
    Place(23.2, 40.0, 0);
    Held[ActionUp] = true;
    P->Tick();
    Held[ActionUp] = false;
    EXPECT_DOUBLE_EQ(P->X, 23.2 + 0.125);
    EXPECT_DOUBLE_EQ(P->Y, 40.0);
}

TEST_F(WalkWorldTest, JumpsDownALedgeAfterPushingAgainstIt) {
    // Ledge row y = 20, x 40..43, facing down. The feet stop above it.
    Place(40.5, 16.5, 2);
    Held[ActionDown] = true;
    int ticks = 0;
    while (P->GetStatus() != StatusJumping && ticks < 60) {
        P->Tick();
        ++ticks;
    }
    ASSERT_EQ(P->GetStatus(), StatusJumping);
    double startY = P->JumpStartY;
    EXPECT_EQ(SoundNames().back(), "jump.wav");
    Held[ActionDown] = false;
    for (int i = 0; i < 10; ++i) P->Tick();
    EXPECT_EQ(P->GetStatus(), StatusIdle);
    EXPECT_DOUBLE_EQ(P->Y, startY + 7);
    EXPECT_DOUBLE_EQ(P->X, 40.5);
}

TEST_F(WalkWorldTest, SwimsInWaterAndClimbsOut) {
    // Pool x 50..55, y 50..55.
    Place(49, 46, 2);
    Hold(ActionDown, 6);
    EXPECT_EQ(P->GetStatus(), StatusSwimming);
    EXPECT_EQ(P->AniName(), "swim");
    const auto& leaps = P->CurrentLevel()->Leaps;
    ASSERT_EQ(leaps.size(), 3u);  // entering makes three splashes at the edge of the pool
    EXPECT_EQ(leaps[0]->Kind, 5);
    EXPECT_GE(P->LastSplashY, 46);
    Hold(ActionUp, 6);
    EXPECT_EQ(P->GetStatus(), StatusIdle);
    EXPECT_EQ(leaps.size(), 4u);  // and leaving one
}

TEST_F(WalkWorldTest, CrossesIntoTheNeighbourAtEachEdge) {
    struct Case {
        int Action;
        double X, Y;
        int Column, Row;
    } cases[] = {{ActionLeft, 2, 30, 0, 1}, {ActionRight, 59, 30, 2, 1}, {ActionUp, 30, 2, 1, 0},
                 {ActionDown, 30, 59, 1, 2}};
    for (const Case& c : cases) {
        P->WarpToLevel(LevelName(1, 1), c.X, c.Y);
        ASSERT_EQ(P->LevelName, LevelName(1, 1));
        Held[c.Action] = true;
        double lastX = P->X, lastY = P->Y;
        for (int i = 0; i < 20 && P->LevelName == LevelName(1, 1); ++i) {
            lastX = P->X, lastY = P->Y;
            P->Tick();
        }
        Held[c.Action] = false;
        EXPECT_EQ(P->LevelName, LevelName(c.Column, c.Row)) << c.Action;
        // Seamless: the position in the new level is the same place of the world, one step on.
        double ox = 64 * (c.Column - 1), oy = 64 * (c.Row - 1);
        EXPECT_LE(std::abs(P->X + ox - lastX) + std::abs(P->Y + oy - lastY), 0.5) << c.Action;
        EXPECT_EQ(P->NeighbourLevels[4], P->CurrentLevel());
        // Walking on keeps going into the new level.
        double before = P->X + P->Y;
        Hold(c.Action, 4);
        EXPECT_NE(P->X + P->Y, before);
        EXPECT_EQ(P->LevelName, LevelName(c.Column, c.Row)) << c.Action;
    }
}

TEST_F(WalkWorldTest, TheWorldsOuterEdgeIsAWall) {
    P->WarpToLevel(LevelName(0, 0), 2, 2);
    ASSERT_EQ(P->LevelName, LevelName(0, 0));
    EXPECT_EQ(P->TileAt(-1, 5), 632);
    Hold(ActionLeft, 20);
    EXPECT_DOUBLE_EQ(P->X, -0.5);  // the body's left side stops at the level's edge
    Hold(ActionUp, 20);
    EXPECT_DOUBLE_EQ(P->Y, -1);
    EXPECT_EQ(P->LevelName, LevelName(0, 0));
}

TEST_F(WalkWorldTest, FollowsALinkToItsArrivalPoint) {
    // Door link at x 30..32, y 10..11 leads to the house at (20, 25.5).
    Place(29.5, 12, 0);
    Held[ActionUp] = true;
    for (int i = 0; i < 10 && P->LevelName != "house.orlum"; ++i) P->Tick();
    Held[ActionUp] = false;
    EXPECT_EQ(P->LevelName, "house.orlum");
    EXPECT_DOUBLE_EQ(P->X, 20);
    EXPECT_DOUBLE_EQ(P->Y, 25.5);
    // An off-map level remembers a new respawn point.
    EXPECT_EQ(P->RespawnLevel, "house.orlum");
}

TEST_F(WalkWorldTest, RespawnsAtTheRememberedPointAfterDeath) {
    ASSERT_EQ(P->RespawnLevel, LevelName(1, 1));
    double rx = P->RespawnX, ry = P->RespawnY;
    // Walking into a neighbour of the same map and group keeps the respawn point.
    P->WarpToLevel(LevelName(2, 1), 10, 10);
    ASSERT_EQ(P->LevelName, LevelName(2, 1));
    EXPECT_EQ(P->RespawnLevel, LevelName(1, 1));
    P->SetHearts(0);
    P->SetMode(ModeDead);
    P->StatusCounter = 0;
    // Keys do nothing for the first 30 frames of death.
    Held[ActionAttack] = true;
    for (int i = 0; i < 20; ++i) P->Tick();
    EXPECT_EQ(P->GetMode(), ModeDead);
    Held[ActionAttack] = false;
    for (int i = 0; i < 15; ++i) P->Tick();
    Hold(ActionAttack, 1);
    EXPECT_EQ(P->GetMode(), ModePlay);
    EXPECT_EQ(P->LevelName, LevelName(1, 1));
    EXPECT_DOUBLE_EQ(P->X, rx);
    EXPECT_DOUBLE_EQ(P->Y, ry);
    EXPECT_DOUBLE_EQ(P->GetHearts(), 3);
}

TEST_F(WalkWorldTest, NeighbourhoodAndFlooredTileLookup) {
    P->WarpToLevel(LevelName(1, 1), 30, 30);
    EXPECT_EQ(P->NeighbourNames[0], LevelName(0, 0));
    EXPECT_EQ(P->NeighbourNames[8], LevelName(2, 2));
    for (TAdventureLevel* l : P->NeighbourLevels) EXPECT_NE(l, nullptr);
    // Put a marker into the left neighbour's last column and the upper neighbour's last row.
    P->NeighbourLevels[1]->Board.SetTile(63 + 5 * 64, 77);
    P->NeighbourLevels[3]->Board.SetTile(7 + 63 * 64, 78);
    P->NeighbourLevels[0]->Board.SetTile(63 + 63 * 64, 79);
    EXPECT_EQ(P->TileAt(-1, 5), 77);
    EXPECT_EQ(P->TileAt(7, -1), 78);
    EXPECT_EQ(P->TileAt(-1, -1), 79);
    EXPECT_EQ(P->TileAt(-65, 5), 632);
    P->DontConnectLevels = true;
    P->FindNeighbourLevels();
    EXPECT_EQ(P->NeighbourLevels[1], nullptr);
    EXPECT_EQ(P->NeighbourLevels[4], P->CurrentLevel());
    EXPECT_EQ(P->TileAt(-1, 5), 632);
}

TEST_F(WalkWorldTest, BoardWritesStayOnTheBoardAndChestsReopen) {
    std::vector<std::vector<int>> block = {{7, 7, 7}, {8, 8, 8}};
    EXPECT_TRUE(P->ModifyBoard(62, 62, false, block));
    EXPECT_EQ(P->CurrentLevel()->Board.GetTile(62 + 62 * 64), 7);
    EXPECT_EQ(P->CurrentLevel()->Board.GetTile(63 + 63 * 64), 8);
    EXPECT_TRUE(P->ModifyBoard(-1, -1, false, block));
    EXPECT_EQ(P->CurrentLevel()->Board.GetTile(0), 8);
    EXPECT_FALSE(P->ModifyBoard(500, -900, false, block));
    // A flag of an opened board chest opens it again on entry; a stale flag is dropped.
    P->SetFlag("#co#5#5#" + LevelName(1, 1));
    P->SetFlag("#co#40#40#" + LevelName(1, 1));
    P->SetFlag("#co#x#40#" + LevelName(1, 1));
    P->ReopenChests();
    TAdventureLevel* l = P->CurrentLevel();
    EXPECT_EQ(l->Board.GetTile(5 + 5 * 64), OpenTL);
    EXPECT_EQ(l->Board.GetTile(6 + 5 * 64), OpenTR);
    EXPECT_EQ(l->Board.GetTile(5 + 6 * 64), OpenBL);
    EXPECT_EQ(l->Board.GetTile(6 + 6 * 64), OpenBR);
    EXPECT_TRUE(P->HasFlag("#co#5#5#" + LevelName(1, 1)));
    EXPECT_FALSE(P->HasFlag("#co#40#40#" + LevelName(1, 1)));
    // Entering again: the board already shows it open and there is no chest object: the flag goes.
    P->ReopenChests();
    EXPECT_FALSE(P->HasFlag("#co#5#5#" + LevelName(1, 1)));
}

TEST_F(WalkWorldTest, ABadLevelFileShowsFailedAndKeepsTheLevel) {
    Write("levels/broken.orlum", "NOTALEVELFILE");
    TAdventureLevel* before = P->CurrentLevel();
    P->WarpToLevel("broken.orlum", 1, 1);
    EXPECT_EQ(P->CurrentLevel(), before);
    EXPECT_EQ(P->LoadFailed, 1);
    for (int i = 0; i < 41; ++i) P->Tick();
    EXPECT_EQ(P->LoadFailed, 0);
    // A warp to a missing file changes nothing but the file name and the entry point.
    P->WarpToLevel("nowhere.orlum", 3, 4);
    EXPECT_EQ(P->CurrentLevel(), before);
    EXPECT_EQ(P->LevelFile, "nowhere.orlum");
}
