// Texts that nest or run long: every one gives its capped result at once, without exhausting the stack.
#include <gtest/gtest.h>

#include <functional>

#include "FakeScriptWorld.h"
#include "HeldBytes.h"
#include "UConstArrays.h"
#include "UNPC.h"
#include "UFlags.h"
#include "UPlayerFlags.h"
#include "UShownImages.h"

namespace {

std::string Repeat(const std::string& s, int n) {
    std::string r;
    for (int i = 0; i < n; ++i) r += s;
    return r;
}

}  // namespace

TEST(ScriptLimits, DeepNestingIsCapped) {
    TFakeScriptWorld world;
    TEditorNPC npc;
    // 250 nested calls: the parts past 200 levels are the constant 0, and both modes say where.
    const std::string deep = "x = " + Repeat("abs(", 250) + "1" + Repeat(")", 250);
    npc.Script = deep;
    npc.CheckScript();
    EXPECT_EQ(ScriptErrorText, "Wrong value");
    const int pos = ScriptErrorPos, len = ScriptErrorLen;
    EXPECT_GT(pos, 700);
    EXPECT_EQ(deep.substr(size_t(pos - 1), size_t(len)).substr(0, 4), "abs(");
    npc.CompileScript();
    EXPECT_EQ(ScriptErrorText, "Wrong value");
    EXPECT_EQ(ScriptErrorPos, pos);
    EXPECT_TRUE(npc.Commands->empty());
    // Within the limit the same shape compiles and runs.
    npc.Script = "x = " + Repeat("abs(", 150) + "0-2" + Repeat(")", 150);
    npc.CompileScript();
    ASSERT_FALSE(ScriptErrorRecorded());
    EXPECT_EQ(npc.Commands->size(), 1u);
    EXPECT_EQ(npc.EvaluateOperation((*npc.Commands)[0]->Args[1].get()), 2);
}

TEST(ScriptLimits, PathologicalTexts) {
    // Far past the limit; the 64 KB forms of these are timed by the script benchmark.
    TFakeScriptWorld world;
    TEditorNPC npc;
    const std::string texts[] = {
        Repeat("(", 5000),
        Repeat("(", 3000) + "1" + Repeat(")", 3000),
        Repeat("{", 5000),
        Repeat("if (a) {", 1000) + Repeat("}", 1000),
        Repeat("[", 3000) + ";" + Repeat("]", 3000),
        "x = " + Repeat("1*", 3000) + "1",
        "x = " + Repeat("-", 3000) + "1",
        Repeat("/*", 3000) + Repeat("//", 3000),
        Repeat("x in ", 2000) + "1",
        Repeat("a ? ", 2000),
    };
    for (const std::string& text : texts) {
        npc.Script = text;
        npc.CheckScript();
        npc.CompileScript();
        EXPECT_EQ(npc.CompileExpression(text, false)->Text.empty(), false);
    }
    // A long sum keeps its last terms; the rest nests too deeply and counts 0.
    npc.Script = "x = " + Repeat("1+", 5000) + "1";
    npc.CompileScript();
    EXPECT_EQ(ScriptErrorText, "Wrong value");
    ASSERT_EQ(npc.Commands->size(), 0u);
    const auto sum = npc.CompileExpression(Repeat("1+", 5000) + "1", false);
    const double v = npc.EvaluateOperation(sum.get());
    EXPECT_GT(v, 150);
    EXPECT_LT(v, 250);
}

TEST(ScriptLimits, NestedCodesAreCapped) {
    TFakeScriptWorld world;
    TEditorNPC npc;
    EXPECT_EQ(npc.ReplaceMessageCodes(Repeat("#v(", 150) + "7" + Repeat(")", 150), false), "7");
    const std::string deep = npc.ReplaceMessageCodes(Repeat("#v(", 20000) + "7" + Repeat(")", 20000), false);
    EXPECT_EQ(deep, "0");
    EXPECT_EQ(npc.ReplaceMessageCodes(Repeat("#s(", 20000), false), Repeat("(", 20000));
    // No bracket closes: every code is empty and leaves its "(", but the last "#n(", with nothing after
    // the bracket, names the script player.
    EXPECT_EQ(npc.ReplaceMessageCodes(Repeat("#v(#n(", 10000), false), Repeat("((", 9999) + "(Hero (Guild)(");
    EXPECT_EQ(npc.EvaluateText("strequals(" + Repeat("#v(strequals(", 300) + ",)"), 0);
}

TEST(ScriptLimits, TextsAScriptBuildsStayWithinTheirMemory) {
    TFakeScriptWorld world;
    TEditorNPC& npc = world.AddNPC(20, 20, false);
    // A string variable that doubles on every pass, a message of it four times over, and string
    // variables of new names without end: each value stops at the cap, the flags at theirs.
    npc.Script = TextToStored(
        "setstring grow,ab;"
        "for (i = 0; i < 40; i++) setstring grow,#s(grow)#s(grow);"
        "message #s(grow)#s(grow)#s(grow)#s(grow);"
        "for (i = 0; i < 135; i++) setstring many#v(i),#s(grow);"
        "setstring last,#s(grow);");
    npc.RunEvent("playerenters", world.Player.get());
    EXPECT_EQ(GetStringVar("grow").size(), MaxScriptText);
    EXPECT_EQ(GetStringVar("grow").substr(0, 4), "abab");
    EXPECT_EQ(npc.ChatText.size(), MaxScriptText);
    EXPECT_LE(PlayerFlags.Bytes(), MaxFlagBytes);
    EXPECT_GT(PlayerFlags.Bytes(), MaxFlagBytes - MaxScriptText - FlagLineCost - 64);
    EXPECT_EQ(GetStringVar("last"), "");  // refused: the flags are full
    // Room again once values go.
    for (int i = 0; i < 135; ++i) SetStringVar("many" + std::to_string(i), "");
    SetStringVar("last", GetStringVar("grow"));
    EXPECT_EQ(GetStringVar("last").size(), MaxScriptText);
    PlayerFlags.Clear();
    EXPECT_EQ(PlayerFlags.Bytes(), 0u);
}

// Lists a script feeds with every run: the images it shows under ever new indices, and the items it
// puts into the inventory, online a copy of the NPC each. Each keeps to its bound however often the
// script runs, and the memory stays flat.
TEST(ScriptLimits, ListsAScriptFeedsKeepToTheirBounds) {
    std::string items;
    for (int i = 0; i < 300; ++i) items += "toinventory gem" + std::to_string(i) + ";";
    struct TCase {
        const char* Name;
        std::string Script;
        std::function<void(TFakeScriptWorld&, TEditorNPC&)> Check;
    };
    const TCase cases[] = {
        {"shown images of new indices",
         // Without a picture name: the list is what is bounded here, not the pictures' loading.
         "for (i = 0; i < 1500; i++) { showimg this.next,#s(nothing),1,1; this.next++; }",
         [](TFakeScriptWorld&, TEditorNPC& npc) {
             EXPECT_EQ(npc.ShownImages.size(), TShownImageList::MaxShownImages);
             // Found by index: shown again it stays one image; hidden it goes.
             ASSERT_NE(npc.ShownImages.Find(700), nullptr);
             EXPECT_EQ(npc.ShownImages.Find(700)->Index, 700);
             EXPECT_EQ(npc.ShownImages.Find(5000), nullptr);
         }},
        {"one item per flag", "for (i = 0; i < 500; i++) toinventory gem;",
         [](TFakeScriptWorld& world, TEditorNPC&) { EXPECT_EQ(world.Player->HUDItems.size(), 1u); }},
        {"items of many flags", items,
         [](TFakeScriptWorld& world, TEditorNPC&) { EXPECT_EQ(world.Player->HUDItems.size(), TPlayer::MaxHUDItems); }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TFakeScriptWorld world;
        world.IsOnline = true;
        TEditorNPC& npc = world.AddNPC(20, 20, false);
        npc.Script = TextToStored(c.Script);
        npc.RunEvent("playerenters", world.Player.get());
        c.Check(world, npc);
        const size_t held = HeldBytes();
        for (int run = 0; run < 3; ++run) npc.RunEvent("playerenters", world.Player.get());
        c.Check(world, npc);
        EXPECT_LT(HeldBytes(), held + (2u << 20));
    }
}
