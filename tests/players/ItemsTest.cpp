// Items: the table drives giving, taking and laying; items lying in the level age and are picked up.
#include <gtest/gtest.h>

#include <functional>

#include "PlayFakes.h"
#include "SyntheticWorld.h"
#include "UPlayerItems.h"

namespace {

// Runs the player's item methods in the synthetic world and reads the outcome from the player's
// counters and weapons, the level's extras and the queued events. Giving and taking are checked
// row by row, each on a fresh fixture. Laid items are aged by calling LaidItemsTick directly, so a
// test knows exactly how many item ticks have passed. An item at the feet is collected after its
// waiting ticks; one laid 20 to the right stays out of reach and runs out its lifetime.
class ItemsTest : public TSyntheticWorld {
protected:
    // Lays an item where the player's feet pick it up.
    TAdventureExtra* LayUnderFeet(int kind, int lifetime = 164) {
        return P->LayItem(kind, lifetime, false, P->X + 0.5, P->Y + 1);
    }
};

}  // namespace

TEST_F(ItemsTest, TheItemTableGivesTakesAndLays) {
    struct Row {
        int kind;
        // Null keeps the values a new player starts with.
        std::function<void(TPlayer&)> setup;
        bool canLay;                          // before giving
        std::function<bool(TPlayer&)> given;  // after giving
        // Null ends the row after giving, so neither laying nor taking is checked.
        std::function<bool(TPlayer&)> taken;  // after taking (when it could be laid)
    };
    // The count is captured by value because the returned test is kept in the table and called
    // long after this helper has returned.
    auto rupees = [](int n) { return [n](TPlayer& p) { return p.GetRupees() == n; }; };
    // Amounts and limits show in the pairs. Kind 19 is worth 100 but stops at the cap: 9999949
    // becomes 9999999, and taking it leaves 9999899, so the round trip loses 50. Kind 3 moves five
    // bombs: 97 is capped at 99, then drops to 94. Kind 5 cannot be laid with one heart left, and
    // at 39 AP giving it leaves two hearts at two.
    const Row rows[] = {
        {0, [](TPlayer& p) { p.SetRupees(1); }, true, rupees(2), rupees(1)},
        {1, [](TPlayer& p) { p.SetRupees(4); }, false, rupees(9), rupees(4)},
        {2, [](TPlayer& p) { p.SetRupees(30); }, true, rupees(60), rupees(30)},
        {19, [](TPlayer& p) { p.SetRupees(9999999 - 50); }, true, rupees(9999999), rupees(9999899)},
        {3, [](TPlayer& p) { p.SetBombs(4); }, false, [](TPlayer& p) { return p.GetBombs() == 9; },
         [](TPlayer& p) { return p.GetBombs() == 4; }},
        {3, [](TPlayer& p) { p.SetBombs(97); }, true, [](TPlayer& p) { return p.GetBombs() == 99; },
         [](TPlayer& p) { return p.GetBombs() == 94; }},
        {4, [](TPlayer& p) { p.SetDarts(5); }, true, [](TPlayer& p) { return p.GetDarts() == 10; },
         [](TPlayer& p) { return p.GetDarts() == 5; }},
        {5, [](TPlayer& p) { p.SetHearts(2); }, true, [](TPlayer& p) { return p.GetHearts() == 3; },
         [](TPlayer& p) { return p.GetHearts() == 2; }},
        {5, [](TPlayer& p) { p.SetHearts(1); }, false, [](TPlayer& p) { return p.GetHearts() == 2; }, nullptr},
        {5, [](TPlayer& p) { p.SetAP(39), p.SetHearts(2); }, true, [](TPlayer& p) { return p.GetHearts() == 2; }, nullptr},
        {6, nullptr, false, [](TPlayer& p) { return p.GetGlovePower() == 2; }, [](TPlayer& p) { return p.GetGlovePower() == 1; }},
        {16, nullptr, false, [](TPlayer& p) { return p.GetGlovePower() == 3; }, [](TPlayer& p) { return p.GetGlovePower() == 2; }},
        {13, nullptr, false, [](TPlayer& p) { return p.GetSwordPower() == 2 && p.SwordImage->ImageName() == "sword2.gif"; },
         [](TPlayer& p) { return p.GetSwordPower() == 1; }},
        {14, [](TPlayer& p) { p.SetSwordPower(4); }, false, [](TPlayer& p) { return p.GetSwordPower() == 4; }, nullptr},
        {17, nullptr, false, [](TPlayer& p) { return p.GetShieldPower() == 3; }, [](TPlayer& p) { return p.GetShieldPower() == 2; }},
        {24, nullptr, false, [](TPlayer& p) { return p.GetSpinAttack(); }, [](TPlayer& p) { return !p.GetSpinAttack(); }},
        {11, nullptr, false,
         [](TPlayer& p) { return p.GetFullHearts() == 4 && p.GetHearts() == 4 && p.HasFlag("gotheart_lv11.orlum"); }, nullptr},
        {7, nullptr, false, [](TPlayer& p) { return p.Weapons.size() == 2; }, nullptr},  // a second Bow: none
        {12, nullptr, false, [](TPlayer& p) { return p.Weapons.size() == 3 && p.WeaponPath == "Superbomb"; }, nullptr},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(ItemNames[size_t(r.kind)]);
        // The framework has already run SetUp before the body, so TearDown comes first. Without
        // the rebuild, glove power raised by one row would spoil the next, which counts on
        // starting from 1.
        TearDown();
        SetUp();
        if (r.setup) r.setup(*P);
        EXPECT_EQ(P->HasItem(r.kind), r.canLay);
        P->GiveItem(r.kind);
        EXPECT_TRUE(r.given(*P));
        if (!r.taken) continue;
        // Asked again because giving can change the answer: four bombs are too few to lay, nine
        // are enough.
        ASSERT_TRUE(P->HasItem(r.kind));
        P->TakeItem(r.kind);
        EXPECT_TRUE(r.taken(*P));
    }
}

TEST_F(ItemsTest, TheChoiceStepsThroughTheLayingOrder) {
    P->SetRupees(0);
    P->SetBombs(4);
    P->SetDarts(0);
    P->SetHearts(1);
    // With one heart and four bombs nothing can be spared, and -1 says there is no choice.
    EXPECT_EQ(P->NextItemChoice(), -1);
    P->SetBombs(5);
    EXPECT_EQ(P->NextItemChoice(), 3);
    P->SetRupees(5);
    // In this status the call moves on from the last choice. Five rupees allow kinds 0 and 1 but
    // not the 30 of kind 2, so the round goes 0, 1, 3.
    P->SetStatus(StatusChoosingItem);
    EXPECT_EQ(P->NextItemChoice(), 0);  // past bombs and round to the start
    EXPECT_EQ(P->NextItemChoice(), 1);
    EXPECT_EQ(P->NextItemChoice(), 3);
    // Laying the bombs leaves none.
    P->SetStatus(StatusIdle);
    // Laying a choice also takes it from the player: five bombs become none as the extra appears.
    P->LayChosenItem(3);
    EXPECT_EQ(P->GetBombs(), 0);
    ASSERT_EQ(P->CurrentLevel()->Extras.size(), 1u);
    EXPECT_EQ(P->CurrentLevel()->Extras[0]->Sprite, 67);
}

TEST_F(ItemsTest, ALaidRupeeWaitsFourTicksThenIsTakenOrVanishes) {
    P->SetRupees(0);
    LayUnderFeet(0);
    for (int t = 0; t < 3; ++t) P->LaidItemsTick();
    EXPECT_EQ(P->GetRupees(), 0);
    P->LaidItemsTick();
    EXPECT_EQ(P->GetRupees(), 0);
    // The first four calls only wait; the fifth picks the rupee up.
    P->LaidItemsTick();
    EXPECT_EQ(P->GetRupees(), 1);
    EXPECT_TRUE(P->CurrentLevel()->Extras.empty());
    EXPECT_EQ(SoundNames().back(), "extra.wav");
    // Left alone it queues "playerlaysitem" after 24 ticks and is gone after 165.
    Events.clear();
    P->LayItem(0, 164, false, P->X + 20, P->Y);
    int ticks = 0;
    // The limit of 200 ends the loop even if the item never goes.
    while (!P->CurrentLevel()->Extras.empty() && ticks < 200) {
        P->LaidItemsTick();
        ++ticks;
        if (ticks == 23) EXPECT_TRUE(Events.empty());
        if (ticks == 24) EXPECT_EQ(Events, std::vector<std::string>{"playerlaysitem"});
    }
    // An item lasts one tick more than its lifetime: 164 gives 165 here, and the lifetime of 1
    // below ends on the second tick.
    EXPECT_EQ(ticks, 165);
    // Several items going at once: none is skipped.
    for (int i = 0; i < 3; ++i) P->LayItem(0, 1, false, P->X + 20, P->Y + 3 * i);
    P->LaidItemsTick();
    P->LaidItemsTick();
    EXPECT_TRUE(P->CurrentLevel()->Extras.empty());
}

TEST_F(ItemsTest, AnOwnSwordLaidAndPickedUpComesBack) {
    WriteImage("mysword.gif", 24, 24);
    SetSwordImage(*P, "mysword.gif");
    P->SetSwordPower(3);
    ASSERT_TRUE(P->HasItem(10));
    // Laid before TakeItem, while the player still has power 3. The extra keeps that power, which
    // is how it returns after the player's own has dropped to 0.
    TAdventureExtra* sword = P->LayItem(10, 164, true, P->X + 0.5, P->Y + 1);
    ASSERT_TRUE(sword);
    EXPECT_EQ(sword->Sprite, 8);
    EXPECT_EQ(sword->Power, 3);
    P->TakeItem(10);
    EXPECT_EQ(P->GetSwordPower(), 0);
    for (int t = 0; t < 5; ++t) P->LaidItemsTick();
    EXPECT_EQ(P->GetSwordPower(), 3);
    EXPECT_EQ(P->SwordImage->ImageName(), "mysword.gif");
}

TEST_F(ItemsTest, OnlineAHeartGoesThroughTheServerAndAGloveIsGivenHere) {
    // The client is never handed to the player; its existence alone makes the pickup go online.
    TPlayRecordingClient client;
    P->SetHearts(2);
    LayUnderFeet(5);
    LayUnderFeet(6);
    for (int t = 0; t < 5; ++t) P->LaidItemsTick();
    // Only the request went out, so the count stays at 2 until something else changes it.
    EXPECT_EQ(P->GetHearts(), 2);
    EXPECT_TRUE(client.Has("itemtake 5"));
    EXPECT_EQ(P->GetGlovePower(), 2);
    EXPECT_FALSE(client.Has("itemtake 6"));
}

// The table's weapon rows build on this start: a second Bow leaves two weapons, a Superbomb makes
// three.
TEST_F(ItemsTest, ANewPlayerHasBowAndBombWithBombSelected) {
    ASSERT_EQ(P->Weapons.size(), 2u);
    EXPECT_EQ(P->Weapons[0]->Name, "Bow");
    EXPECT_EQ(P->Weapons[1]->Name, "Bomb");
    EXPECT_EQ(P->SelectedWeapon, 1);
    EXPECT_EQ(P->WeaponPath, "Bomb");
    // The scripts are the built-in ones, word for word.
    EXPECT_EQ(WeaponScriptOf(7).Script,
              "if (weaponfired && playerdarts>0) {  freezeplayer 0.3;  setani shoot,wbow1.gif;  timeout = 0.25; }if "
              "(timeout) {  shootarrow playerdir;  playerdarts--;}");
    // Each direction has its own offset; facing up (0), for instance, puts the bomb one above the
    // player's Y. One bomb is spent per firing.
    EXPECT_EQ(WeaponScriptOf(23).Script,
              "if (weaponfired && playerbombs>0) {  if (playerdir=0) putbomb 3,playerx+0.5,playery-1;  if (playerdir=1) "
              "putbomb 3,playerx-1.5,playery+1;  if (playerdir=2) putbomb 3,playerx+0.5,playery+2.5;  if (playerdir=3) "
              "putbomb 3,playerx+2.5,playery+1;  playerbombs--;}");
    // Kind 21 passes an empty name after the comma, where kind 7 names its bow image.
    EXPECT_NE(WeaponScriptOf(21).Script.find("setani shoot,;"), std::string::npos);
    EXPECT_EQ(WeaponScriptOf(20).Image, "wbowi2.gif");
}
