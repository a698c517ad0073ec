// Expressions: what each text compiles to (the node text the debugger shows) and what it evaluates to.
#include <gtest/gtest.h>

#include <cmath>

#include "FakeScriptWorld.h"
#include "UConstArrays.h"
#include "UFlags.h"
#include "UNPC.h"

namespace {

constexpr bool V = false, B = true;  // value and boolean context

struct TRow {
    const char* Text;
    bool Boolean;
    const char* Shown;
    double Value;
};

class ScriptExpression : public ::testing::Test {
protected:
    TFakeScriptWorld World;
    TEditorNPC Npc;
    void SetUp() override {
        for (auto [name, value] : {std::pair{"a", 2.0}, {"b", 3.0}, {"c", 4.0}, {"v", 2.0}})
            Npc.LevelVariable(name, true)->Value = value;
        Npc.TimeoutTicks = 10;
    }
    void Expect(const TRow& r) {
        ScriptErrorText.clear();
        const auto op = Npc.CompileExpression(r.Text, r.Boolean);
        EXPECT_EQ(op->Text, r.Shown) << r.Text;
        const double v = Npc.EvaluateOperation(op.get());
        if (std::isinf(r.Value)) EXPECT_EQ(v, r.Value) << r.Text;
        else EXPECT_NEAR(v, r.Value, 1e-6) << r.Text;
    }
};

}  // namespace

TEST_F(ScriptExpression, Arithmetic) {
    const TRow rows[] = {
        {"-5", V, "-5", -5},
        {"a*-b", V, "a*0-b", -6},  // a product of a and (0 minus b)
        {"a-b*c", V, "a-b*c", -10},
        {"a/b/c", V, "a/b/c", 2.0 / (3.0 / 4.0)},  // products group from the right
        {"7 % 3", V, "1", 1},
        {"-7 % 3", V, "-1", -1},  // the sum splits first: -(7 % 3)
        {"(0-7) % 3", V, "2", 2},
        {"5 % 0", V, "0", 0},
        {"1 / 0", V, "0", 0},
        {"2 ^ 10", V, "1024", 1024},
        {"(-2) ^ 3", V, "-8", -8},
        {"(-2) ^ 0.5", V, "0", 0},
        {"0 ^ 0", V, "0", 0},
        {"2 ^ -1", V, "0.5", 0.5},
        {"(1+2)*3", V, "9", 9},
        {"(a+1)", V, "(a+1)", 3},
        {"random(2, 4)", V, "random(2,4)", 3},
        {"int(-0.5)", V, "int(-0.5)", -1},
        {"abs(0-3) + sin(0) + cos(0)", V, "abs(-3)+sin(0)+cos(0)", 4},
        {"1e300*1e300", V, "inf", HUGE_VAL},
        {"", V, "0", 0},
        {"a;", V, "a", 2},
    };
    for (const TRow& r : rows) Expect(r);
}

TEST_F(ScriptExpression, ComparisonsListsAndIntervals) {
    const TRow rows[] = {
        {"1 == 1.00005", V, "1", 1},
        {"1 < 1.00005", V, "0", 0},
        {"1.00005 <= 1", V, "1", 1},
        {"a < b == 1", V, "a<b==1", 1},  // "==" is tried before "<"
        {"!a == b", V, "!a==b", 1},
        {"1 in |1,3|", V, "1 in |1, 3|", 1},
        {"3 in |1,3|", V, "3 in |1, 3|", 1},
        {"0.99995 in |1,3|", V, "0.99995 in |1, 3|", 1},
        {"2 in <1,3>", V, "2 in <1, 3>", 1},
        {"1 in <1,3>", V, "1 in <1, 3>", 0},
        {"1.00005 in <1,3>", V, "1.00005 in <1, 3>", 0},
        {"v in 1,2,3", V, "v in 1,2,3", 1},  // a comma list on the right is a list as well
        {"v in {1,3}", V, "v in {1,3}", 0},
        {"x in {0}", V, "x in {0}", 1},  // x is the NPC's own x
        {"1,2 in {1,2,3}", V, "1,2 in {1,2,3}", 1},
        {"1,4 in {1,2,3}", V, "1,4 in {1,2,3}", 0},
        {"{} in {1}", V, "{} in {1}", 1},
        {"{1,2} == {1,2}", V, "{1,2}=={1,2}", 1},
        {"{1,2} == {2,1}", V, "{1,2}=={2,1}", 0},
        {"a == {2}", V, "a=={2}", 0},  // the value of a list is 0
    };
    for (const TRow& r : rows) Expect(r);
    EXPECT_EQ(Npc.CompileExpression("x in |1,5>", V)->Kind, OpInClosedOpen);
    EXPECT_EQ(Npc.CompileExpression("x in <1,5|", V)->Kind, OpInOpenClosed);
    EXPECT_EQ(Npc.CompileExpression("x in |5|", V)->Kind, OpIn);  // no two bounds: no interval
}

TEST_F(ScriptExpression, NumbersNamesAndFlags) {
    const TRow rows[] = {
        {"0x1F", V, "31", 31},
        {"0xff", V, "255", 255},
        {"0xFFFFFFFF", V, "-1", -1},
        {"0x80000000", V, "-2.147484e+09", -2147483648.0},
        {"0x100000000", V, "0x100000000", 0},  // does not fit 32 bits: a name
        {"0xZZ", V, "0xZZ", 0},
        {"0X1F", V, "0X1F", 0},
        {"1e3", V, "1000", 1000},
        {"1e-3", V, "1e-3", -3},  // the variable "1e" minus 3: sums split before numbers are read
        {".5", V, "0.5", 0.5},
        {"1.", V, "1", 1},
        {"10000000", V, "1e+07", 1e7},
        {"inf", V, "inf", 0},
        {"nan", V, "nan", 0},
        {"1e999", V, "1e999", 0},
        {"1", B, "1", 0},  // in a condition a number is a flag
        {"true", B, "true", 1},
        {"false", V, "false", 0},
        {"1 ? 2 : 3", V, "1 ? 2 : 3", 3},
        {"true ? 2 : 3", V, "true ? 2 : 3", 2},
        {"true || door", B, "1", 1},
        {"false && door", B, "0", 0},
        {"!true", B, "0", 0},
        {"door", B, "door", 0},
        {"door == 1", B, "door==1", 0},  // a comparison reads the variable door
        {"timeout", B, "timeout", 0},    // the event flag
        {"timeout > 0", B, "timeout>0", 1},  // the NPC's property: 10 frames left
        {"this.", V, "0", 0},
    };
    for (const TRow& r : rows) Expect(r);
    SetFlag("door", false);
    CurrentFlags = {"Timeout"};
    Expect({"door", B, "door", 1});
    Expect({"timeout", B, "timeout", 1});
}

TEST_F(ScriptExpression, TableRows) {
    auto op = Npc.CompileExpression("playersays(hello)", B);
    EXPECT_EQ(op->Kind, IdPlayerSays);
    EXPECT_FALSE(op->Child1);
    EXPECT_EQ(op->Text1, "hello");
    op = Npc.CompileExpression("playersays(2, hello)", B);
    EXPECT_EQ(op->Kind, IdPlayerSays);
    EXPECT_TRUE(op->Child1);
    EXPECT_EQ(Npc.CompileExpression("arrows[i].dy", V)->Kind, 664);
    EXPECT_EQ(Npc.CompileExpression("arrows[i].dx", V)->Kind, 663);
    EXPECT_EQ(Npc.CompileExpression("hearts", V)->Kind, 747);
    op = Npc.CompileExpression("npcs[1].save[3]", V);
    EXPECT_EQ(op->Kind, IdNPCSave);
    EXPECT_EQ(op->Text, "npcs[1].save[3]");
    EXPECT_EQ(Npc.CompileExpression("strequals(#n,hero)", B)->Text2, "hero");
}

TEST_F(ScriptExpression, ConditionWithoutElse) {
    // The check reports it, the compile records the same error, and the node still tests its condition.
    ScriptErrorText.clear();
    CheckExpression("door ? 5", 1);
    EXPECT_EQ(ScriptErrorText, "Expected format a ? b : c");
    ScriptErrorText.clear();
    const auto op = Npc.CompileExpression("door ? 5", V);
    EXPECT_EQ(ScriptErrorText, "Expected format a ? b : c");
    EXPECT_EQ(op->Text, "door ? 5");
    EXPECT_EQ(Npc.EvaluateOperation(op.get()), 0);
    SetFlag("door", false);
    EXPECT_EQ(Npc.EvaluateOperation(op.get()), 5);
    ScriptErrorText.clear();
}
