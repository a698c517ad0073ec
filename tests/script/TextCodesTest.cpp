// Text codes of shown texts, expanded for a script player with one other player in the level.
#include <gtest/gtest.h>

#include "FakeScriptWorld.h"
#include "UFlags.h"
#include "UGameScripts.h"
#include "UNPC.h"
#include "UPlayerProps.h"
#include "USignCodec.h"

namespace {

class TextCodes : public ::testing::Test {
protected:
    TFakeScriptWorld World;
    TEditorNPC Npc;
    void SetUp() override {
        World.IsOnline = true;
        World.Others.pop_back();  // one other player: Alice
        TPlayer& p = *World.Player;
        p.Colors = {2, 10, 25, 4, 0, 18};
        p.ChatText = "hi there";
        // Without a head of its own yet, the player keeps the name of one still to come.
        p.HeadImage->SetImage("");
        SetHeadImage(p, "heads\\Head3.GIF");
        SetSwordImage(p, "sword2.gif");
        World.Selected = "Bow";
        p.Ani = nullptr;
        Npc.ImageHolder->ImageName = "Levels\\Bush.PNG";
    }
    std::string Expand(const std::string& text, bool lineBreaks = false) { return Npc.ReplaceMessageCodes(text, lineBreaks); }
};

}  // namespace

TEST_F(TextCodes, Table) {
    SetStringVar("Hero (Guild)", "member");
    SetStringVar("score", "9");
    const std::pair<const char*, const char*> rows[] = {
        {"100##", "100#"},
        {"abc#", "abc#"},
        {"#Q", "Q"},
        {"#n and #n(1)", "Hero (Guild) and Alice"},
        {"#n(1", "(1"},  // no closing bracket: no player, the bracket text stays
        {"x#n(", "xHero (Guild)("},
        {"#n(5)", ""},
        {"#a #c #g", "hero hi there Guild"},
        {"#1 #3 #8 #7.", "sword2.gif head3.gif body.png ."},
        {"#C2(0)#C0 #C5", "orange black"},  // slot 2 holds 25: no colour of that number
        {"#C1(0) #C9x #C", "blue x "},
        {"#K(65)#K(66) #K(321) #K(x)", "AB A "},
        {"#s(score) #s( #n ) #s(none)", "9 member "},
        {"#v(2+3*4) #v(#s(score)*2) #v", "14 18 "},
        {"#k(6) #k(0+6) #k(11) #k(-1) #k", "D D   "},
        {"#L #f #w #m", "fakelevel.orlum bush.png Bow "},  // the player plays no animation
        {"#.#4#A#B#X#Y#d#h#l#r#u#x#y#z", "#.#4#A#B#X#Y#d#h#l#r#u#x#y#z"},
        {"a#bb", "ab"},
    };
    for (const auto& [text, expanded] : rows) EXPECT_EQ(Expand(text), expanded) << text;
    EXPECT_EQ(Expand("a#bb", true), "a\nb");
    EXPECT_EQ(ReplaceCharCodes("#K(65)#K(66) #K(321) #K(x)"), "AB A ");
}

TEST_F(TextCodes, ForAPlayerWithoutNPC) {
    EXPECT_EQ(ReplaceCodesForPlayer("#n: #v(1+1)", false, World.Player.get()), "Hero (Guild): 2");
    EXPECT_EQ(ReplaceCodesForPlayer("#n", false, nullptr), "");
    EXPECT_EQ(EvaluateForPlayer("playerx + 1", World.Player.get()), 31);
    EXPECT_EQ(EvaluateForPlayer("1", nullptr), 0);
}

// The game's answers to play: a link's arrival coordinate and a sign's text, for the local player.
TEST_F(TextCodes, LinksAndSignsOfTheLocalPlayer) {
    TGameScripts scripts;
    double v = -1;
    EXPECT_FALSE(scripts.EvaluateCoordinate("playerx", v)) << "no local player";
    SetLocalPlayer(World.Player.get());
    EXPECT_TRUE(scripts.EvaluateCoordinate("playerx + 1.5", v));
    EXPECT_EQ(v, 31.5);
    // A text that does not compile keeps the coordinate; an unknown name reads 0 and creates nothing.
    EXPECT_FALSE(scripts.EvaluateCoordinate("(playery", v));
    EXPECT_TRUE(scripts.EvaluateCoordinate("unknownname + 2", v));
    EXPECT_EQ(v, 2);
    EXPECT_TRUE(World.Level.Variables.empty());
    EXPECT_EQ(scripts.ReplaceCodesForPlayer("#n#bpress #k(6)", true), "Hero (Guild)\npress " + World.Keys[6]);
    EXPECT_EQ(scripts.ReplaceCodesForPlayer("a#bb", false), "ab");
    SetLocalPlayer(nullptr);
}

// A text code's expression is compiled once per NPC and kept: later runs must read what a fresh compile
// would, after variables change, are made or leave with the level, and after the script is replaced.
TEST_F(TextCodes, KeptExpressionsFollowVariablesAndScripts) {
    TEditorNPC& npc = World.AddNPC(10, 10, false);
    TEditorNPC& maker = World.AddNPC(20, 10, false);
    auto run = [&](TEditorNPC& n) { n.RunScript(World.Player.get()); };
    npc.Script = TextToStored("this.n = this.n + 1;\nmessage #v(this.n) #v(this.n * 2) #v(score + this.n);");
    run(npc);
    EXPECT_EQ(npc.ChatText, "1 2 1");  // no level variable "score" yet: it reads 0
    run(npc);
    EXPECT_EQ(npc.ChatText, "2 4 2");
    maker.Script = TextToStored("score = 10;");
    run(maker);
    run(npc);
    EXPECT_EQ(npc.ChatText, "3 6 13") << "a variable made after the first run is read";
    // Without a level the name is no variable at all; back in it, it is again.
    EXPECT_EQ(npc.ReplaceMessageCodes("#v(score + this.n)", false), "13");
    World.Player->Level = nullptr;
    EXPECT_EQ(npc.ReplaceMessageCodes("#v(score + this.n)", false), "3");
    World.Player->Level = &World.Level;
    EXPECT_EQ(npc.ReplaceMessageCodes("#v(score + this.n)", false), "13");

    npc.Script = TextToStored("this.m = 5;\nmessage #v(this.m) #v(this.n) #v(true || this.gone > 0) #v(this.m*this.n);");
    npc.ClearCompiled();
    for (int pass = 0; pass < 2; ++pass) {
        run(npc);
        EXPECT_EQ(npc.ChatText, "5 3 1 15");
    }
    // The shown text is trimmed at both ends after its codes are expanded.
    SetStringVar("pad", "  x ");
    npc.Script = TextToStored("message #s(pad)#v(this.m)#s(pad);");
    npc.ClearCompiled();
    run(npc);
    EXPECT_EQ(npc.ChatText, "x 5  x");
    // More texts than one NPC keeps: every one still answers right, the first ones too.
    for (int pass = 0; pass < 2; ++pass)
        for (int k = 0; k < 40; ++k)
            EXPECT_EQ(npc.EvaluateText("this.m + " + std::to_string(k)), 5 + k) << k;
}

// Errors and the nesting limit: a kept expression records what a fresh compile records, at any depth.
TEST_F(TextCodes, KeptExpressionsRecordErrorsAndMeetTheNestingLimit) {
    for (int pass = 0; pass < 2; ++pass) {
        ScriptErrorText.clear();
        EXPECT_EQ(Npc.EvaluateText("(playery"), 0);
        EXPECT_FALSE(ScriptErrorText.empty()) << "pass " << pass;
    }
    ScriptErrorText = "earlier";
    ScriptErrorPos = 7;
    ScriptErrorLen = 3;
    Npc.EvaluateText("(playery");
    Npc.EvaluateText("1 + 2");
    EXPECT_EQ(ScriptErrorText, "earlier");
    EXPECT_EQ(ScriptErrorPos, 7);
    EXPECT_EQ(ScriptErrorLen, 3);
    ScriptErrorText.clear();

    // About 60 levels of nesting: fine at the top, cut by the limit under 150 levels of "#v(".
    std::string deep = "1";
    for (int i = 0; i < 60; ++i) deep = "1+(" + deep + ")";
    EXPECT_EQ(Npc.ReplaceMessageCodes("#v(" + deep + ")", false), "61");
    bool cut = false;
    for (int wraps : {0, 100, 130, 138, 139, 140, 150, 199}) {
        std::string text = "#v(" + deep + ")";
        for (int i = 0; i < wraps; ++i) text = "#v(" + text + ")";
        TEditorNPC fresh;
        ScriptErrorText.clear();
        const std::string expected = fresh.ReplaceMessageCodes(text, false);
        const std::string expectedError = ScriptErrorText;
        ScriptErrorText.clear();
        EXPECT_EQ(Npc.ReplaceMessageCodes(text, false), expected) << wraps;
        EXPECT_EQ(ScriptErrorText, expectedError) << wraps;
        cut = cut || expected != "61";
    }
    EXPECT_TRUE(cut) << "the table reaches the limit";
    ScriptErrorText.clear();
}
