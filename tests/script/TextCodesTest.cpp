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
