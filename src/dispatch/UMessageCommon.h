// What the families of server and peer messages share: the level being described, the names and texts
// a server sends, and the ownership of online NPCs as they come, move and go.
#pragma once
#include <deque>
#include <string>
#include <string_view>
#include <vector>

class TAdventureLevel;
class TEditorNPC;
class TLevelNPC;
class TPlayer;
class TServerPlayer;

inline constexpr int BoardCells = 64;
inline constexpr int MaxTile = 4095;
inline constexpr int FileTimeBytes = 5;

inline bool InBoard(int x, int y) { return x >= 0 && x < BoardCells && y >= 0 && y < BoardCells; }

// The level the server is describing, nullptr while none.
TAdventureLevel* Receiving();

// The first name of a request queue, taken out of it (empty when the queue is).
std::string_view PopFrontName(std::deque<std::string>& names, std::string& out);

// "§" separates the lines of server texts.
std::string StoredToLines(std::string_view text);

// A file name from the server with ".gif" when it is a bare name without extension; whether it may be
// kept is the received-file rule's to say, so nothing is cut off first.
std::string ReceivedFileName(std::string_view name);

// An NPC that goes away leaves the script engine's lists (the run list, the debugger, the player's
// collected and following NPCs) and every online holder before it is freed.
void ForgetServerNPC(TServerPlayer* npc);

// Moves a server NPC from whatever holds it (a loaded level, or no level) into `level`, or into no level
// for nullptr. It leaves the level being played with its script runs; it joins another level (or none)
// through TEditorNPC::SetLevel, which drops the code compiled for the old level; it joins the level
// being played with the script runs and hears "playerenters". Nothing when it is already there.
void MoveServerNPC(TEditorNPC& npc, TAdventureLevel* level);

bool LevelHolds(const TAdventureLevel* level, const TLevelNPC* npc);

// The NPC of a level's list with that id.
TEditorNPC* LevelNPCWithId(const TAdventureLevel* level, int npcId);

// The local player while it stands in a level: the actions of others happen there.
TPlayer* PlayerInLevel();

int OwnerId(TServerPlayer* sender, bool owned);
