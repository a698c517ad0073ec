// What scripts read of the world: players[] and npcs[] numbering, object attributes, hit tests and the
// getters of the player, on the fake world.
#include <gtest/gtest.h>

#include <cmath>

#include "FakeScriptWorld.h"
#include "UComputer.h"
#include "ULevelObjects.h"
#include "UConstArrays.h"
#include "UNPC.h"
#include "UPlayerRender.h"

namespace {

// Every test gets a fresh fake world, built before the test body and destroyed after the body's
// local NPCs. The NPC passed to Eval is the one asking, so the same text can give different
// numbers for different NPCs.
class ScriptObjects : public ::testing::Test {
protected:
    TFakeScriptWorld World;
    // The text is compiled again on each call, so a test may change the world between two calls
    // and reads the new state. The local op keeps the compiled tree alive while it is evaluated.
    double Eval(TEditorNPC& npc, const char* text, bool boolean = false) {
        const auto op = npc.CompileExpression(text, boolean);
        return npc.EvaluateOperation(op.get());
    }
};

}  // namespace

TEST_F(ScriptObjects, NPCNumbering) {
    TEditorNPC& first = World.AddNPC(5, 6, false);
    TEditorNPC& character = World.AddNPC(7, 8, true);
    character.Rupees = 12;
    character.SaveValues.SetItem(3, 4.5);
    // A script reads ticks as seconds, 20 to one: 30 ticks give the 1.5 in the sum below.
    character.TimeoutTicks = 30;
    TEditorNPC weapon;  // a weapon's NPC is in no level list
    weapon.X = 99;
    // A level NPC is npcs[0] itself; the others follow without it.
    EXPECT_EQ(Eval(character, "npcs[0].x"), 7);
    // The level list is first, character. With the asking character moved to 0, first becomes 1
    // and nothing is left for 2, which reads 0.
    EXPECT_EQ(Eval(character, "npcs[1].x"), 5);
    EXPECT_EQ(Eval(character, "npcs[2].x"), 0);
    EXPECT_EQ(Eval(first, "npcs[1].rupees + npcs[1].save[3] + npcs[1].timeout"), 12 + 4.5 + 1.5);
    // Names without an index read the asking NPC, and index -1 names that NPC too, so y is 8.
    EXPECT_EQ(Eval(character, "rupees + save[3] + npcs[-1].y"), 12 + 4.5 + 8);
    // A weapon's npcs[0] is the level's first NPC.
    EXPECT_EQ(Eval(weapon, "npcs[0].x"), 5);
    // The weapon is reachable from its own script only as -1 or by plain names: 99 + 99. It is not
    // part of the count either.
    EXPECT_EQ(Eval(weapon, "npcs[-1].x + x"), 198);
    EXPECT_EQ(Eval(weapon, "npcscount"), 2);
    EXPECT_EQ(Eval(character, "width + npcs[1].width"), 3);  // a character is 48 pixels wide, an image-less NPC 0
    // Cutting off the fraction would give index 0, the asking NPC with x 5. The tolerance lifts
    // 0.99995 to 1, the character at 7.
    EXPECT_EQ(Eval(first, "npcs[0.99995].x"), 7);  // whole numbers are taken with the tolerance
}

TEST_F(ScriptObjects, PlayerNumberingOfflineAndOnline) {
    TEditorNPC& plain = World.AddNPC(5, 6, false);
    TEditorNPC& character = World.AddNPC(7, 8, true);
    TEditorNPC& other = World.AddNPC(9, 10, true);
    other.SetHearts(2.5);
    World.Player->SetRupees(77);
    // Offline the other players do not count.
    EXPECT_EQ(Eval(plain, "players[-1].x"), 0);
    EXPECT_EQ(Eval(character, "players[-1].x"), 7);
    EXPECT_EQ(Eval(plain, "players[0].rupees + playerrupees"), 154);
    // Offline the numbering is the local player at 0, then the character NPCs in level order: 7 +
    // 9, and a count of 3. The plain NPC is no character and takes no number.
    EXPECT_EQ(Eval(plain, "players[1].x + players[2].x + playerscount"), 7 + 9 + 3);
    // A character that asks is left out of the numbering and the count, so the other character
    // moves up from 2 to 1.
    EXPECT_EQ(Eval(character, "players[1].x + playerscount"), 9 + 2);
    World.IsOnline = true;
    // Online the other players come between the local player and the characters, which pushes the
    // first character from 1 to 3. The count is 1 local player + 2 others + 2 characters.
    EXPECT_EQ(Eval(plain, "players[1].x + players[2].x + players[3].x"), 40 + 45 + 7);
    EXPECT_EQ(Eval(plain, "playerscount"), 5);
    // Other players and characters give only what the game shares of them.
    EXPECT_EQ(Eval(plain, "players[4].hearts"), 2.5);
    EXPECT_EQ(Eval(plain, "players[4].rupees + players[1].fullhearts + players[1].mp"), 0);
    EXPECT_EQ(Eval(plain, "players[9].x"), 0);
    // PlayerIndexOf turns the numbering round, again from the view of the asking NPC. A character
    // asking for itself gets -1; what has no number, such as a plain NPC or null, gets -2.
    EXPECT_EQ(plain.PlayerIndexOf(World.Others[1].get()), 2);
    EXPECT_EQ(plain.PlayerIndexOf(&other), 4);
    EXPECT_EQ(character.PlayerIndexOf(&character), -1);
    EXPECT_EQ(plain.PlayerIndexOf(&plain), -2);
    EXPECT_EQ(plain.PlayerIndexOf(nullptr), -2);
    // testplayer: the local player, another player, a character NPC, nothing.
    EXPECT_EQ(Eval(plain, "testplayer(31.5, 32)"), 0);
    EXPECT_EQ(Eval(plain, "testplayer(46.5, 42)"), 2);
    EXPECT_EQ(Eval(plain, "testplayer(10.5, 12)"), 4);
    EXPECT_EQ(Eval(plain, "testplayer(0, 0)"), -2);
}

TEST_F(ScriptObjects, ObjectFamilies) {
    using F = TObjectField;
    World.Objects[TObjectFamily::Baddies] = {{3, 4, {{F::Type, 7}, {F::Mode, 2}}}};
    World.Objects[TObjectFamily::Bombs] = {{1, 2, {{F::Power, 3}, {F::Time, 30}}}};
    // An arrow's direction comes from the larger of its two speeds: -0.5 across outweighs 0.2 and
    // gives 1, -0.9 in y outweighs 0.1 and gives 0.
    World.Objects[TObjectFamily::Flying] = {{5, 5, {{F::DX, -0.5}, {F::DY, 0.2}}}, {5, 5, {{F::DX, 0.1}, {F::DY, -0.9}}}};
    // The type is translated from the sprite code: 139 reads as 5, while code 1 reads as -1. Times
    // are in seconds here too, so 10 ticks are 0.5.
    World.Objects[TObjectFamily::Items] = {{8, 9, {{F::SpriteCode, 139}, {F::Time, 10}}}, {8, 9, {{F::SpriteCode, 1}}}};
    World.Objects[TObjectFamily::Explosions] = {{2, 2, {{F::KindNumber, 7}}}, {2, 2, {{F::KindNumber, 12}}}};
    World.Objects[TObjectFamily::Horses] = {{6, 6, {{F::TypeFlag, 5}, {F::Bushes, 2}}}};
    TEditorNPC npc;
    // Reading past the end of a family gives 0, but a hit test that finds nothing gives -1,
    // because 0 is a valid index there. The sign is the fake world's own; this test adds none.
    const std::pair<const char*, double> rows[] = {
        {"compus[0].x + compus[0].y", 7},   {"compus[0].type", 7},      {"compus[0].mode", 2},
        {"compus[1].x", 0},                 {"compuscount", 1},         {"bombs[0].power", 3},
        {"bombs[0].time", 1.5},             {"bombscount", 1},          {"arrows[0].dir", 1},
        {"arrows[1].dir", 0},               {"arrows[0].dx", -0.5},     {"arrowscount", 2},
        {"items[0].type", 5},               {"items[1].type", -1},      {"items[0].time", 0.5},
        {"explos[0].dir", 3},               {"explos[1].dir", 0},       {"exploscount", 2},
        {"horses[0].type", 1},              {"horses[0].bushes", 2},    {"horsescount", 1},
        {"signs[0].x + signs[0].y", 41},    {"signs[1].x", 0},          {"signscount", 1},
        {"testcompu(4, 5)", 0},             {"testcompu(9, 9)", -1},    {"testbomb(1.5, 2.5)", 0},
        {"testitem(8, 9)", 0},              {"testexplo(0, 0)", -1},    {"testhorse(6, 7)", 0},
        {"testsign(20.5, 21.5)", 0},        {"testnpc(0, 0)", -1},      {"bombs", 0},  // the NPC's own bombs
    };
    for (const auto& [text, value] : rows) EXPECT_DOUBLE_EQ(Eval(npc, text), value) << text;
}

TEST_F(ScriptObjects, LocalPlayerGetters) {
    TPlayer& p = *World.Player;
    TEditorNPC npc;
    p.SetDarts(5);
    p.HurtDX = -1;
    p.ChatText = "12 apples";
    p.Renderer->Field.ViewWidth = 640;
    World.Bomb = 2;
    World.Shoot = 4;
    World.Weapons = {"Bow"};
    World.Time = 1234;
    EXPECT_EQ(Eval(npc, "playerdarts + playerhurtdx"), 4);
    // The number is worked out from the start of the chat line and stops before the words, so "3+4
    // apples" gives 7. Text with no number gives 0.
    EXPECT_EQ(Eval(npc, "playersaysnumber"), 12);
    p.ChatText = "3+4 apples";
    EXPECT_EQ(Eval(npc, "playersaysnumber"), 7);
    p.ChatText = "abc";
    EXPECT_EQ(Eval(npc, "playersaysnumber"), 0);
    EXPECT_EQ(npc.LevelVariable("abc", false), nullptr);  // a chat never makes a variable
    EXPECT_EQ(Eval(npc, "playerbombpower * 10 + playershootpower"), 24);
    // Weapon names must match in letter case, unlike the chat tests further down: only Bow counts.
    EXPECT_EQ(Eval(npc, "hasweapon(Bow) + hasweapon(bow)"), 1);
    EXPECT_EQ(Eval(npc, "timevar + screenwidth"), 1234 + 640);
    // A dead player shows sprite 40, even while hurt.
    p.SetStatus(StatusHurt);
    // The hurt status stays set for both checks, so only the hearts decide between 39 and 40.
    p.SetHearts(1);
    EXPECT_EQ(Eval(npc, "playersprite"), 39);
    p.SetHearts(0);
    EXPECT_EQ(Eval(npc, "playersprite"), 40);
    p.SetStatus(StatusIdle);
    // Keys: 11 actions, none while the chat line has the keyboard or the weapon menu is open.
    p.KeyStates[0] = 1;
    // Only key 0 is held. Indices 11 and -1 lie outside the actions 0 to 10 and must read 0, not
    // the memory beside the array.
    EXPECT_EQ(Eval(npc, "keydown(0) + keydown(11) + keydown(-1)"), 1);
    World.Chat = true;
    EXPECT_EQ(Eval(npc, "keydown(0)"), 0);
    World.Chat = false;
    p.SetMode(ModeOverlay);
    p.OverlayMode = 2;
    EXPECT_EQ(Eval(npc, "keydown(0)"), 0);
    p.SetMode(ModePlay);
    // Chat tests are whole words without regard to letter case.
    p.ChatText = "  Hello, world ";
    EXPECT_EQ(Eval(npc, "playersays(hello, world)", true), 0);  // two arguments: the second is the text
    // The comma and the blanks separate words, so hello and WORLD are found, while "ell" is only a
    // part of one.
    EXPECT_EQ(Eval(npc, "playersays2(hello) + playersays2(WORLD) + playersays2(ell)", true), 2);
    p.ChatText = "hellothere";
    EXPECT_EQ(Eval(npc, "playersays2(hello)", true), 0);
    p.ChatText = "Hello, world";
    // A comma in the call separates arguments, so playersays cannot match a line that contains
    // one, with or without a player index in front.
    EXPECT_EQ(Eval(npc, "playersays(Hello, World)", true), 0);
    EXPECT_EQ(Eval(npc, "playersays(0, hello, world)", true), 0);
    p.ChatText = " HELLO ";
    // Blanks around the chat line are ignored, and player index 0 is the local player, so both
    // forms match: 1 + 1.
    EXPECT_EQ(Eval(npc, "playersays(hello) + playersays(0,Hello)", true), 2);
    // The code #n puts in the player's name, which has brackets of its own; they must not end the
    // argument early.
    EXPECT_EQ(Eval(npc, "strequals( #n ,hero (guild)) + strcontains(#n,guild) + strcontains(#n,)", true), 2);
    // #v(2*3) becomes the text 6 before strtofloat reads it; x1 is no number and adds 0.
    EXPECT_EQ(Eval(npc, "strtofloat(#v(2*3)) + strtofloat(x1)"), 6);
}

TEST_F(ScriptObjects, TilesAndPlaces) {
    TEditorNPC& npc = World.AddNPC(0, 0, true);
    // The board is 64 by 64 and indexed x + y*64, so 4096 is the first index outside and reads 0.
    // Outside the board tiletype gives -1, but so does the tile at 14, 10 inside it. Fractions are
    // dropped, and -0.00005 is near enough to 0 to stay on the board.
    const std::pair<const char*, double> rows[] = {
        {"tiletype(10, 10)", 1},   {"tiletype(11.5, 10.9)", 3}, {"tiletype(12, 10)", 4}, {"tiletype(13, 10)", 5},
        {"tiletype(14, 10)", -1},  {"tiletype(0, 0)", 0},       {"tiletype(64, 0)", -1}, {"tiletype(-0.00005, 0)", 0},
        {"board[10 + 10*64]", 1},  {"board[4096]", 0},          {"board[-1]", 0},
        {"onwater(10.5, 10.5)", 1}, {"onwater(0, 0)", 0},
        {"onwall(14.5, 10.5)", 1},  {"onwall(1, 1)", 0},
        {"onwall(31.5, 32)", 1},  // a character NPC sees the player as a wall
    };
    for (const auto& [text, value] : rows) EXPECT_EQ(Eval(npc, text), value) << text;
    // The asking NPC stands at 0, 0 and is 3 wide, yet onwall(1, 1) above gives 0: it does not
    // block itself. Its blocking state must be the same afterwards.
    EXPECT_FALSE(npc.DontBlock());  // restored after onwall
}

TEST_F(ScriptObjects, NotANumberAndInfinityStayInRange) {
    TEditorNPC& npc = World.AddNPC(1, 1, false);
    // A single bomb with y 2 tells index 0 apart from a missing object, which would read 0.
    World.Objects[TObjectFamily::Bombs] = {{1, 2, {}}};
    // inf - inf is NaN; NaN takes index 0, the infinities the ends of the int range.
    const std::pair<const char*, double> rows[] = {
        {"board[1e300*1e300 - 1e300*1e300]", 0}, {"tiletype(1e300*1e300, 0)", -1}, {"tiletype(0-1e300, 0)", -1},
        {"bombs[1e300*1e300 - 1e300*1e300].y", 2}, {"bombs[0-1e300*1e300].y", 0},  {"npcs[1e300].x", 0},
        {"players[1e300].x", 0},                 {"save[1e300]", 0},               {"int(1e300)", 2147483647},
        {"keydown(1e300)", 0},                   {"(1e300*1e300) % 3 == (1e300*1e300) % 3", 0},
        {"abs(1e300 % 7) < 1e300", 1},                   {"(0-2) ^ 1e300 > 0", 1},         {"(0-2) ^ (0-1e300*1e300)", 0},
        {"onwall(1e300, 0-1e300) + onwater(1e300, 1e300) + testplayer(1e300, 1e300)", 1 + 0 - 2},
    };
    for (const auto& [text, value] : rows) EXPECT_EQ(Eval(npc, text), value) << text;
    // EXPECT_EQ would fail even on the right result here, as NaN is unequal to NaN.
    EXPECT_TRUE(std::isnan(Eval(npc, "(1e300*1e300) % 3")));
}

TEST(ScriptGameWorld, ReadsTheLevelsObjects) {
    // The game's world over real level objects and enemies.
    TAdventureLevel level("objects.orlum");
    TPlayer player;
    player.Level = &level;
    ScriptPlayer = &player;
    auto hare = std::make_unique<TComputer>(nullptr, 10, 12, 5, 0, "", "", "");
    hare->Mode = BaddyHop;
    hare->Timer = 27;
    hare->HitPoints = 3;
    auto soldier = std::make_unique<TComputer>(nullptr, 20, 20, 1, 1, "", "", "");
    soldier->Mode = BaddyHurt;
    level.Baddies.push_back(std::move(hare));
    level.Baddies.push_back(std::move(soldier));
    auto bomb = std::make_unique<TAdventureBomb>();
    bomb->Timer = 40;
    bomb->Power = 2;
    level.Bombs.push_back(std::move(bomb));
    auto shot = std::make_unique<TAdventureFlying>();
    shot->DX = 0;
    shot->DY = -1;
    shot->Own = 1;
    level.Flying.push_back(std::move(shot));
    auto explosion = std::make_unique<TAdventureExplosion>();
    explosion->Part = 3;
    level.Explosions.push_back(std::move(explosion));
    auto horse = std::make_unique<TAdventureHorse>();
    horse->InWater = true;
    horse->FireCharges = 4;
    level.Horses.push_back(std::move(horse));
    TEditorNPC npc;
    // The unique_ptr hare is empty after the move, so the enemy is reached through the level's
    // list.
    const TComputer& hopping = *level.Baddies[0];
    // The point is computed from the enemy's own hop height, after its mode and timer are set, so
    // the test holds no height of its own.
    const std::string hopPoint = std::to_string(hopping.X + 1) + ", " + std::to_string(hopping.Y + 1 - hopping.HopHeight());
    // Factors of 10 and 100 keep the values of one sum apart: power 3, mode 7 and mode 3 give 373.
    // The bomb's 40 ticks are 2 seconds, plus power 2. The last row's point lies just inside the
    // soldier at 20, 20, so only its hurt mode keeps it from being found.
    const std::pair<std::string, double> rows[] = {
        {"compuscount + bombscount * 10", 12},
        {"compus[0].power + compus[0].mode * 10 + compus[1].mode * 100", 3 + 70 + 300},
        {"bombs[0].time + bombs[0].power", 4},
        {"arrows[0].dir + arrows[0].from", 1},
        {"explos[0].dir", 1},
        {"horses[0].type + horses[0].bombs", 5},
        // The hare is found at its point raised by the hop; the knocked-back soldier is not.
        {"testcompu(" + hopPoint + ")", 0},
        {"testcompu(21, 21)", -1},
    };
    for (const auto& [text, value] : rows) {
        const auto op = npc.CompileExpression(text, false);
        EXPECT_DOUBLE_EQ(npc.EvaluateOperation(op.get()), value) << text;
    }
    // Both objects are locals, while ScriptPlayer is global and would be left pointing at a
    // destroyed player for the tests that follow. The checks above are EXPECTs, which go on after
    // a failure, so the reset is still reached.
    player.Level = nullptr;
    ScriptPlayer = nullptr;
}
