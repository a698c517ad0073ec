// Scripted NPCs under the local player's hands: lifted, carried into another level and thrown; as a
// weapon whose picture the menu shows and whose shown images go with a change of hearts; struck by
// another character's sword; forgotten while a throw carries it.
#include <gtest/gtest.h>

#include <algorithm>

#include "FakeScriptWorld.h"
#include "UCarriedNPCs.h"
#include "ULevelObjects.h"
#include "UNPC.h"
#include "UNPCRuntime.h"

namespace {

bool InLevel(const TAdventureLevel& level, const TLevelNPC* npc) {
    return std::any_of(level.NPCs.begin(), level.NPCs.end(), [npc](const auto& n) { return n.get() == npc; });
}

bool Pending(const TEditorNPC& npc, const std::string& event) {
    return std::find(npc.PendingEvents.begin(), npc.PendingEvents.end(), event) != npc.PendingEvents.end();
}

}  // namespace

TEST(NPCPlay, CarriedNPCLeavesItsLevelAndLandsWhereItIsThrown) {
    TFakeScriptWorld world;
    TPlayer& player = *world.Player;
    player.SetDir(2);
    TEditorNPC& npc = world.AddNPC(30, 32, true);  // its body covers the place in front of the player
    npc.CanBeCarriedFlag = true;
    npc.Script = TextToStored("this.x = 1;");
    npc.RunEvent("playerenters", &player);
    ASSERT_TRUE(npc.Commands);

    ASSERT_TRUE(player.LiftInFront());
    EXPECT_EQ(player.CarriedNPC(), &npc);
    EXPECT_FALSE(InLevel(world.Level, &npc));
    EXPECT_EQ(npc.Level, nullptr) << "no level's variables while carried";
    // A change of levels drops its code, which named the old level's variables.
    DropCompiledScripts(player);
    EXPECT_FALSE(npc.Commands);

    player.Throw();
    for (int tick = 0; tick < 20 && !InLevel(world.Level, &npc); ++tick) player.LevelObjectsTick(false);
    ASSERT_TRUE(InLevel(world.Level, &npc));
    EXPECT_EQ(npc.Level, &world.Level);
    EXPECT_TRUE(Pending(npc, "wasthrown"));

    // Forgotten while carried, it is handed over instead of staying in the player's hands.
    player.SetDir(2);
    player.X = npc.X;
    player.Y = npc.Y - 2;
    ASSERT_TRUE(player.LiftInFront());
    std::unique_ptr<TLevelNPC> owned = DetachNPC(player, &npc);
    EXPECT_EQ(owned.get(), &npc);
    EXPECT_EQ(CarrierOf(&npc), nullptr);
    EXPECT_FALSE(player.IsCarrying());
}

// An NPC that goes away takes the throws carrying it along, in the player's level and in every other
// loaded one; other throws fly on.
TEST(NPCPlay, ForgettingAThrownNPCRemovesItsThrowInEveryLoadedLevel) {
    TFakeScriptWorld world;
    TPlayer& player = *world.Player;
    auto other = std::make_shared<TAdventureLevel>("other.orlum");
    OnlineLevels.push_back(other);
    auto throwIn = [](TAdventureLevel& level) {
        auto carry = std::make_unique<TAdventureCarry>();
        carry->NPC = std::make_unique<TEditorNPC>(-1);
        auto* npc = static_cast<TEditorNPC*>(carry->NPC.get());
        level.Carried.push_back(std::move(carry));
        return npc;
    };
    TEditorNPC* here = throwIn(world.Level);
    TEditorNPC* there = throwIn(*other);
    throwIn(world.Level);  // a throw of another NPC

    ForgetNPC(player, here);
    ASSERT_EQ(world.Level.Carried.size(), 1u);
    EXPECT_NE(world.Level.Carried[0]->NPC.get(), here);
    ForgetNPC(player, there);
    EXPECT_TRUE(other->Carried.empty());
    EXPECT_EQ(world.Level.Carried.size(), 1u);
    OnlineLevels.clear();
}

TEST(NPCPlay, TakePlayerCarryPutsACarriedNPCBackIntoItsLevel) {
    TFakeScriptWorld world;
    TPlayer& player = *world.Player;
    player.SetDir(2);
    TEditorNPC& npc = world.AddNPC(30, 32, true);
    npc.CanBeCarriedFlag = true;
    ASSERT_TRUE(player.LiftInFront());
    ASSERT_FALSE(InLevel(world.Level, &npc));
    TEditorNPC& taker = world.AddNPC(5, 5, false);
    taker.Script = TextToStored("takeplayercarry;");
    taker.RunEvent("playerenters", &player);
    EXPECT_FALSE(player.IsCarrying());
    EXPECT_EQ(CarrierOf(&npc), nullptr);
    EXPECT_TRUE(InLevel(world.Level, &npc));
    EXPECT_EQ(npc.Level, &world.Level);
}

TEST(NPCPlay, WeaponNPCShowsItsImageAndLosesShownImagesWithTheHearts) {
    TFakeScriptWorld world;
    TPlayer& player = *world.Player;
    auto npc = std::make_unique<TEditorNPC>(-1);
    TEditorNPC& scripted = *npc;
    scripted.SetImage("wand.png");
    scripted.ShownImages.push_back(std::make_shared<TDisplayedNPCImg>());
    auto weapon = std::make_unique<TAdventureWeapon>();
    weapon->Name = "Wand";
    weapon->NPC = std::move(npc);
    player.Weapons.push_back(std::move(weapon));

    const TSurfaceOwner* picture = player.Weapons.back()->NPC->Picture();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->ImageName, "wand.png");
    player.SetHearts(3);
    player.ChangeHearts(-0.5, true);
    EXPECT_TRUE(scripted.ShownImages.empty());
}

TEST(NPCPlay, CharacterSwordPushesTheNPCItHits) {
    TFakeScriptWorld world;
    TEditorNPC& target = world.AddNPC(40, 30, true);
    target.SetHearts(3);
    // The attacker's feet 2 tiles left of the target's, its sword swung to the right.
    world.Player->SwordHitsNPCs(nullptr, 9, 3, 1, 39.5, 32);
    EXPECT_EQ(target.GetHearts(), 2);
    EXPECT_DOUBLE_EQ(target.HurtDX, 1);
    EXPECT_DOUBLE_EQ(target.HurtDY, 0);
    EXPECT_TRUE(Pending(target, "washitnpc"));
}
