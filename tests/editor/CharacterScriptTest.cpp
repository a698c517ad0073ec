// The character wizard's script: golden scripts, the field rules, and every combination of choices
// compiled by the real compiler.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "FakeScriptWorld.h"
#include "UCharacterScript.h"
#include "UNPC.h"

namespace {
// Reads the bytes unchanged. A missing file gives an empty string, so the comparison with a
// generated script fails.
std::string Golden(const std::string& name) {
    std::ifstream in(std::string(ORLUM_TEST_DATA_DIR) + "/editor/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TCharacterChoices Defaults() {
    TCharacterChoices c;
    c.HeadImage = "head3.png";
    c.HeadColors = {2, 0, 10, 4, 18};
    return c;
}

// Returns the message CheckScript leaves in the global ScriptErrorText; an empty one means the
// script compiled.
std::string CheckError(const std::string& stored) {
    TEditorNPC npc;
    npc.Script = stored;
    npc.CheckScript();
    return ScriptErrorText;
}
}  // namespace

TEST(CharacterScript, GoldenScripts) {
    EXPECT_EQ(StoredToLFText(GenerateCharacterScript(Defaults())), Golden("character-defaults.txt"));
    TCharacterChoices all = Defaults();
    all.Nickname = "Guard";
    all.WalkMode = WalkRectangle;
    ChooseAttackMode(all, AttackSword);
    all.Respawn = true;
    all.CanBeCarried = true;
    EXPECT_EQ(StoredToLFText(GenerateCharacterScript(all)), Golden("character-everything.txt"));
    // Nothing to hurt, walk or attack: the script ends with the created block.
    TCharacterChoices still = Defaults();
    still.SwordHurts = still.BombHurts = false;
    const std::string s = GenerateCharacterScript(still);
    // The stored form ends lines with the byte A7, so the last two bytes are the closing brace and
    // its line break.
    EXPECT_EQ(s.substr(s.size() - 2), "}\xA7");
    EXPECT_EQ(s.find("playerenters"), std::string::npos);
}

TEST(CharacterScript, FieldRules) {
    TCharacterChoices c = Defaults();
    c.Horse = "horse.gif";
    ChooseAttackMode(c, AttackSword);
    EXPECT_EQ(c.Horse, "");
    c.Horse = "horse.gif";
    SetCanBeCarried(c, true);
    EXPECT_EQ(c.Horse, "");
    // A horse after the sword: not ridden in the script (the sword wins).
    c.Horse = "horse.gif";
    // The horse is assigned directly, past the rule that would clear the attack, so both choices
    // reach the generator.
    EXPECT_EQ(GenerateCharacterScript(c).find("#5"), std::string::npos);

    // A speed that is too low, not a number or empty becomes 0.8 when a horse is chosen, while 1.5
    // below is kept.
    for (const char* speed : {"0.3", "x", ""}) {
        c.Speed = speed;
        // Chosen again on each pass, so that HorseChosen has an attack to clear.
        ChooseAttackMode(c, AttackSword);
        HorseChosen(c, "ride.gif");
        EXPECT_EQ(c.Speed, "0.8") << speed;
        EXPECT_EQ(c.AttackMode, AttackNone);
        EXPECT_EQ(c.Horse, "ride.gif");
    }
    c.Speed = "1.5";
    HorseChosen(c, "ride.gif");
    EXPECT_EQ(c.Speed, "1.5");
}

TEST(CharacterScript, AttackingOtherNPCsDropsOnlyThePlayerTest) {
    TCharacterChoices c = Defaults();
    ChooseAttackMode(c, AttackSword);
    std::string players = GenerateCharacterScript(c);
    c.AttackNPCsToo = true;
    const std::string all = GenerateCharacterScript(c);
    const std::string test = " && players[i].id>=0";
    const size_t at = players.find(test);
    // Has to stop the test here: erase with npos as its position would throw.
    ASSERT_NE(at, std::string::npos);
    // With the one condition cut out, the two scripts must match byte for byte, so any other
    // difference fails too.
    EXPECT_EQ(players.erase(at, test.size()), all);
}

TEST(CharacterScript, EveryCombinationCompiles) {
    TFakeScriptWorld world;
    int checked = 0;
    for (int walk = 0; walk < 5; ++walk)
        for (int attack = 0; attack < 2; ++attack)
            for (int hurts = 0; hurts < 4; ++hurts)
                for (int respawn = 0; respawn < 2; ++respawn)
                    for (int riding = 0; riding < 2; ++riding) {
                        TCharacterChoices c = Defaults();
                        c.WalkMode = walk;
                        // Assigned directly and not through ChooseAttackMode or HorseChosen, which
                        // would never leave an attack and a horse together. The generator has to
                        // cope with that pair too.
                        c.AttackMode = attack;
                        c.SwordHurts = hurts & 1;
                        c.BombHurts = hurts & 2;
                        c.Respawn = respawn;
                        c.Horse = riding ? "ride.gif" : "";
                        const std::string script = GenerateCharacterScript(c);
                        EXPECT_EQ(CheckError(script), "") << walk << attack << hurts << respawn << riding;
                        ++checked;
                    }
    // 5 * 2 * 4 * 2 * 2 = 160, so a loop bound changed by mistake is noticed.
    EXPECT_EQ(checked, 160);
}
