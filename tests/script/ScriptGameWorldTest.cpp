// Commands whose effect is the running game's own: scripts run against the game's world in the
// synthetic world of the players' tests (its levels, animations and sounds). A character throws the
// bomb it carries, a put NPC greets the player, timevar reads what the server sent, a character's
// voice is the game's own, a hare is hit where it hops.
#include <gtest/gtest.h>

#include "../players/SyntheticWorld.h"
#include "UComputer.h"
#include "UNPC.h"
#include "UNPCRuntime.h"
#include "UPlayerFlags.h"
#include "UScriptWorld.h"

namespace {

class GameWorldCommands : public TSyntheticWorld {
protected:
    TAdventureLevel* L = nullptr;

    void SetUp() override {
        TSyntheticWorld::SetUp();
        L = P->CurrentLevel();
        ASSERT_NE(L, nullptr);
    }
    // A scripted NPC of the player's level; its script runs once for "playerenters".
    TEditorNPC& Run(const std::string& script, double x = 30, double y = 20) {
        auto made = MakeScriptedNPC(x, y, "", TextToStored(script));
        TEditorNPC& npc = *made;
        made->Level = L;
        L->NPCs.push_back(std::move(made));
        npc.RunEvent("playerenters", P.get());
        return npc;
    }
};

}  // namespace

TEST_F(GameWorldCommands, ACharacterThrowsWhatItCarriesAndABombLandsLive) {
    struct TCase {
        const char* Carried;
        int Sprite, Power;
    } cases[] = {{"bomb", 65, 1}, {"hotbomb", 65, 1}, {"superbomb", 321, 2}, {"joltbomb", 347, 3},
                 {"hotjoltbomb", 347, 3}, {"vase", 0, 0}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Carried);
        L->Carried.clear();
        L->Bombs.clear();
        TEditorNPC& npc = Run(std::string("showcharacter; dir = 2; carryobject ") + c.Carried + "; throwcarry;");
        ASSERT_EQ(L->Carried.size(), 1u);
        EXPECT_EQ(npc.GetCarrySprite(), -1);
        const TAdventureCarry& thrown = *L->Carried[0];
        EXPECT_EQ(thrown.Direction, 2);
        if (c.Power == 0) {
            EXPECT_FALSE(thrown.Bomb);
            continue;
        }
        ASSERT_TRUE(thrown.Bomb);
        EXPECT_EQ(thrown.Bomb->Power, c.Power);
        EXPECT_EQ(thrown.Bomb->Sprite, c.Sprite);
        EXPECT_EQ(thrown.Bomb->Timer, 60);
        for (int t = 0; t < 20 && !L->Carried.empty(); ++t) P->LevelObjectsTick(false);
        ASSERT_EQ(L->Bombs.size(), 1u);
        EXPECT_EQ(L->Bombs[0]->Power, c.Power);
        EXPECT_TRUE(L->Bombs[0]->Lying);
    }
    // Nothing carried, or not a character: no throw.
    L->Carried.clear();
    Run("showcharacter; throwcarry;");
    Run("throwcarry;");
    EXPECT_TRUE(L->Carried.empty());
}

TEST_F(GameWorldCommands, AThrownThingFliesClearOfTheCharacterWhoThrewIt) {
    // Each direction: the bomb's whole flight, landing well away from the thrower, who is not pelted.
    struct TCase {
        int Dir;
        double DX, DY;  // the throw's direction
    } cases[] = {{0, 0, -1}, {1, -1, 0}, {2, 0, 1}, {3, 1, 0}};
    Place(5, 55);  // far from every flight
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Dir);
        L->Carried.clear();
        L->Bombs.clear();
        TEditorNPC& npc = Run("showcharacter; dir = " + std::to_string(c.Dir) + "; carryobject bomb; throwcarry;");
        npc.PendingEvents.clear();
        int ticks = 0;
        while (!L->Carried.empty() && ticks < 20) {
            P->LevelObjectsTick(false);
            ++ticks;
        }
        EXPECT_EQ(ticks, 9);
        EXPECT_TRUE(npc.PendingEvents.empty());
        ASSERT_EQ(L->Bombs.size(), 1u);
        const double along = (L->Bombs[0]->X - npc.X) * c.DX + (L->Bombs[0]->Y - npc.Y) * c.DY;
        EXPECT_GT(along, 5);
        L->NPCs.pop_back();
    }
}

// With its picture or without it (a picture the game folder lacks is only named), the NPC is put and
// runs its script.
TEST_F(GameWorldCommands, APutNPCGreetsThePlayer) {
    WriteImage("pup.png", 32, 32);
    Write("pup.txt", "if (playerenters) set pupgreeted;\n");
    for (const char* image : {"pup.png", "missingpup.png"}) {
        SCOPED_TRACE(image);
        PlayerFlags.Clear();
        L->NPCs.clear();
        Run(std::string("putnpc ") + image + ",pup.txt,40,40;");
        ASSERT_EQ(L->NPCs.size(), 2u);
        auto* put = dynamic_cast<TEditorNPC*>(L->NPCs[1].get());
        ASSERT_NE(put, nullptr);
        EXPECT_EQ(put->X, 40);
        EXPECT_EQ(put->GetImageName(), image);
        RunLevelScripts(*P, true, true);
        EXPECT_TRUE(PlayerFlags.Has("pupgreeted"));
    }
}

// A script planting in a loop stops at the level's bound instead of filling the memory.
TEST_F(GameWorldCommands, PutNPCStopsAtTheLevelsBound) {
    WriteImage("pup.png", 32, 32);
    while (L->NPCs.size() < MaxLevelNPCs - 1) L->NPCs.push_back(std::make_unique<TEditorNPC>(-1));
    Run("putnpc pup.png,,40,40; putnpc pup.png,,40,40; putnpc pup.png,,40,40;");
    EXPECT_EQ(L->NPCs.size(), MaxLevelNPCs);
}

TEST_F(GameWorldCommands, TimeVarIsWhatTheServerSent) {
    TimeVar = 123456;
    TEditorNPC& npc = Run("this.t = timevar;");
    TimeVar = 0;
    EXPECT_EQ(npc.ThisVariable("t", false)->Value, 123456);
}

TEST_F(GameWorldCommands, ACharacterCriesWithTheGamesVoice) {
    for (const bool male : {true, false}) {
        Mixer->Played.clear();
        auto made = MakeScriptedNPC(31, 31, "", TextToStored("hearts = 1;"));
        TEditorNPC& npc = *made;
        made->Level = L;
        L->NPCs.push_back(std::move(made));
        npc.SetShownAsCharacter(true);
        npc.SetHearts(3);
        npc.VoiceFlag = male;
        npc.RunEvent("playerenters", P.get());
        EXPECT_EQ(SoundNames(), std::vector<std::string>{male ? "lift.wav" : "lift2.wav"});
    }
}

TEST_F(GameWorldCommands, AHareIsHitWhereItHops) {
    auto hare = std::make_unique<TComputer>(nullptr, 30, 20, 5, 0, "", "", "");
    TComputer& b = *hare;
    b.Level = L;
    L->Baddies.push_back(std::move(hare));
    b.X = 30;
    b.Y = 20;
    b.Mode = BaddyHop;
    b.Timer = 27;  // at the top of its hop
    const double hop = b.HopHeight();
    ASSERT_GT(hop, 0);
    // Struck from the left at the height where it is in the air: it stays at that height.
    Run("hitcompu 0,1,28," + std::to_string(21 - hop) + ";");
    EXPECT_EQ(b.Mode, BaddyDying);
    EXPECT_DOUBLE_EQ(b.Y, 20 - hop);
}
