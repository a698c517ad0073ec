// The script layer's limits: how long an array, a text, a compile's nesting, a run and a frame's runs
// may get, how many NPCs a level script plants, and the bounds of what a server or a script gives the
// NPCs (their scripts, shown images and collected items), so that no script and no server fills the
// memory or holds the frame.
#pragma once
#include <cstddef>
#include <string>

#include "UPlayerFlags.h"

inline constexpr int MaxArrayLength = 10000;
// A level file's script that plants NPCs in a loop stops planting at this many NPCs in the level, so it
// cannot fill the memory.
inline constexpr size_t MaxLevelNPCs = 10000;

// How many commands one run may execute, and all runs of one frame together; past either a run ends as
// a stopped script, so a looping or recursing script cannot freeze the game. Settings of the client.
extern int ScriptRunLimit;
extern int ScriptFrameLimit;
// Memory: no text a script builds (an expanded text, a message, a string variable's value) holds more
// than MaxScriptText bytes, and the player's flags and string variables together stay within the flag
// list's MaxFlagBytes (UPlayerFlags.h); what would go past is cut or refused, with one line on the log
// per run.
inline constexpr size_t MaxScriptText = 65536;
// A script the server gives an NPC holds at most MaxServerScript bytes (no level's NPC needs more), and
// the scripts the server gave all NPCs together at most MaxServerScriptBytes; a script past either is
// not taken, and the NPC is left without one.
inline constexpr size_t MaxServerScript = MaxScriptText;
inline constexpr size_t MaxServerScriptBytes = size_t(16) << 20;
// A text evaluated as an expression is compiled once per NPC and kept, unless it is longer than
// MaxTextExpressionLength or the NPC keeps MaxTextExpressions already; no text is kept while the kept
// trees of all NPCs together hold MaxKeptExpressionNodes nodes (a level of many NPCs must not fill the
// memory with them). Those texts are compiled each time they are evaluated.
inline constexpr size_t MaxTextExpressionLength = 256;
inline constexpr size_t MaxTextExpressions = 16;
inline constexpr size_t MaxKeptExpressionNodes = 50000;
// Cuts a text to MaxScriptText; true when it was cut.
bool CapScriptText(std::string& text);
// Logs, once per run, that a script's text was cut or refused.
void NoteScriptTextCut(const char* what);

// What the current frame has left of ScriptFrameLimit (RunLevelScripts starts a new frame).
extern long long FrameCommandsLeft;
void StartScriptFrame();
// Set while RunLevelScripts runs the frame's scripts. A run outside a frame (the editor's look of an
// NPC) has only its own limit and leaves the frame's count alone, which no frame renews in editor mode.
extern bool InScriptFrame;

// Nesting of compiling, checking, text functions and code expansion together. Past the limit an
// expression part is the constant 0 and an expansion is empty, and the compilers record "Wrong value".
inline constexpr int MaxScriptNesting = 200;
class TNestingGuard {
public:
    // The nesting now, and the deepest it went since the peak was last set (a compile kept for reuse
    // must not have been cut by the limit, and must fit under it again where it is reused).
    static int Depth();
    static int Peak();
    static void SetPeak(int peak);

    TNestingGuard();
    ~TNestingGuard();
    TNestingGuard(const TNestingGuard&) = delete;
    TNestingGuard& operator=(const TNestingGuard&) = delete;
    bool TooDeep() const { return FTooDeep; }

private:
    bool FTooDeep;
};
