// The built-in weapons' scripts run as the player's weapon NPCs through the player's frame, with the
// game's script world acting on the real level: the Bow shoots an arrow a moment after it is fired,
// the Bomb lays a bomb in front that explodes; forgetting a weapon's NPC drops its entry.
#include <gtest/gtest.h>

#include "../players/SyntheticWorld.h"
#include "UGameScripts.h"
#include "UNPC.h"
#include "UNPCRuntime.h"
#include "UScriptWorld.h"
#include "UWeapons.h"

namespace {

class WeaponScriptsTest : public TSyntheticWorld {
protected:
    TGameScripts Scripts;
    TAdventureLevel* L = nullptr;

    void SetUp() override {
        TSyntheticWorld::SetUp();
        SetScriptWorld(nullptr);
        InstallInterface<TNPCScripts>(&Scripts);
        // The player's Bow and Bomb again, now made by the script engine (the Bomb selected).
        P->Weapons.clear();
        P->AddItemWeapon(7, false);
        P->AddItemWeapon(8, false);
        WriteArena();
        P->WarpToLevel("arena.orlum", 30, 30);
        L = P->CurrentLevel();
        ASSERT_TRUE(L);
        Place(20, 20, 2);
    }
    void TearDown() override {
        P->Weapons.clear();
        FreeDisposedNPCs();
        TSyntheticWorld::TearDown();
    }
    TEditorNPC* WeaponNPC(const char* name) {
        TAdventureWeapon* w = FindWeapon(*P, name);
        return w ? dynamic_cast<TEditorNPC*>(w->NPC.get()) : nullptr;
    }
    // One frame with the item key going down in it: the selected weapon is fired.
    void FireFrame() {
        Held[ActionItem] = true;
        P->Tick();
        Held[ActionItem] = false;
    }
};

}  // namespace

TEST_F(WeaponScriptsTest, TheBowShootsAnArrowInTheFifthFrameAndTakesADart) {
    P->SelectWeapon(FindWeaponIndex(*P, "Bow"));
    TEditorNPC* bow = WeaponNPC("Bow");
    ASSERT_TRUE(bow);
    EXPECT_TRUE(bow->IsVisible());
    ASSERT_EQ(P->GetDarts(), 5);

    // Its run alone: the player freezes for 0.3 s and the timeout is 0.25 s.
    bow->AddEvent("weaponfired");
    bow->RunScript(P.get());
    EXPECT_EQ(P->FreezeTimer, 6);
    EXPECT_EQ(bow->TimeoutTicks, 5);
    EXPECT_EQ(P->GetDarts(), 5);
    bow->TimeoutTicks = 0;
    P->FreezeTimer = -1;
    P->Tick();

    // Through the frame: fired in the first, the arrow leaves in the fifth.
    FireFrame();
    for (int frame = 2; frame <= 4; ++frame) {
        EXPECT_EQ(P->GetDarts(), 5) << "frame " << frame;
        EXPECT_TRUE(L->Flying.empty()) << "frame " << frame;
        P->Tick();
    }
    EXPECT_EQ(P->GetDarts(), 5);
    P->Tick();
    EXPECT_EQ(P->GetDarts(), 4);
    ASSERT_EQ(L->Flying.size(), 1u);
    EXPECT_EQ(L->Flying[0]->Sprite, FirstArrowSprite + 2);
    EXPECT_EQ(L->Flying[0]->Own, 1);
    const double y = L->Flying[0]->Y;
    P->Tick();
    ASSERT_EQ(L->Flying.size(), 1u);
    EXPECT_GT(L->Flying[0]->Y, y);

    // Without darts it does nothing.
    P->SetDarts(0);
    for (int t = 0; t < 10; ++t) P->Tick();
    FireFrame();
    for (int t = 0; t < 8; ++t) P->Tick();
    EXPECT_EQ(P->GetDarts(), 0);
}

TEST_F(WeaponScriptsTest, TheBombIsLaidInFrontAndExplodes) {
    ASSERT_EQ(P->WeaponPath, "Bomb");
    const int bombs = P->GetBombs();
    FireFrame();
    EXPECT_EQ(P->GetBombs(), bombs - 1);
    ASSERT_EQ(L->Bombs.size(), 1u);
    // Facing down: below the feet.
    EXPECT_EQ(L->Bombs[0]->X, 20.5);
    EXPECT_EQ(L->Bombs[0]->Y, 22.5);
    Place(10, 30, 2);
    for (int t = 0; t < 80 && !L->Bombs.empty(); ++t) P->Tick();
    EXPECT_TRUE(L->Bombs.empty());
    EXPECT_FALSE(L->Explosions.empty());
    EXPECT_EQ(SoundNames().back(), "bomb.wav");
}

TEST_F(WeaponScriptsTest, ForgettingAWeaponsNPCDropsItsEntryAndKeepsASelection) {
    ASSERT_EQ(P->Weapons.size(), 2u);
    ASSERT_EQ(P->SelectedWeapon, 1);
    // The selected (last) weapon goes: the selection moves to the one left.
    TEditorNPC* bomb = WeaponNPC("Bomb");
    ForgetNPC(*P, bomb);
    FreeDisposedNPCs();
    ASSERT_EQ(P->Weapons.size(), 1u);
    EXPECT_EQ(P->SelectedWeapon, 0);
    EXPECT_EQ(P->WeaponPath, "Bow");
    ForgetNPC(*P, WeaponNPC("Bow"));
    EXPECT_TRUE(P->Weapons.empty());
    EXPECT_EQ(P->SelectedWeapon, -1);
    EXPECT_EQ(P->WeaponPath, "");
}

TEST_F(WeaponScriptsTest, WeaponsHearTheLevelsEventsAndToWeaponsReplacesByName) {
    // A level NPC gives the player a weapon of its own; it hears "playerenters" and later events.
    auto giver = MakeScriptedNPC(10, 10, "", TextToStored(
        "if (playerenters) toweapons Tools/Stick;\nif (playerchats) this.heard = 1;\n"));
    TEditorNPC* raw = giver.get();
    P->PutNPCIntoLevel(std::move(giver));
    SendEventToNPCs(*P, "playerenters");
    RunLevelScripts(*P, true, true);
    TEditorNPC* stick = WeaponNPC("Stick");
    ASSERT_TRUE(stick);
    EXPECT_EQ(P->WeaponPath, "Stick");
    EXPECT_TRUE(stick->IsWeapon());
    EXPECT_FALSE(raw->IsWeapon());
    // The same name again replaces the entry in its place.
    SendEventToNPCs(*P, "playerenters");
    RunLevelScripts(*P, true, true);
    ASSERT_EQ(P->Weapons.size(), 3u);
    EXPECT_EQ(P->Weapons[2]->Name, "Stick");
    EXPECT_NE(WeaponNPC("Stick"), stick);
    SendEventToNPCs(*P, "playerchats");
    RunLevelScripts(*P, true, true);
    ASSERT_TRUE(WeaponNPC("Stick")->ThisVariable("heard", false));
    EXPECT_EQ(WeaponNPC("Stick")->ThisVariable("heard", false)->Value, 1);
}
