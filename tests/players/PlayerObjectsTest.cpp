// The objects the local player puts into its level, how it is hurt, and the actions in front of it,
// in the synthetic arena with recorded board writes and messages.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "PlayFakes.h"
#include "SyntheticWorld.h"
#include "UComputer.h"

namespace {

using namespace synthetic;

class PlayerObjectsTest : public TSyntheticWorld {
protected:
    TAdventureLevel* L = nullptr;

    void SetUp() override {
        TSyntheticWorld::SetUp();
        WriteArena();
        P->WarpToLevel("arena.orlum", 30, 30);
        L = P->CurrentLevel();
        ASSERT_EQ(L->FileName, "arena.orlum");
    }
    int Tile(int x, int y) const { return L->Board.GetTile(x + y * 64); }
    int Explosions(int x, int y) const {
        int n = 0;
        for (const auto& e : L->Explosions) n += e->X == x && e->Y == y;
        return n;
    }
};

}  // namespace

TEST_F(PlayerObjectsTest, BombsOfPowerTwoMakeFiveCrossesAndChainInTheSameTick) {
    P->PutBomb(2, 0, false, false, 40, 30);
    TAdventureBomb* second = P->PutBomb(1, 100, false, false, 44, 30);
    ASSERT_TRUE(second);
    P->BombsTick();
    EXPECT_TRUE(L->Bombs.empty());  // the other bomb lay in the cross and went off at once
    // Power 2: crosses of 2 at the four diagonals, of 4 in the middle; the second bomb one of 2.
    EXPECT_EQ(Explosions(40, 30), 2);  // the middle cross's centre and the second bomb's left end
    EXPECT_EQ(Explosions(38, 28), 3);  // a small cross's centre and two others' ends
    EXPECT_EQ(Explosions(42, 32), 3);
    EXPECT_EQ(Explosions(48, 30), 2);  // the middle cross's end and the second bomb's right end
    EXPECT_EQ(L->Explosions.size(), size_t(4 * 9 + 17 + 9));
    for (const auto& e : L->Explosions) EXPECT_GE(e->Power, 1);
}

TEST_F(PlayerObjectsTest, ExplosionsBreakWhatTheyMayAndTheLimitKeepsEffects) {
    P->AddExplosion(4, 1, 0, 10, 10, NoOwner);  // the bush
    EXPECT_EQ(Tile(10, 10), Grass);
    P->AddExplosion(4, 1, 0, 16, 10, NoOwner);  // a vase
    EXPECT_EQ(Tile(16, 10), Grass);
    P->AddExplosion(4, 1, 0, 38, 10, NoOwner);  // the black stone stays
    EXPECT_EQ(Tile(38, 10), BlackStone);
    ASSERT_EQ(L->Leaps.size(), 2u);
    EXPECT_EQ(L->Leaps[0]->Kind, 0);
    EXPECT_EQ(L->Leaps[1]->Kind, 2);
    // Fill the list: the 1,025th explosion is not made, but it still breaks a vase and sets off a bomb.
    while (L->Explosions.size() < 1024) P->AddExplosion(4, 1, 0, 50, 50, NoOwner);
    P->PutBomb(1, 100, false, false, 20, 10);
    P->AddExplosion(4, 9, 0, 20, 10, NoOwner);
    EXPECT_EQ(L->Explosions.size(), 1024u);
    EXPECT_EQ(Tile(20, 10), Grass);
    EXPECT_TRUE(L->Bombs.empty());
    // Power is kept to 1..3 and a cross to 15.
    L->Explosions.clear();
    P->AddExplosion(4, 9, 0, 0, 0, NoOwner);
    EXPECT_EQ(L->Explosions.back()->Power, 3);
    L->Explosions.clear();
    P->AddExplosionCross(500, 1, 2, 2, NoOwner);
    EXPECT_EQ(L->Explosions.size(), size_t(1 + 4 * 15));
    L->Explosions.clear();
    P->AddExplosionCross(-3, 1, 2, 2, NoOwner);
    EXPECT_EQ(L->Explosions.size(), 1u);
}

TEST_F(PlayerObjectsTest, HurtPushesAndKnocksBack) {
    struct Row {
        const char* name;
        double dx, dy, damage;
        double hearts;  // after
        double pushX, pushY;
    };
    const double inf = INFINITY;
    const Row rows[] = {
        {"pushed along", 0, 3, 0.5, 2.5, 0, 1},
        {"no vector: to the right", 0, 0, 1, 2, 1, 0},
        {"not finite: to the right", inf, -inf, 1, 2, 1, 0},
        {"negative damage does nothing", 0, 1, -2, 3, 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        P->SetHearts(3);
        P->SetStatus(StatusIdle);
        Place(30, 20);
        P->HurtDX = P->HurtDY = 0;
        P->Hurt(r.dx, r.dy, r.damage);
        EXPECT_EQ(P->GetHearts(), r.hearts);
        EXPECT_DOUBLE_EQ(P->HurtDX, r.pushX);
        EXPECT_DOUBLE_EQ(P->HurtDY, r.pushY);
    }
    // A hurt lasts 40 ticks, with 5 ticks of push.
    Place(30, 20);
    P->SetStatus(StatusIdle);
    P->Hurt(1, 0, 0.5);
    for (int t = 0; t < 40; ++t) P->StatusTick();
    EXPECT_EQ(P->GetStatus(), StatusIdle);
    EXPECT_DOUBLE_EQ(P->X, 35);
    // While hurt, swimming or reading a sign nothing more happens; lava forces it.
    P->Hurt(1, 0, 0.5);
    P->Hurt(1, 0, 0.5);
    EXPECT_EQ(P->GetHearts(), 2.5 - 0.5);
    for (int y = 30; y < 36; ++y)
        for (int x = 30; x < 36; ++x) L->Board.SetTile(x + y * 64, Water);
    Place(31, 30);
    P->SetStatus(StatusSwimming);
    P->ChangeHeartsBy(false, -1);
    EXPECT_EQ(P->GetHearts(), 2);
    P->ChangeHeartsBy(true, -0.5);
    EXPECT_EQ(P->GetHearts(), 1.5);
    // Healing below 40 AP does nothing; above the full hearts it stops there.
    P->SetStatus(StatusIdle);
    P->SetAP(39);
    P->ChangeHearts(1);
    EXPECT_EQ(P->GetHearts(), 1.5);
    P->SetAP(40);
    P->ChangeHearts(5);
    EXPECT_EQ(P->GetHearts(), 3);
    // The last heart: dead.
    P->ChangeHeartsBy(true, -3);
    EXPECT_EQ(P->GetMode(), ModeDead);
    EXPECT_EQ(P->AniName(), "dead");
}

TEST_F(PlayerObjectsTest, EveryChangeOfHeartsClearsWhatTheWeaponsShow) {
    auto npc = std::make_unique<TRecordingNPC>();
    TRecordingNPC& weapon = *npc;
    P->Weapons[0]->NPC = std::move(npc);
    P->SetAP(50);
    P->ChangeHearts(-0.5);
    P->ChangeHearts(0.5);
    EXPECT_EQ(weapon.ShownImagesCleared, 2);
}

TEST_F(PlayerObjectsTest, ABombInWaterOnlySplashesAndIsStillSent) {
    TPlayRecordingClient client;
    L->Board.SetTile(51 + 51 * 64, Water);
    EXPECT_EQ(P->PutBomb(1, 60, true, true, 50, 50), nullptr);
    EXPECT_TRUE(L->Bombs.empty());
    ASSERT_EQ(L->Leaps.size(), 1u);
    EXPECT_EQ(L->Leaps[0]->Kind, 5);
    EXPECT_EQ(client.Sent, std::vector<std::string>{"bombadd 50.0 50.0 1 1 60"});
    // On land the fuse as sent is 5 shorter.
    ASSERT_TRUE(P->PutBomb(3, 60, false, true, 20, 20));
    EXPECT_EQ(client.Sent.back(), "bombadd 20.0 20.0 3 0 55");
    EXPECT_EQ(L->Bombs.back()->Sprite, 347);
}

TEST_F(PlayerObjectsTest, PushingMovesAStoneAndSendsItsSurroundings) {
    TPlayRecordingClient client;
    // Facing up under the push block (32, 10).
    Place(31, 10.5, 0);
    ASSERT_TRUE(P->PushInFront());
    EXPECT_EQ(Tile(32, 9), PushBlock);
    EXPECT_EQ(Tile(33, 10), PushBlock + 3);
    EXPECT_EQ(Tile(32, 11), Grass);
    EXPECT_DOUBLE_EQ(P->Y, 9.5);
    ASSERT_EQ(client.Boards.size(), 1u);
    EXPECT_EQ(client.Boards[0].Width, 4);
    EXPECT_EQ(client.Boards[0].X, 31);
    EXPECT_EQ(client.Boards[0].Y, 9);
    // Its far side blocked: nothing moves.
    L->Board.SetTile(32 + 8 * 64, Wall);
    Place(31, 9.5, 0);
    EXPECT_FALSE(P->PushInFront());
    EXPECT_EQ(Tile(32, 9), PushBlock);
    // At the top edge of a level with a neighbour above, the way looks free, but the stone would leave
    // the board: refused, it stays whole.
    P->WarpToLevel(LevelName(1, 1), 29, 0.5);
    L = P->CurrentLevel();
    PutBlock(L->Board, 30, 0, PushBlock);
    Place(29, 0.5, 0);
    EXPECT_FALSE(P->PushInFront());
    EXPECT_EQ(Tile(30, 0), PushBlock);
    EXPECT_EQ(Tile(31, 1), PushBlock + 3);
}

TEST_F(PlayerObjectsTest, LiftingDependsOnTheGlove) {
    struct Row {
        int glove;
        int blockX;
        int carry;  // -1: nothing lifted
    };
    const Row rows[] = {{1, 10, 261}, {1, 16, 265}, {1, 26, -1}, {2, 26, 263}, {2, 38, -1}, {3, 38, 239}};
    for (const Row& r : rows) {
        P->SetGlovePower(r.glove);
        P->SetCarrySprite(-1);
        Place(r.blockX - 1, 11, 0);
        EXPECT_EQ(P->LiftInFront(), r.carry >= 0) << r.glove << " " << r.blockX;
        EXPECT_EQ(P->GetCarrySprite(), r.carry);
    }
    // A lying bomb is lifted out of the level and flies with the thrown object.
    P->SetCarrySprite(-1);
    P->PutBomb(1, 60, false, false, 44, 20);
    Place(43, 17, 2);
    ASSERT_TRUE(P->LiftInFront());
    EXPECT_TRUE(L->Bombs.empty());
    ASSERT_TRUE(P->CarriedBomb);
    P->Throw();
    ASSERT_EQ(L->Carried.size(), 1u);
    EXPECT_TRUE(L->Carried[0]->Bomb);
    EXPECT_FALSE(P->CarriedBomb);
}

TEST_F(PlayerObjectsTest, SwordSwingsAndTheSpin) {
    Place(20, 30, 0);
    P->KeyPressed(ActionAttack);
    EXPECT_EQ(P->GetStatus(), StatusSword);
    P->SetSpinAttack(true);
    P->KeyPressed(ActionAttack);
    EXPECT_EQ(P->GetStatus(), StatusSpin);
    for (int t = 0; t < 14; ++t) P->StatusTick();
    EXPECT_EQ(P->GetStatus(), StatusIdle);
    // On a horse it never spins.
    P->Horse = std::make_unique<TAdventureHorse>();
    P->KeyPressed(ActionAttack);
    P->KeyPressed(ActionAttack);
    EXPECT_EQ(P->GetStatus(), StatusSword);
    EXPECT_EQ(P->AniName(), "ridesword");
}

TEST_F(PlayerObjectsTest, HorsesAreRiddenFedAndLeft) {
    TPlayRecordingClient client;
    auto* horse = P->AddHorse("levels/../ride.gif", 2, true, 30, 20);
    ASSERT_TRUE(horse);
    EXPECT_EQ(client.Sent.back(), "horseadd 2 0 ride.gif");
    // A horse that ate a bomb breathes fire three times, each line growing to 3 pieces.
    P->Horse = std::move(L->Horses.back());
    L->Horses.clear();
    P->PutBomb(1, 60, false, false, 30, 33);
    Place(29, 29, 2);
    ASSERT_TRUE(P->HorseEatInFront());
    EXPECT_EQ(P->Horse->FireCharges, 3);
    EXPECT_TRUE(L->Bombs.empty());
    for (int breath = 0; breath < 3; ++breath) {
        P->SetStatus(StatusIdle);
        P->ActionKey(ActionItem);
        ASSERT_EQ(P->GetStatus(), StatusHorseFire);
        client.Sent.clear();
        L->Explosions.clear();
        while (P->GetStatus() == StatusHorseFire) P->StatusTick();
        EXPECT_EQ(client.Sent, (std::vector<std::string>{"fire 1 1", "fire 2 1", "fire 3 1"}));
        EXPECT_EQ(L->Explosions.size(), size_t(2 + 3 + 4));
    }
    EXPECT_EQ(P->Horse->FireCharges, 0);
    // Getting off (to the right of one facing up) is refused where any of the five points is blocked.
    Place(20, 36, 0);
    L->Board.SetTile(24 + 38 * 64, Wall);
    P->ActionKey(ActionAction);
    EXPECT_TRUE(P->Riding());
    L->Board.SetTile(24 + 38 * 64, Grass);
    P->ActionKey(ActionAction);
    EXPECT_FALSE(P->Riding());
    ASSERT_EQ(L->Horses.size(), 1u);
    // Mounting takes it out of the level.
    P->SetStatus(StatusIdle);
    P->SetDir(1);
    L->Horses[0]->Animation = std::make_unique<TFakeImageAnimation>(64, 64);
    P->MountHorseInFront();
    EXPECT_TRUE(P->Riding());
    EXPECT_TRUE(L->Horses.empty());
}

TEST_F(PlayerObjectsTest, RespawnWhileCarryingABombOnAHorseFreesBoth) {
    P->PutBomb(1, 60, false, false, 31, 33);
    Place(30, 30, 2);
    ASSERT_TRUE(P->LiftInFront());
    P->Horse = std::make_unique<TAdventureHorse>();
    P->Respawn(true);
    EXPECT_FALSE(P->CarriedBomb);
    EXPECT_FALSE(P->Horse);
    EXPECT_EQ(P->GetCarrySprite(), -1);
}

TEST_F(PlayerObjectsTest, ChestsGiveTheirItemAndShowTheirSign) {
    auto sign = std::make_unique<TEditorSign>();
    sign->Setup(0, 0, "A chest!");
    L->Signs.push_back(std::move(sign));
    for (int index : {0, 5, -2}) {
        auto chest = std::make_unique<TEditorChest>();
        chest->X = 20 + 4 * (L->Chests.size());
        chest->Y = 20;
        chest->Item = 0;
        chest->SignIndex = index;
        L->Chests.push_back(std::move(chest));
    }
    P->SetRupees(0);
    for (size_t i = 0; i < 3; ++i) {
        P->SetMode(ModePlay);
        Place(L->Chests[i]->X - 0.5, 21.5, 0);
        P->OpenChestInFront();
        EXPECT_TRUE(L->Chests[i]->Opened);
        // Only a sign that exists is shown.
        EXPECT_EQ(P->GetMode() == ModeOverlay, i == 0) << i;
    }
    EXPECT_EQ(P->GetRupees(), 3);
    EXPECT_EQ(P->ReadingText, "A chest!");
    EXPECT_TRUE(P->HasFlag("#co#20#20#arena.orlum"));
    EXPECT_EQ(L->Extras.size(), 3u);  // shown above each chest
    P->OpenChestInFront();
    EXPECT_EQ(P->GetRupees(), 3);  // an open chest gives nothing more
}

TEST_F(PlayerObjectsTest, AnEmoticonWithoutItsFileShowsNothing) {
    Write("emoticon_b2.png", "x");
    Write("emoticon_b1.png", "x");
    P->ShowEmoticon('B');
    ASSERT_TRUE(P->EmoticonImage);
    EXPECT_EQ(P->EmoticonImage->ImageName, "emoticon_b1.png");
    EXPECT_EQ(P->EmoticonTimer, 50);
    P->ShowEmoticon('q');
    EXPECT_FALSE(P->EmoticonImage);
}
