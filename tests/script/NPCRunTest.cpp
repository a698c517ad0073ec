// Script runs on the fake world: events and state flags, loops and calls with their limits, sleep and
// resume, the command budget, restricted runs, the debugger's stops, NPCs that go away during a run,
// touching and the frame's run order.
#include <gtest/gtest.h>

#include "FakeScriptWorld.h"
#include "UConstArrays.h"
#include "RecordingFakes.h"
#include "UNPC.h"
#include "UNPCRuntime.h"
#include "UFlags.h"
#include "UPlayer.h"
#include "UPlayerFlags.h"

namespace {

TEditorNPC& Scripted(TFakeScriptWorld& world, const std::string& text, double x = 20, double y = 20) {
    TEditorNPC& npc = world.AddNPC(x, y, false);
    npc.Script = TextToStored(text);
    return npc;
}

double This(TEditorNPC& npc, const std::string& name) {
    TAdventureVariable* v = npc.ThisVariable(name, false);
    return v ? v->Value : -1;
}

void RunNPC(TFakeScriptWorld& world, TEditorNPC& npc, const std::string& event = "playerenters") {
    npc.AddEvent(event);
    npc.RunScript(world.Player.get());
}

}  // namespace

TEST(NPCRun, EventsAndStateFlagsInOrder) {
    TFakeScriptWorld world;
    TEditorNPC& npc = Scripted(world, "x = 1;");
    npc.AddEvent("playerenters");
    npc.AddEvent("PlayerEnters");  // the same event, letter case ignored
    npc.AddEvent("wasshot");
    npc.ShotByPlayer = true;
    world.Player->OffBigMap = false;
    world.Player->VoiceFlag = false;  // a female voice, whatever the first head of the list has
    npc.PeltWithName = "bush";
    npc.RunScript(world.Player.get());
    const std::vector<std::string> expected{"playerenters", "wasshot", "compsdead", "created", "visible",
                                            "peltwithbush", "weaponsenabled", "wasshooted", "shotbyplayer",
                                            "isleader", "playerisfemale", "isonmap"};
    EXPECT_EQ(CurrentFlags, expected);
    EXPECT_TRUE(npc.PendingEvents.empty());
    EXPECT_TRUE(npc.PeltWithName.empty());
    // "created" only in the first run; the flags of a run answer its conditions.
    npc.Script = TextToStored("if (created) this.c = 1; if (timeout) this.t = 1;");
    npc.ClearCompiled();
    RunNPC(world, npc, "timeout");
    EXPECT_EQ(This(npc, "c"), 0);
    EXPECT_EQ(This(npc, "t"), 1);
}

TEST(NPCRun, LoopAndCallLimits) {
    TFakeScriptWorld world;
    struct TCase {
        const char* Script;
        const char* Variable;
        double Value;
    } cases[] = {
        {"while (1) { this.x = this.x + 1; }", "x", 0},  // tests the flag "1", never set
        {"while (true) { this.x = this.x + 1; }", "x", 10000},
        // The pass counter counts across entries in one run, the test that ends the loop included.
        {"for (this.i = 0; this.i < 3; this.i++) { this.j = 0; while (this.j < 5000) { this.j++; this.n++; } "
         "this.r[this.i] = this.j; } this.a = 0;",
         "n", 5000 + 4999},
        {"function f() { this.d++; f(); } f(); this.after = 1;", "d", 10000},
        {"break; this.x = 1;", "x", 0},
        {"return; this.x = 1;", "x", 0},
    };
    for (const TCase& c : cases) {
        TEditorNPC& npc = Scripted(world, c.Script);
        RunNPC(world, npc);
        EXPECT_EQ(This(npc, c.Variable), c.Value) << c.Script;
    }
    // 10001 nested calls: the last call is skipped, and every function returns to the one before it.
    TEditorNPC& deep = *dynamic_cast<TEditorNPC*>(world.Level.NPCs[3].get());
    EXPECT_EQ(This(deep, "after"), 1);
}

TEST(NPCRun, ARunThatEndedStoppedLeavesLaterCompilesWhole) {
    TFakeScriptWorld world;
    RunNPC(world, Scripted(world, "sleep 1; this.x = 1;"));
    // The script editor's test and a direct compile, outside any run.
    TEditorNPC checked;
    checked.Script = TextToStored("this.a = 1;\nfoo");
    checked.CheckScript();
    EXPECT_EQ(ScriptErrorText, "Unknown command: foo");
    TEditorNPC compiled;
    compiled.Script = TextToStored("this.a = 1;\nthis.b = 2;");
    compiled.CompileScript();
    EXPECT_EQ(compiled.Commands->size(), 2u);
}

TEST(NPCRun, SleepResumesWhereItStopped) {
    TFakeScriptWorld world;
    TEditorNPC& npc = Scripted(world, "function f() { this.a = 1; sleep 0.5; this.b = this.a + 1; }\n"
                                      "if (playerenters) { this.s = 1; f(); this.c = 3; }\n"
                                      "if (timeout) { this.t++; }");
    RunNPC(world, npc);
    EXPECT_EQ(npc.TimeoutTicks, 10);
    EXPECT_EQ(This(npc, "b"), 0);
    EXPECT_EQ(npc.CallStack.Count(), 1);
    for (int i = 0; i < 10; ++i) npc.TimeoutTick(world.Player.get());
    EXPECT_EQ(This(npc, "b"), 2);
    EXPECT_EQ(This(npc, "c"), 3);  // back from the call, inside the if that was running
    EXPECT_EQ(This(npc, "s"), 1);  // resumed: the top did not run again
    EXPECT_EQ(This(npc, "t"), 1);
    // A timeout without a pending sleep starts at the top.
    npc.ThisVariable("s", false)->Value = 0;
    npc.TimeoutTicks = 1;
    npc.TimeoutTick(world.Player.get());
    EXPECT_EQ(This(npc, "t"), 2);
    EXPECT_EQ(This(npc, "s"), 0);
    // sleep 0 only clears the timer display.
    TEditorNPC& zero = Scripted(world, "timershow; sleep 0; this.x = 1;");
    RunNPC(world, zero);
    EXPECT_FALSE(zero.ShowTimer);
    EXPECT_EQ(This(zero, "x"), 1);
    // A new script after ClearCompiled never resumes in the middle.
    RunNPC(world, npc);
    npc.Script = TextToStored("this.fresh = 1;");
    npc.ClearCompiled();
    EXPECT_EQ(npc.ResumeIndex, -1);
    EXPECT_EQ(npc.CallStack.Count(), 0);
    RunNPC(world, npc, "timeout");
    EXPECT_EQ(This(npc, "fresh"), 1);
}

TEST(NPCRun, SparringZoneMarksTheLevel) {
    TFakeScriptWorld world;
    TEditorNPC& npc = Scripted(world, "sparringzone");
    RunNPC(world, npc);
    EXPECT_TRUE(world.Level.SparringZone);
    EXPECT_EQ(npc.Commands, nullptr);
}

TEST(NPCRun, BudgetStopsRunawayScriptsAndTheNextFrameRuns) {
    TFakeScriptWorld world;
    ScriptRunLimit = 50000;
    ScriptFrameLimit = 120000;
    const char* runaways[] = {
        "function f() { f(); f(); } f(); this.end = 1;",
        "while (true) { while (true) { while (true) { this.n++; } } } this.end = 1;",
    };
    for (const char* s : runaways) {
        TEditorNPC& npc = Scripted(world, s);
        npc.ResumeIndex = 3;
        RunLevelScripts(*world.Player, true, true);
        RunNPC(world, npc, "playerenters");
        EXPECT_EQ(This(npc, "end"), 0) << s;
        EXPECT_EQ(npc.ResumeIndex, -1) << s;
    }
    // A new frame: a well-behaved NPC runs normally.
    world.Level.NPCs.clear();
    TEditorNPC& ok = Scripted(world, "this.ran = 1;");
    ok.AddEvent("playerenters");
    RunLevelScripts(*world.Player, true, true);
    EXPECT_EQ(This(ok, "ran"), 1);
}

TEST(NPCRun, FrameCapDefersLaterRunsWithTheirEvents) {
    TFakeScriptWorld world;
    ScriptRunLimit = 30000;
    ScriptFrameLimit = 40000;
    TEditorNPC& a = Scripted(world, "while (true) { this.n++; }");
    TEditorNPC& b = Scripted(world, "while (true) { this.n++; }");
    TEditorNPC& c = Scripted(world, "this.ran++;");
    for (TEditorNPC* n : {&a, &b, &c}) n->AddEvent("playerchats");
    RunLevelScripts(*world.Player, true, true);
    EXPECT_EQ(This(c, "ran"), -1);  // not compiled, not run
    EXPECT_EQ(c.PendingEvents, std::vector<std::string>{"playerchats"});
    RunLevelScripts(*world.Player, true, true);
    EXPECT_EQ(This(c, "ran"), 1);
    // A run outside a frame (the editor's look of a copy) neither needs nor spends the frame's count.
    FrameCommandsLeft = 0;
    TEditorNPC& look = Scripted(world, "showcharacter; setcharprop #n,Look;");
    look.SetShownAsCharacter(true);
    auto copy = CloneNPC(look, world.Player.get(), true);
    EXPECT_EQ(copy->GetNick(), "Look");
    EXPECT_EQ(FrameCommandsLeft, 0);
}

TEST(NPCRun, RestrictedRunsOnlyBuildTheLook) {
    TFakeScriptWorld world;
    world.Files = {"door.png"};
    TEditorNPC& npc = Scripted(world, "setimg door.png; message hi; dir = 3; x = 5; set flag; while (true) {}");
    RestrictedRun = true;
    RunNPC(world, npc);
    RestrictedRun = false;
    EXPECT_EQ(npc.GetImageName(), "door.png");
    EXPECT_EQ(npc.GetDir(), 3);
    EXPECT_EQ(npc.X, 20);
    EXPECT_TRUE(npc.ChatText.empty());
    EXPECT_FALSE(HasFlag("flag"));
    // A nested restricted run (copying a character in the editor) leaves the outer run as it was.
    TEditorNPC& source = Scripted(world, "showcharacter; setcharprop #n,Copy; setcharprop #c,hello; this.x = 1;");
    source.SetShownAsCharacter(true);
    TPlayer other;
    ++ScriptRunDepth;
    CurrentFlags = {"outer"};
    ScriptStopped = true;
    ColorsChanged = true;
    auto copy = CloneNPC(source, &other, true);
    --ScriptRunDepth;
    EXPECT_EQ(ScriptPlayer, world.Player.get());
    EXPECT_EQ(CurrentFlags, std::vector<std::string>{"outer"});
    EXPECT_TRUE(ScriptStopped);
    EXPECT_TRUE(ColorsChanged);
    EXPECT_FALSE(RestrictedRun);
    EXPECT_TRUE(copy->ShownAsCharacter());
    EXPECT_EQ(copy->GetNick(), "Copy");
    EXPECT_TRUE(copy->ChatText.empty());
    EXPECT_EQ(copy->ThisVariable("x", false)->Value, 0);
    ScriptStopped = false;
}

TEST(NPCRun, DebuggerStopsAndSteps) {
    TFakeScriptWorld world;
    TRecordingGameWindows& windows = Fakes().Windows;
    TEditorNPC& npc = Scripted(world, "this.a = 1;\nif (true) { this.b = 1; }\nthis.c = 1;\nthis.d = 1;");
    npc.CompileScript();
    (*npc.Commands)[0]->Breakpoint = true;
    RunNPC(world, npc);
    EXPECT_TRUE(DebuggerPaused);
    EXPECT_EQ(DebuggerIndex, 0);
    EXPECT_EQ(This(npc, "a"), 0);
    EXPECT_EQ(npc.PendingEvents.size(), 1u);  // kept while paused
    // Step mode 0: one command, then paused at the next.
    DebuggerStepMode = 0;
    npc.RunScript(world.Player.get());
    EXPECT_EQ(This(npc, "a"), 1);
    EXPECT_EQ(DebuggerIndex, 1);
    // Step mode 1 over the if: runs it whole and stops after it.
    DebuggerStepMode = 1;
    npc.RunScript(world.Player.get());
    EXPECT_EQ(This(npc, "b"), 1);
    EXPECT_TRUE(DebuggerPaused);
    EXPECT_EQ(DebuggerIndex, (*npc.Commands)[1]->Target);
    // Nothing chosen: the script stays where it is.
    DebuggerStepMode = -1;
    npc.RunScript(world.Player.get());
    EXPECT_EQ(This(npc, "c"), 0);
    // Step mode 2 runs to the end.
    DebuggerStepMode = 2;
    npc.RunScript(world.Player.get());
    EXPECT_FALSE(DebuggerPaused);
    EXPECT_EQ(This(npc, "d"), 1);
    EXPECT_NE(std::find(windows.Calls.begin(), windows.Calls.end(), "DebuggerStopped"), windows.Calls.end());
    // The breakpoint index survives ClearCompiled and marks the same command of the new code.
    npc.ClearCompiled();
    EXPECT_EQ(npc.Breakpoints, std::vector<int>{0});
    npc.Script = TextToStored("this.e = 1;");
    RunNPC(world, npc);
    EXPECT_TRUE(DebuggerPaused);
    DebuggerStepMode = 2;
    npc.RunScript(world.Player.get());
    EXPECT_EQ(This(npc, "e"), 1);
}

TEST(NPCRun, DebuggerStepsOverALoopAndACall) {
    TFakeScriptWorld world;
    TEditorNPC& npc = Scripted(world, "this.a = 1;\nwhile (this.n < 3) { this.n++; }\nfunction f() { this.f = 1; }\n"
                                      "f();\nthis.d = 1;");
    npc.CompileScript();
    ASSERT_EQ((*npc.Commands)[1]->Code, CodeWhile);
    ASSERT_EQ((*npc.Commands)[7]->Code, CodeCall);
    (*npc.Commands)[0]->Breakpoint = true;
    RunNPC(world, npc);
    ASSERT_TRUE(DebuggerPaused);
    DebuggerStepMode = 0;
    npc.RunScript(world.Player.get());
    EXPECT_EQ(DebuggerIndex, 1);
    // Over the loop: all its passes, then paused where it ends.
    DebuggerStepMode = 1;
    npc.RunScript(world.Player.get());
    EXPECT_EQ(This(npc, "n"), 3);
    EXPECT_TRUE(DebuggerPaused);
    EXPECT_EQ(DebuggerIndex, (*npc.Commands)[1]->Target);
    // One step over the jump past the function, then over the call: paused after it, the function run.
    DebuggerStepMode = 0;
    npc.RunScript(world.Player.get());
    EXPECT_EQ(DebuggerIndex, 7);
    DebuggerStepMode = 1;
    npc.RunScript(world.Player.get());
    EXPECT_TRUE(DebuggerPaused);
    EXPECT_EQ(DebuggerIndex, 8);
    EXPECT_EQ(This(npc, "f"), 1);
    EXPECT_EQ(This(npc, "d"), 0);
    DebuggerStepMode = 2;
    npc.RunScript(world.Player.get());
    EXPECT_FALSE(DebuggerPaused);
    EXPECT_EQ(This(npc, "d"), 1);
}

TEST(NPCRun, NPCsThatGoAwayDuringARun) {
    TFakeScriptWorld world;
    // Destroys itself, then the next NPC still runs in the same pass and may call the first.
    TEditorNPC& a = Scripted(world, "destroy; this.after = 1;");
    TEditorNPC& b = Scripted(world, "hitnpc 0,2,0,0; callnpc 0,hello; this.ran = 1;");
    a.AddEvent("playerenters");
    b.AddEvent("playerenters");
    RunLevelScripts(*world.Player, true, true);
    ASSERT_EQ(world.Level.NPCs.size(), 1u);
    EXPECT_EQ(world.Level.NPCs[0].get(), &b);
    EXPECT_EQ(This(b, "ran"), 1);

    // A following NPC that hides itself is forgotten and freed after the run.
    TEditorNPC& f = Scripted(world, "followplayer; hide; this.x = 1;");
    RunNPC(world, f);
    EXPECT_TRUE(world.Player->FollowingNPCs.empty());
    FreeDisposedNPCs();
    EXPECT_EQ(world.Level.NPCs.size(), 1u);

    // A weapon whose script replaces its own weapon.
    TEditorNPC& w = Scripted(world, "toweapons Weapons/Stick; this.x = 1;");
    RunNPC(world, w);
    auto& weapons = world.Player->Weapons;
    const size_t count = weapons.size();
    ASSERT_TRUE(FindWeapon(*world.Player, "Stick"));
    auto* weapon = dynamic_cast<TEditorNPC*>(FindWeapon(*world.Player, "Stick")->NPC.get());
    ASSERT_TRUE(weapon);
    EXPECT_EQ(world.Player->WeaponPath, "Stick");
    // toweapons needs its NPC in the player's level: a weapon host that counts as there replaces itself.
    weapon->Level = &world.Level;
    weapon->Script = TextToStored("toweapons Stick; this.y = 1;");
    RunNPC(world, *weapon);
    ASSERT_EQ(weapons.size(), count);
    EXPECT_NE(FindWeapon(*world.Player, "Stick")->NPC.get(), weapon);
    FreeDisposedNPCs();

    // A collected item whose own script unsets its flag.
    TEditorNPC& item = Scripted(world, "if (playerenters) toinventory key; if (playerchats) { unset key; this.x = 1; }");
    RunNPC(world, item);
    ASSERT_EQ(world.Player->HUDItems.size(), 1u);
    EXPECT_TRUE(HasFlag("key"));
    RemoveCollectedItems(*world.Player, "nothing");
    EXPECT_EQ(world.Player->HUDItems.size(), 1u);
    // Its own run unsets the flag: it leaves the items at once and is freed after the run.
    RunNPC(world, item, "playerchats");
    EXPECT_EQ(item.ThisVariable("x", false)->Value, 1);
    EXPECT_TRUE(world.Player->HUDItems.empty());
    FreeDisposedNPCs();
}

// A player or a held NPC freed after a run must not stay behind in the engine's globals: the debugger
// reads them between runs (under the sanitizer a stale one is a use after free).
TEST(NPCRun, FreedPlayersAndHeldNPCsLeaveTheEngine) {
    TFakeScriptWorld world;
    TEditorNPC& bush = Scripted(world, "this.x = 1;");
    bush.ImageHolder->ImageName = "bush.png";
    {
        TPlayer visitor;  // another player than the world's, as the editor's stand-in is
        visitor.Level = &world.Level;
        bush.RunEvent("playerenters", &visitor);
        EXPECT_EQ(ScriptPlayer, &visitor);
    }
    EXPECT_EQ(ScriptPlayer, nullptr);
    EXPECT_EQ(bush.DebuggerName(), "Bush");
    EXPECT_FALSE(bush.IsWeapon());

    // Stopped at a breakpoint, then its level's NPCs go (the editor takes over, the game ends).
    TEditorNPC& held = Scripted(world, "this.a = 1;");
    held.CompileScript();
    (*held.Commands)[0]->Breakpoint = true;
    RunNPC(world, held);
    ASSERT_TRUE(DebuggerPaused);
    ASSERT_EQ(DebuggerNPC, &held);
    world.Level.NPCs.clear();
    EXPECT_EQ(DebuggerNPC, nullptr);
    EXPECT_FALSE(DebuggerPaused);
}

TEST(NPCRun, TouchOncePerContactAndTouchedRunsFirst) {
    TFakeScriptWorld world;
    world.Player->X = 30;
    world.Player->Y = 30;
    world.Player->SetDir(2);
    TEditorNPC& first = Scripted(world, "this.order = this.order + 1; set first;", 5, 5);
    TEditorNPC& touched = Scripted(world, "if (playertouchsme) { this.t++; if (!first) this.beforeother = 1; }");
    touched.SetShownAsCharacter(true);
    touched.X = 30;
    touched.Y = 32;  // in front of the player's feet
    first.AddEvent("playerchats");
    CheckTouch(*world.Player);
    CheckTouch(*world.Player);
    EXPECT_EQ(touched.PendingEvents, std::vector<std::string>{"playertouchsme"});
    EXPECT_EQ(first.PendingEvents, (std::vector<std::string>{"playerchats", "playertouchsother"}));
    RunLevelScripts(*world.Player, true, true);
    EXPECT_EQ(This(touched, "t"), 1);
    EXPECT_EQ(This(touched, "beforeother"), 1);
    // Walking away and back touches again.
    world.Player->X = 50;
    CheckTouch(*world.Player);
    world.Player->X = 30;
    CheckTouch(*world.Player);
    EXPECT_EQ(touched.PendingEvents, std::vector<std::string>{"playertouchsme"});
}

TEST(NPCRun, ScriptWarpEndsTheFrame) {
    TFakeScriptWorld world;
    TEditorNPC& warp = Scripted(world, "setlevel2 elsewhere.orlum,10,12; this.after = 1;");
    TEditorNPC& timer = Scripted(world, "this.t = 1;");
    timer.TimeoutTicks = 1;
    warp.AddEvent("playerenters");
    RunLevelScripts(*world.Player, true, true);
    EXPECT_EQ(This(warp, "after"), 0);
    EXPECT_EQ(timer.TimeoutTicks, 1);  // the timeout pass did not run
    EXPECT_TRUE(ScriptWarpLevel.empty());
}

TEST(NPCRun, MovingOntoThePlayerTouches) {
    // Only the first visible NPC at the player's feet is touched.
    struct Case {
        const char* what;
        bool otherBefore, otherAfter, hidden, touched;
    } cases[] = {
        {"alone", false, false, false, true},
        {"another one there before it", true, false, false, false},
        {"another one there after it", false, true, false, true},
        {"hidden", false, false, true, false},
    };
    for (const Case& c : cases) {
        TFakeScriptWorld world;
        if (c.otherBefore) world.AddNPC(world.Player->X, world.Player->Y, true);
        TEditorNPC& npc = Scripted(world, "showcharacter; x = playerx; y = playery;");
        if (c.otherAfter) world.AddNPC(world.Player->X, world.Player->Y, true);
        npc.Visible = !c.hidden;
        RunNPC(world, npc);
        EXPECT_EQ(npc.PendingEvents, c.touched ? std::vector<std::string>{"playertouchsme"} : std::vector<std::string>{})
            << c.what;
    }
}
