// The player's actions in the synthetic arena, keys held tick by tick through the frame: cutting a bush,
// lifting and throwing a vase, a bomb and an arrow from the weapons, picking up items, the weapon menu,
// and a fight with a soldier.
#include <gtest/gtest.h>

#include "PlayFakes.h"
#include "SyntheticWorld.h"
#include "UComputer.h"

namespace {

using namespace synthetic;

class FightWorldTest : public TSyntheticWorld {
protected:
    TAdventureLevel* L = nullptr;

    void Enter(const std::vector<std::pair<int, int>>& soldiers = {}) {
        WriteArena(soldiers);
        P->WarpToLevel("arena.orlum", 30, 30);
        L = P->CurrentLevel();
        ASSERT_EQ(L->FileName, "arena.orlum");
    }
    int Tile(int x, int y) const { return L->Board.GetTile(x + y * 64); }
    // Ticks until the test holds or `limit` ticks passed; true when it held.
    template <class T>
    bool TickUntil(T test, int limit) {
        for (int t = 0; t < limit; ++t) {
            if (test()) return true;
            P->Tick();
        }
        return test();
    }
    // A weapon NPC that does what the built-in scripts do when fired.
    TRecordingNPC* FakeWeapon(int index, std::function<void()> fired) {
        auto npc = std::make_unique<TRecordingNPC>();
        npc->OnEvent = [fired](const std::string& e) {
            if (e == "weaponfired") fired();
        };
        TRecordingNPC* raw = npc.get();
        P->Weapons[size_t(index)]->NPC = std::move(npc);
        return raw;
    }
};

}  // namespace

TEST_F(FightWorldTest, SoldiersOfTheLevelFileFaceThePlayer) {
    // Near the player a soldier faces it (the opposite of its direction); far off it looks toward it.
    Place(30, 30, 1);
    Enter({{34, 30}, {30, 62}});
    ASSERT_EQ(L->Baddies.size(), 2u);
    EXPECT_EQ(L->Baddies[0]->Dir, 3);
    EXPECT_EQ(L->Baddies[1]->Dir, 0);
}

TEST_F(FightWorldTest, CutsABush) {
    Enter();
    Place(9, 11, 0);  // under the bush at (10, 10), facing it
    Press(ActionAttack);
    EXPECT_EQ(Tile(10, 10), Grass);
    EXPECT_EQ(Tile(11, 11), Grass);
    ASSERT_FALSE(L->Leaps.empty());
    EXPECT_EQ(L->Leaps[0]->Kind, 0);
    for (int t = 0; t < 6; ++t) P->Tick();
    EXPECT_EQ(P->GetStatus(), StatusIdle);
}

TEST_F(FightWorldTest, LiftsAndThrowsAVase) {
    Enter();
    Place(15, 11, 0);  // under the vase at (16, 10)
    Press(ActionAction);
    EXPECT_EQ(P->GetCarrySprite(), 265);
    EXPECT_EQ(Tile(16, 10), Grass);
    ASSERT_TRUE(TickUntil([&] { return P->Carrying != 0; }, 10));
    P->SetDir(2);
    Press(ActionAttack);
    EXPECT_EQ(P->GetCarrySprite(), -1);
    ASSERT_EQ(L->Carried.size(), 1u);
    ASSERT_TRUE(TickUntil([&] { return L->Carried.empty(); }, 12));
    // It breaks where it lands: shards.
    bool shards = false;
    for (const auto& l : L->Leaps) shards |= l->Kind == 2;
    EXPECT_TRUE(shards);
}

TEST_F(FightWorldTest, LaysABombThatExplodesAndShootsAnArrow) {
    Enter();
    Place(30, 20, 2);
    // The Bomb's script puts a bomb in front; the Bow's shoots an arrow and takes a dart.
    FakeWeapon(1, [this] {
        if (P->GetBombs() > 0) {
            P->PutBomb(1, 60, true, true, P->X + 0.5, P->Y + 2.5);
            P->SetBombs(P->GetBombs() - 1);
        }
    });
    FakeWeapon(0, [this] {
        if (P->GetDarts() > 0) {
            P->ShootFlying(FirstArrowSprite + P->GetDir(), 1, true, 1, P->X + 1, P->Y + 3, P->GetDir(), 0);
            P->SetDarts(P->GetDarts() - 1);
        }
    });
    Press(ActionItem);
    ASSERT_EQ(L->Bombs.size(), 1u);
    EXPECT_EQ(P->GetBombs(), 9);
    Place(20, 20, 2);
    ASSERT_TRUE(TickUntil([&] { return L->Bombs.empty(); }, 70));
    EXPECT_EQ(L->Explosions.size(), 9u);
    EXPECT_EQ(SoundNames().back(), "bomb.wav");
    // Choose the Bow (attack held with the item key moves the choice on) and fire it.
    Held[ActionAttack] = true;
    Press(ActionItem);
    Held[ActionAttack] = false;
    ASSERT_EQ(P->WeaponPath, "Bow");
    Press(ActionItem);
    EXPECT_EQ(P->GetDarts(), 4);
    ASSERT_EQ(L->Flying.size(), 1u);
    const double y = L->Flying[0]->Y;
    P->Tick();
    ASSERT_EQ(L->Flying.size(), 1u);
    EXPECT_GT(L->Flying[0]->Y, y);
}

TEST_F(FightWorldTest, PicksUpARupeeAndAHeart) {
    Enter();
    P->SetRupees(0);
    P->SetHearts(2);
    P->LayItem(0, 164, false, P->X + 0.5, P->Y + 1);
    P->LayItem(5, 164, false, P->X + 0.5, P->Y + 1.5);
    for (int t = 0; t < 6; ++t) P->Tick();
    EXPECT_EQ(P->GetRupees(), 1);
    EXPECT_EQ(P->GetHearts(), 3);
    EXPECT_TRUE(L->Extras.empty());
}

TEST_F(FightWorldTest, ChoosesAWeaponInTheMenu) {
    Enter();
    Press(ActionItemList);
    ASSERT_EQ(P->GetMode(), ModeOverlay);
    ASSERT_EQ(P->OverlayMode, 2);
    Press(ActionLeft);
    EXPECT_EQ(P->WeaponPath, "Bow");
    EXPECT_EQ(P->SelectedWeapon, 0);
    Press(ActionRight);
    EXPECT_EQ(P->SelectedWeapon, 1);
    Press(ActionItemList);
    EXPECT_EQ(P->GetMode(), ModePlay);
}

TEST_F(FightWorldTest, FightsASoldierThatWalksAttacksHurtsAndDiesOfTwoHits) {
    // The player enters looking up, so the soldier, made facing it, looks down.
    Place(30, 30, 0);
    Enter({{30, 20}});
    ASSERT_EQ(L->Baddies.size(), 1u);
    TComputer* soldier = L->Baddies[0].get();
    const double startY = soldier->Y;
    // The player stands below it, looking up: the soldier sees it, says its verse, comes and hurts it.
    Place(29.5, 27, 0);
    bool attacked = false;
    ASSERT_TRUE(TickUntil(
        [&] {
            attacked |= soldier->Mode == BaddyAttack;
            return P->GetHearts() < 3;
        },
        200));
    EXPECT_TRUE(attacked);
    EXPECT_FALSE(soldier->Verse1Pending);  // "Halt!" when it attacked,
    EXPECT_EQ(soldier->Saying, "Ha!");     // and this when it hurt the player
    EXPECT_GT(soldier->Y, startY);
    EXPECT_EQ(P->GetStatus(), StatusHurt);
    // Two blows from close by, at its side where its own blade does not meet them.
    for (int blow = 0; blow < 2; ++blow) {
        ASSERT_TRUE(TickUntil([&] { return soldier->Mode == BaddyAttack; }, 100));
        P->SetMode(ModePlay);
        P->SetStatus(StatusIdle);
        P->SetHearts(3);
        Place(soldier->X + 1 + 1.5 - 1.5, soldier->Y + 1 + 1.5 - 2, 0);
        Press(ActionAttack);
        P->Tick();
        EXPECT_EQ(soldier->HitPoints, 1 - blow) << blow;
        EXPECT_EQ(soldier->Mode, BaddyHurt);
    }
    ASSERT_TRUE(TickUntil([&] { return L->Baddies.empty(); }, 120));
    EXPECT_NE(std::find(Events.begin(), Events.end(), "compusdied"), Events.end());
}
