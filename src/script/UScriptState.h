// The state of the script engine's compiler, of the run in progress and of the debugger: one at a
// time, on the game's thread.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "UConstArrays.h"
#include "UScriptCode.h"

class TEditorNPC;
class TLevelNPC;

// ---- state of the compiler and of a run (one at a time, on the game's thread) ----

// The error record of the last compile: text, 1-based position in the preprocessed script, length.
extern std::string ScriptErrorText;
extern int ScriptErrorPos, ScriptErrorLen;
// Set for a whole compile of a script into commands.
extern bool SyntaxCheckMode;
extern int CompileDepth;
extern bool LastWasIf;
// Script functions: name and first command (compile) or text position (check). Calls seen in check mode.
extern TStringPosList FunctionStarts, FunctionCalls;
// A command ends the run after itself; a run that only gives an NPC its look.
extern bool ScriptStopped;
extern bool RestrictedRun;
// Events and state words of the current run; flag tests look here besides the player's flags.
extern std::vector<std::string> CurrentFlags;
// The local player of the current run or evaluation, ScriptPlayer, is declared with the player
// (UPlayer.h), which leaves it empty when it is freed; its level is the one scripts read.
TAdventureLevel* ScriptLevel();
// A command changed the player's colours in this run (the player's property sync reads it).
extern bool ColorsChanged;
// A level change asked by a script; the player's script runner carries it out and clears it.
extern std::string ScriptWarpLevel;
extern double ScriptWarpX, ScriptWarpY;

// Which part of the engine runs a command: the interpreter loop (control statements) or one family
// of commands; ten commands compile with their arguments and do nothing when run.
enum class TCommandFamily { Control, NPCState, Player, Flags, Appearance, LevelObjects, SoundsAndMaps, NoEffect };
TCommandFamily CommandFamily(TCommandCode code);

// The debugger's hold on a script: paused at DebuggerIndex of DebuggerNPC's commands; the step mode
// chosen in its window (0 next, 1 next not recursive, 2 run, -1 nothing chosen); a stop at the first
// command of the next script; the pass (0 events, 1 timeouts) in which the stop happened.
extern bool DebuggerPaused;
extern TEditorNPC* DebuggerNPC;
extern int DebuggerStepMode;
extern int DebuggerIndex;
extern bool DebuggerStopNextScript;
extern int DebuggerPass;

// Runs in progress (nested runs count too). NPCs and weapon entries that go away meanwhile are kept
// here until the outermost run has ended, so that no run touches a freed NPC.
extern int ScriptRunDepth;
void DisposeNPC(std::unique_ptr<TLevelNPC> npc);
void FreeDisposedNPCs();
// A compiled script that is replaced while a run may walk it is freed after the outermost run.
void RetireCommands(std::unique_ptr<TCommandList> commands);

// Records the first error of a compile (later ones are dropped until the record is cleared).
void RecordScriptError(std::string text, int pos, int len);
inline bool ScriptErrorRecorded() { return !ScriptErrorText.empty(); }

// Check mode: records the first syntax error of an expression at its text position.
void CheckExpression(std::string_view text, int pos);
