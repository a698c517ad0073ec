// The debugger's rows and lists as data.
#include <gtest/gtest.h>

#include "FakeScriptWorld.h"
#include "UDebugger.h"
#include "UNPC.h"

namespace {
// Flattens a row into one string so a whole row compares at once: background, " mark" if set, then
// each piece as [text|colour]. A "b" before the colour means bold, so "bgreen" is bold green while
// "black" is plain. The enum values index the array, so its order must match theirs.
std::string Show(const TDebugRow& row) {
    const char* colors[] = {"white", "black", "green", "blue", "red"};
    std::string s = std::string(colors[int(row.Background)]) + (row.Mark ? " mark" : "");
    for (const TDebugPiece& p : row.Pieces) s += std::string(" [") + p.Text + "|" + (p.Bold ? "b" : "") + colors[int(p.Color)] + "]";
    return s;
}

TAdventureCommand Command(int code, const char* text, int depth, bool breakpoint = false, bool once = false) {
    TAdventureCommand c;
    c.Code = code;
    c.Text = text;
    c.Depth = depth;
    c.Breakpoint = breakpoint;
    c.StopOnce = once;
    return c;
}
}  // namespace

TEST(DebuggerRows, ColoursIndentKeywordsAndMarks) {
    struct Row {
        TAdventureCommand Cmd;
        bool Stopped;
        const char* Want;
    };
    // Each depth level indents by two spaces inside the first piece, so depth 2 gives four. The
    // command word is split off in bold, but an assignment stays one plain piece. A one-time stop
    // turns the row red without a mark; being stopped there wins over a breakpoint's red, yet the
    // mark stays.
    const Row rows[] = {
        {Command(1, " if (playerenters) {", 0), false, "white [if|bgreen] [ (playerenters) |black] [{|bgreen]"},
        {Command(2, "message hello;", 2), false, "white [    message|bgreen] [ hello;|black]"},
        {Command(3, "hide;", 1, true), false, "red mark [  hide|bwhite] [;|white]"},
        {Command(3, "show", 0, false, true), false, "red [show|bwhite]"},
        {Command(AssignmentCode, "x = 1;", 1), false, "white [  x = 1;|black]"},
        {Command(4, "sleep 1;", 0, true), true, "blue mark [sleep|bwhite] [ 1;|white]"},
    };
    for (const Row& r : rows) EXPECT_EQ(Show(FormatDebugRow(r.Cmd, r.Stopped)), r.Want) << r.Cmd.Text;
}

TEST(DebuggerLists, VariablesFlagsAndChooser) {
    TAdventureVariable scalar("a"), array("b");
    scalar.Value = 2.5;
    array.SetLength(3);
    for (int i = 0; i < 3; ++i) array.SetItem(i, i + 1);
    // The array's own value is set apart from its items; the text shows it before the slash.
    array.Value = 3;
    EXPECT_EQ(VariableValueText(scalar), "2.5");
    EXPECT_EQ(VariableValueText(array), "3/{1,2,3}");

    // The third argument's flags are listed only when the second is true.
    EXPECT_EQ(FlagRows({"a", "b=1"}, false, {"created"}), (std::vector<std::string>{"a", "b=1"}));
    EXPECT_EQ(FlagRows({"a"}, true, {"created"}), (std::vector<std::string>{"a", "created"}));

    TEditorNPC one, two;
    std::vector<TEditorNPC*> listed{&one, &two};
    // A choice still listed is kept; otherwise the first entry is taken, or null from an empty
    // list.
    EXPECT_EQ(KeepChosen(listed, &two), &two);
    TEditorNPC gone;
    EXPECT_EQ(KeepChosen(listed, &gone), &one);
    EXPECT_EQ(KeepChosen({}, &gone), nullptr);
}

TEST(DebuggerLists, AttributeRowsFollowTheNPCsKind) {
    TFakeScriptWorld world;
    TEditorNPC npc;
    auto names = [](const std::vector<TDebugRowText>& rows) {
        std::string s;
        for (const auto& r : rows) s += r.first + ",";
        return s;
    };
    // 25 ticks read as 1.25, so a tick counts as 0.05.
    npc.TimeoutTicks = 25;
    std::vector<TDebugRowText> rows = AttributeRows(npc);
    EXPECT_EQ(rows[3], TDebugRowText("timeout", "1.25"));
    EXPECT_EQ(names(rows).find("partx"), std::string::npos);
    // The comma ends the name, so "ap" inside a longer name does not match.
    EXPECT_EQ(names(rows).find("ap,"), std::string::npos);
    npc.PartWidth = 10;
    npc.SetShownAsCharacter(true);
    rows = AttributeRows(npc);
    // One search string also pins the order and that no other row comes between.
    EXPECT_NE(names(rows).find("partx,party,partw,parth,ap,dir,sprite,swordhidden,sword image,shield image,head image,horse,"),
              std::string::npos);
}

TEST(DebuggerLists, InPlaceRefreshTouchesOnlyWhatDiffers) {
    using V = std::vector<std::string>;
    // Old rows come first, new ones second: row 1 is rewritten, rows from 2 on are deleted, and -1
    // means nothing to append.
    TRowEdits e = DiffRows(V{"a", "b", "c", "d"}, V{"a", "x"});
    EXPECT_EQ(e.DeleteFrom, 2);
    EXPECT_EQ(e.Changed, std::vector<int>{1});
    EXPECT_EQ(e.AppendFrom, -1);
    e = DiffRows(V{"a"}, V{"a", "b", "c"});
    EXPECT_EQ(e.DeleteFrom, -1);
    EXPECT_TRUE(e.Changed.empty());
    EXPECT_EQ(e.AppendFrom, 1);
}
