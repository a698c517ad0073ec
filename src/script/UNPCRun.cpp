// Script runs: events, the state flags, the interpreter loop with its control codes, the limits, sleep
// and resume, restricted runs, the debugger's stops, and the command budget that keeps any script from
// freezing a frame.
#include "UNPC.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "UAdventureLevel.h"
#include "UConstArrays.h"
#include "UGameWindows.h"
#include "UHelpers.h"
#include "UNPCRuntime.h"
#include "UPlayer.h"
#include "UScriptWorld.h"
#include "UText.h"

// Cleared as each run starts; a nested run puts back the value of the run around it when it ends.
bool ColorsChanged = false;
// While this holds a name, a run that moved its NPC ends without the test for touching the player.
std::string ScriptWarpLevel;
double ScriptWarpX = 0, ScriptWarpY = 0;

int ScriptRunLimit = 1000000;
int ScriptFrameLimit = 2000000;
// Refilled by StartScriptFrame. Runs are limited by it and charged to it only while InScriptFrame
// is set.
long long FrameCommandsLeft = 2000000;
bool InScriptFrame = false;

bool DebuggerPaused = false;
TEditorNPC* DebuggerNPC = nullptr;
// The step the debugger asks for: 0 runs one command, 1 steps over a block or call, 2 runs on.
// With -1 nothing is asked and a paused script stays where it is.
int DebuggerStepMode = -1;
int DebuggerIndex = 0;
bool DebuggerStopNextScript = false;
int DebuggerPass = 0;

// Above 0 while a script is on the C++ stack. Disposed NPCs and retired command lists are then
// kept instead of freed, since the loop may still be using them.
int ScriptRunDepth = 0;

namespace {

// The test counts before it compares, so a loop body runs at most 10000 times and the test of pass
// 10001 leaves the loop.
constexpr int MaxLoopPasses = 10000;
constexpr int MaxCallStack = 10000;

// Commands the current outermost run may still execute (nested runs draw on the same count).
long long RunCommandsLeft = 0;
// The current run went over its budget: it ends as a stopped script.
bool BudgetSpent = false;

// A text of the current run was cut or refused and the log said so.
bool TextCutNoted = false;

std::vector<std::unique_ptr<TLevelNPC>> Disposed;
std::vector<std::unique_ptr<TCommandList>> RetiredCommands;

const std::array<std::pair<const char*, int>, 5> CarryObjectNames{{
    {"bush", 261}, {"sign", 267}, {"vase", 265}, {"stone", 263}, {"blackstone", 239},
}};

bool IsStepOverCode(int code) {
    return code == CodeIf || code == CodeElse || code == CodeFor || code == CodeWhile || code == CodeJump ||
           code == CodeCall;
}

bool IsRestrictedCode(int code) {
    return std::find(RestrictedRunCodes.begin(), RestrictedRunCodes.end(), code) != RestrictedRunCodes.end();
}

bool HasPending(const std::vector<std::string>& list, std::string_view name) {
    return std::any_of(list.begin(), list.end(), [&](const std::string& e) { return SameText(e, name); });
}

// The run-wide state a nested run must give back to the run around it.
struct TOuterRunState {
    // The initialisers copy the globals at construction, so the object must be made before the
    // nested run assigns any of them.
    TPlayer* Player = ScriptPlayer;
    std::vector<std::string> Flags = CurrentFlags;
    bool Stopped = ScriptStopped;
    bool Restricted = RestrictedRun;
    bool Colors = ColorsChanged;
    void Restore() {
        ScriptPlayer = Player;
        CurrentFlags = std::move(Flags);
        ScriptStopped = Stopped;
        RestrictedRun = Restricted;
        ColorsChanged = Colors;
    }
};

}  // namespace

// True only when the text was cut; a text of exactly MaxScriptText characters stays as it is.
bool CapScriptText(std::string& text) {
    if (text.size() <= MaxScriptText) return false;
    text.resize(MaxScriptText);
    NoteScriptTextCut("a text");
    return true;
}

// Logs once per outermost run, which resets TextCutNoted, so a script that cuts texts in a loop
// does not flood the log.
void NoteScriptTextCut(const char* what) {
    if (TextCutNoted) return;
    TextCutNoted = true;
    std::fprintf(stderr, "script: %s went past the memory a script may use and was cut\n", what);
}

void StartScriptFrame() { FrameCommandsLeft = std::max(0, ScriptFrameLimit); }

// Takes ownership. Outside a run the NPC is freed on return; during one it is parked, because the
// caller up the stack may be a method of this very NPC. The debugger lets go of it at once in both
// cases.
void DisposeNPC(std::unique_ptr<TLevelNPC> npc) {
    if (!npc) return;
    if (auto* e = dynamic_cast<TEditorNPC*>(npc.get()); e && DebuggerNPC == e) {
        DebuggerNPC = nullptr;
        DebuggerPaused = false;
    }
    if (ScriptRunDepth > 0) Disposed.push_back(std::move(npc));
}

// Does nothing during a run, so it has to be called between runs for the parked objects to go.
void FreeDisposedNPCs() {
    if (ScriptRunDepth > 0) return;
    // Freeing an NPC may dispose of others (its shown images never do); take the list first.
    auto list = std::move(Disposed);
    Disposed.clear();
    list.clear();
    RetiredCommands.clear();
}

// ExecuteCommands walks a raw pointer to its list, so a list replaced during a run has to outlive
// that run. With no run active it is freed on return.
void RetireCommands(std::unique_ptr<TCommandList> commands) {
    if (ScriptRunDepth > 0) RetiredCommands.push_back(std::move(commands));
}

// ---- events ----

void TEditorNPC::AddEvent(std::string_view event) {
    if (!HasPending(PendingEvents, event)) PendingEvents.emplace_back(event);
}

void TEditorNPC::TouchPlayerAfterMove(TPlayer& player) {
    TAdventureLevel* level = player.Level;
    if (!level || HasPending(PendingEvents, "playertouchsme")) return;
    // Only the first NPC at the player's feet is touched: when this one is not there at all, no other
    // needs to be asked.
    const double px = player.X + 1.5, py = player.Y + 2;
    if (!IsVisible() || !CoversPoint(px, py)) return;
    const int at = level->FindNPCAt(false, px, py);
    // The index found must be this NPC itself: another one earlier in the search may cover the
    // same point, and then it is the one at the player's feet.
    if (at >= 0 && size_t(at) < level->NPCs.size() && level->NPCs[size_t(at)].get() == this)
        SendEventToNPCs(player, "playertouchsme", at);
}

// Runs the script with this single event. RunScript empties PendingEvents, so events already
// waiting are set aside first and put back for their own run.
void TEditorNPC::RunEvent(const std::string& event, TPlayer* player) {
    std::vector<std::string> saved = std::move(PendingEvents);
    PendingEvents = {event};
    RunScript(player);
    PendingEvents = std::move(saved);
}

void TEditorNPC::AddStateFlags() {
    TPlayer* p = ScriptPlayer;
    TAdventureLevel* level = p ? p->Level : nullptr;
    if (level && ScriptWorld().ObjectCount(TObjectFamily::Baddies) == 0) CurrentFlags.emplace_back("compsdead");
    // A restricted run sees "created" every time but does not use it up, so the first full run
    // still gets it.
    if (!CreatedDone || RestrictedRun) {
        CurrentFlags.emplace_back("created");
        if (!RestrictedRun) CreatedDone = true;
    }
    if (Visible) CurrentFlags.emplace_back("visible");
    if (p && p->IsCarrying()) {
        CurrentFlags.emplace_back("carrying");
        for (const auto& [name, code] : CarryObjectNames)
            if (p->GetCarrySprite() == code) CurrentFlags.push_back(std::string("carries") + name);
        if (p->CarriedNPC()) CurrentFlags.emplace_back("carriesnpc");
    }
    // Cleared once reported, so the flag lasts for one run.
    if (!PeltWithName.empty()) {
        CurrentFlags.push_back("peltwith" + PeltWithName);
        PeltWithName.clear();
    }
    if (!p) return;
    if (p->GetWeaponsEnabled()) CurrentFlags.emplace_back("weaponsenabled");
    if (std::find(p->FollowingNPCs.begin(), p->FollowingNPCs.end(), this) != p->FollowingNPCs.end())
        CurrentFlags.emplace_back("followsplayer");
    if (IsWeapon()) CurrentFlags.emplace_back("isweapon");
    // CurrentFlags began as a copy of the pending events, so this finds the event "wasshot" and
    // adds the flags that go with it.
    if (HasPending(CurrentFlags, "wasshot")) {
        CurrentFlags.emplace_back("wasshooted");
        CurrentFlags.emplace_back(ShotByPlayer ? "shotbyplayer" : "shotbybaddy");
    }
    if (p->Riding()) CurrentFlags.emplace_back("playeronhorse");
    if (p->GetSpinAttack()) CurrentFlags.emplace_back("canspin");
    if (p->GetStatus() == StatusSwimming) CurrentFlags.emplace_back("playerswimming");
    if (p->GetStatus() == StatusHurt && p->StatusCounter > 29) CurrentFlags.emplace_back("playerhurted");
    if (!ScriptWorld().Online() || ScriptWorld().IsLeader()) CurrentFlags.emplace_back("isleader");
    CurrentFlags.emplace_back(p->VoiceFlag ? "playerismale" : "playerisfemale");
    if (!p->OffBigMap) CurrentFlags.emplace_back("isonmap");
}

// ---- a run ----

void TEditorNPC::RunScript(TPlayer* player) {
    const bool outermost = ScriptRunDepth == 0;
    std::optional<TOuterRunState> outer;
    // Must come before ScriptPlayer is assigned, or the outer run would get this run's player
    // back.
    if (!outermost) outer.emplace();
    ScriptPlayer = player;
    if (!player) {
        if (outer) outer->Restore();
        return;
    }
    ++ScriptRunDepth;
    if (outermost) {
        RunCommandsLeft = std::max(0, ScriptRunLimit);
        // The smaller limit wins: with a run limit of 1000000 and 300000 left in the frame, the
        // run gets 300000 commands.
        if (InScriptFrame) RunCommandsLeft = std::min(RunCommandsLeft, FrameCommandsLeft);
        BudgetSpent = false;
        TextCutNoted = false;
    }
    const long long budgetAtStart = RunCommandsLeft;
    const double oldX = X, oldY = Y;
    ScriptStopped = false;
    ColorsChanged = false;
    CurrentFlags = PendingEvents;
    AddStateFlags();

    // This exact text is a marker and not a program: it is never compiled, it only marks the
    // player's level.
    if (Script == "sparringzone") {
        if (player->Level) {
            player->Level->SparringZone = true;
            if (ScriptWorld().Online() && HasPending(CurrentFlags, "playerenters")) {
                player->RatingTimer = 60;
                player->RememberRespawnPoint();
            }
        }
    } else if (SyntaxCheckMode) {
        CheckScript();
    } else {
        if (!Commands) {
            CompileScript();
            // Breakpoints are kept as command indexes, so they are set again on the new command
            // objects after each compile; indexes beyond the new list are skipped.
            for (int index : Breakpoints)
                if (index >= 0 && size_t(index) < Commands->size()) (*Commands)[size_t(index)]->Breakpoint = true;
        }
        // Args[1] of a loop holds its pass count. It starts from 0 in every run, also in one that
        // resumes after a sleep.
        for (auto& c : *Commands)
            if ((c->Code == CodeFor || c->Code == CodeWhile) && c->Args[1]) c->Args[1]->Value = 0;
        int start = 0;
        // A paused script goes on at the stopped command and a sleeping one, on its timeout,
        // behind its sleep; both keep their call stack. Any other run starts at command 0 in
        // "main" with an empty stack.
        if (DebuggerPaused && DebuggerNPC == this) {
            start = DebuggerIndex;
        } else if (HasPending(PendingEvents, "timeout") && ResumeIndex >= 0) {
            start = ResumeIndex;
            ResumeIndex = -1;
        } else {
            CurrentFunction = "main";
            CallStack.Clear();
        }
        TCommandList* list = Commands.get();
        ExecuteCommands(list, start, static_cast<int>(list->size()));
    }
    // A paused run keeps its events, so that its continuation builds its flags from the same ones.
    if (!(DebuggerPaused && DebuggerNPC == this)) PendingEvents.clear();

    // A nested run that spends the budget leaves the count at 0, so the outer run stops at its
    // next command and the log gets one line, from the outermost run.
    if (BudgetSpent && outermost) {
        std::fprintf(stderr, "script of NPC at %s,%s ran too long and was stopped\n", RealToText(X).c_str(),
                     RealToText(Y).c_str());
        ResumeIndex = -1;
    }
    // Nested runs draw on the same count, so charging only the outermost covers them too: from
    // 300000 down to 299000 takes 1000 off the frame.
    if (outermost && InScriptFrame)
        FrameCommandsLeft = std::max(0LL, FrameCommandsLeft - (budgetAtStart - RunCommandsLeft));

    if (!Destroyed && !RestrictedRun && ScriptWarpLevel.empty() && (X != oldX || Y != oldY))
        TouchPlayerAfterMove(*player);
    // Lowered only after the touch test, so an NPC disposed of there is still parked and not freed
    // under this method.
    --ScriptRunDepth;
    if (outer) outer->Restore();
}

void TEditorNPC::ExecuteCommands(TCommandList* list, int start, int end) {
    if (!list) return;
    bool stepPending = false;
    int i = std::max(start, 0);
    while (i < std::min(end, static_cast<int>(list->size()))) {
        TAdventureCommand& c = *(*list)[size_t(i)];
        // The single step is done: stop in front of the next command, before it runs, and stay
        // paused there.
        if (stepPending) {
            c.StopOnce = false;
            DebuggerIndex = i;
            GameWindows().DebuggerStepped();
            return;
        }
        if (DebuggerPaused && DebuggerNPC == this) {
            // Taken and reset at once, so that one request makes one step.
            const int mode = DebuggerStepMode;
            DebuggerStepMode = -1;
            if (mode == 0) {
                stepPending = true;
            } else if (mode == 1) {
                if (IsStepOverCode(c.Code)) {
                    // A call comes back to the command behind it, the other codes go on at their
                    // target. A one-time stop is put there and the script runs freely up to it.
                    const int back = c.Code == CodeCall ? i + 1 : c.Target;
                    if (back >= 0 && size_t(back) < list->size()) {
                        TAdventureCommand& r = *(*list)[size_t(back)];
                        r.StopOnce = !r.Breakpoint;
                    }
                    DebuggerPaused = false;
                    GameWindows().DebuggerStepped();
                } else {
                    stepPending = true;
                }
            } else if (mode == 2) {
                DebuggerPaused = false;
                GameWindows().DebuggerStepped();
            } else {
                DebuggerStepMode = mode;
                return;
            }
        } else if (c.Breakpoint || c.StopOnce || (i == 0 && DebuggerStopNextScript)) {
            // The pause test comes first, so on resuming, this same breakpoint does not stop the
            // script again. The index is stored before it advances, so the command has not run
            // yet.
            c.StopOnce = false;
            DebuggerStopNextScript = false;
            DebuggerPaused = true;
            DebuggerNPC = this;
            DebuggerStepMode = -1;
            DebuggerIndex = i;
            GameWindows().DebuggerStopped();
            return;
        }
        // Advanced before the command runs: jumps simply overwrite it, while calls and sleep store
        // it as the place to come back to.
        ++i;
        if (RestrictedRun && !IsRestrictedCode(c.Code)) continue;
        // With 3 commands left, three run and the fourth is refused. Commands skipped in a
        // restricted run cost nothing.
        if (--RunCommandsLeft < 0) {
            RunCommandsLeft = 0;
            BudgetSpent = true;
            ScriptStopped = true;
        } else {
            ExecuteCommand(c, i, *list);
        }
        if (ScriptStopped) {
            if (DebuggerPaused && DebuggerNPC == this) {
                DebuggerPaused = false;
                GameWindows().DebuggerStepped();
            }
            return;
        }
    }
    // The step ran past the last command, so there is nothing left to stop at and the pause ends.
    if (stepPending) {
        DebuggerPaused = false;
        GameWindows().DebuggerStepped();
    }
}

// The control codes; every other code is a command of its family.
void TEditorNPC::ExecuteCommand(const TAdventureCommand& c, int& i, TCommandList& list) {
    const int count = static_cast<int>(list.size());
    auto loopAt = [&](int index) -> TAdventureCommand* {
        if (index < 0 || index >= count) return nullptr;
        TAdventureCommand* loop = list[size_t(index)].get();
        return loop->Code == CodeFor || loop->Code == CodeWhile ? loop : nullptr;
    };
    switch (c.Code) {
    case CodeIf:
        if (EvaluateOperation(c.Args[0].get()) == 0) i = c.Target;
        return;
    case CodeFor:
    case CodeWhile: {
        // In a restricted run the test counts as failed without being evaluated, so loop bodies
        // are skipped.
        const double test = RestrictedRun ? 0 : EvaluateOperation(c.Args[0].get());
        double passes = 0;
        if (c.Args[1]) passes = c.Args[1]->Value += 1;
        if (test == 0 || passes > MaxLoopPasses) i = c.Target;
        return;
    }
    case CodeJump:
        i = c.Target;
        return;
    case CodeBreak:
    case CodeContinue: {
        // The target of break and continue is the loop command itself, which knows its exit and
        // its continue position. If no loop stands there, the script stops.
        TAdventureCommand* loop = loopAt(c.Target);
        if (!loop) {
            ScriptStopped = true;
            return;
        }
        i = c.Code == CodeBreak ? loop->Target : loop->ContinueIndex;
        return;
    }
    case CodeCall:
        // A call without a target, or with 10000 calls already open, is passed over and the script
        // goes on behind it.
        if (c.Target < 0 || CallStack.Count() > MaxCallStack - 1) return;
        CallStack.Add(CurrentFunction, i);
        CurrentFunction = c.Arg1;
        i = c.Target;
        return;
    case CodeReturn:
    case CodeFunctionEnd:
        // With no call open, a return ends the whole run.
        if (CallStack.Count() == 0) {
            ScriptStopped = true;
            return;
        }
        CurrentFunction = CallStack.Names.back();
        i = CallStack.Positions.back();
        CallStack.Delete(CallStack.Count() - 1);
        return;
    case 67: {  // sleep
        const double t = std::max(0.0, Arg(c, 0));
        // Twenty ticks to a unit: sleep 0.5 gives 10 ticks, while 0.04 gives 0.8, floored to 0,
        // and the script goes on without a pause. The cap keeps the value inside an int.
        TimeoutTicks = FloorCoord(std::min(t * 20, 1e9));
        if (TimeoutTicks != 0) {
            // The index is already behind the sleep. TimeoutTick counts down and runs the
            // "timeout" event, which makes RunScript start from here.
            ResumeIndex = i;
            ScriptStopped = true;
            if (DebuggerPaused && DebuggerNPC == this && i < count) {
                TAdventureCommand& r = *list[size_t(i)];
                r.StopOnce = !r.Breakpoint;
            }
        } else {
            ShowTimer = false;
        }
        return;
    }
    case CodeAssignment:
        // A restricted run may assign only to targets of these two kinds; other assignments are
        // dropped before their value is evaluated.
        if (RestrictedRun && !(c.Args[0] && (c.Args[0]->Kind == 756 || c.Args[0]->Kind == 757))) return;
        ExecuteAssignment(c);
        return;
    case CodeElse:
    case CodeFunction:
    case CodeElseEnd:
    case CodeIfEnd:
        return;
    default:
        ExecuteFamilyCommand(c);
    }
}
