// A spot check of the vocabulary: sizes, the rows the language relies on and the id ranges.
#include <gtest/gtest.h>

#include <set>
#include <string_view>

#include "FakeScriptWorld.h"
#include "UConstArrays.h"
#include "UNPC.h"
#include "UNPCRuntime.h"

TEST(ScriptTables, RowsAndRanges) {
    EXPECT_EQ(std::string_view(ScriptCommands[0].Name), "say ");
    EXPECT_EQ(std::string_view(ScriptCommands[17].Signature), "BRR");
    EXPECT_EQ(ScriptCommands[CodeIf].Kind, CommandIf);
    EXPECT_EQ(ScriptCommands[CodeElse].Kind, CommandElse);
    EXPECT_EQ(ScriptCommands[CodeFor].Kind, CommandFor);
    EXPECT_EQ(ScriptCommands[CodeWhile].Kind, CommandWhile);
    EXPECT_EQ(ScriptCommands[CodeBreak].Kind, CommandBreak);
    EXPECT_EQ(ScriptCommands[CodeContinue].Kind, CommandBreak);
    EXPECT_EQ(ScriptCommands[CodeFunction].Kind, CommandFunction);
    EXPECT_EQ(std::string_view(ScriptCommands[133].Name), "hide");
    EXPECT_EQ(std::string_view(ScriptCommands[120].Signature), "FRRRR");
    // A longer name never follows a shorter one it starts with, unless the shorter ends in a blank.
    for (int i = 0; i < ScriptCommandCount; ++i)
        for (int j = i + 1; j < ScriptCommandCount; ++j) {
            const std::string_view a = ScriptCommands[size_t(i)].Name, b = ScriptCommands[size_t(j)].Name;
            EXPECT_FALSE(b.substr(0, a.size()) == a && a.back() != ' ') << a << " hides " << b;
        }

    struct TRow { int Row; const char* Name; int Id; const char* Pattern; const char* Attribute; };
    const TRow rows[] = {
        {0, "board", 100, "[R]", ""},          {31, "playersays", 441, "(S)", ""},
        {32, "playersays", 441, "(R,S)", ""},  {40, "compus", 600, "[R]N", ".x"},
        {57, "arrows", 666, "[R]N", ".from"},  {74, "x", 740, "", ""},
        {89, "save", 755, "[2]", ""},          {108, "npcs", 755, "[R]N[R]", ".save"},
        {113, "signs", 781, "[R]N", ".y"},     {134, "playerhurtdy", 820, "", ""},
        {153, "players", 818, "[R]N", ".ap"},
    };
    for (const TRow& r : rows) {
        const FunctionDescription& f = ScriptFunctions[size_t(r.Row)];
        EXPECT_EQ(std::string_view(f.Name), r.Name) << r.Row;
        EXPECT_EQ(f.Id, r.Id) << r.Row;
        EXPECT_EQ(std::string_view(f.Pattern), r.Pattern) << r.Row;
        EXPECT_EQ(std::string_view(f.Attribute), r.Attribute) << r.Row;
    }
    // The object families lie in the ranges the evaluator finds them by.
    for (const FunctionDescription& f : ScriptFunctions) {
        const std::string_view n = f.Name;
        if (n == "compus") EXPECT_TRUE(f.Id >= 600 && f.Id < 640);
        if (n == "bombs" && *f.Pattern) EXPECT_TRUE(f.Id >= 640 && f.Id < 660);
        if (n == "arrows") EXPECT_TRUE(f.Id >= 660 && f.Id < 680);
        if (n == "items") EXPECT_TRUE(f.Id >= 680 && f.Id < 700);
        if (n == "explos") EXPECT_TRUE(f.Id >= 700 && f.Id < 720);
        if (n == "horses") EXPECT_TRUE(f.Id >= 720 && f.Id < 740);
        if (n == "npcs") EXPECT_TRUE(f.Id >= 740 && f.Id < 780);
        if (n == "players") EXPECT_TRUE(f.Id >= 800 && f.Id < 820);
    }
    EXPECT_EQ(WordSeparators.size(), 34u);
    EXPECT_EQ(SaysNumberStops.size(), 9u);
    EXPECT_EQ(std::string_view(ScriptErrorMessages[ErrWrongValue]), "Wrong value");
    EXPECT_EQ(RestrictedRunCodes.back(), 206);
    EXPECT_EQ(CarrySprites[10], -1);
}

// Every command of the vocabulary has a family, and its family handles it: no command can fall through
// to nothing, except the ten that compile with their arguments and have no effect when run.
TEST(ScriptTables, EveryCommandHasItsOwnHandling) {
    const std::set<int> noEffect = {CmdSetUrlLevel, CmdSetFocus, CmdResetFocus, CmdSetBackTile, CmdCanWarp2,
                                    CmdCallWeapon, CmdSpyFire, CmdDrawOverTrees, CmdCanWarp, CmdSetShape};
    const std::set<int> control = {CmdIf, CmdElse, CmdFor, CmdWhile, CmdBreak, CmdContinue, CmdFunction,
                                   CmdReturn, CmdSleep};
    ASSERT_EQ(noEffect.size(), 10u);
    for (int code = 0; code < ScriptCommandCount; ++code) {
        SCOPED_TRACE(ScriptCommands[size_t(code)].Name);
        const TCommandFamily family = CommandFamily(static_cast<TCommandCode>(code));
        EXPECT_EQ(family == TCommandFamily::NoEffect, noEffect.count(code) == 1);
        EXPECT_EQ(family == TCommandFamily::Control, control.count(code) == 1);
        if (family == TCommandFamily::NoEffect || family == TCommandFamily::Control) continue;
        // Its family runs it, arguments left empty (they read 0 and ""), inside a run so that an NPC
        // that goes away is freed after it.
        TFakeScriptWorld world;
        TEditorNPC& npc = world.AddNPC(20, 20, code % 2 == 0);
        TAdventureCommand command;
        command.Code = code;
        ++ScriptRunDepth;
        EXPECT_TRUE(npc.ExecuteFamilyCommand(command));
        --ScriptRunDepth;
        FreeDisposedNPCs();
        ScriptWarpLevel.clear();
        ScriptStopped = false;
    }
}
