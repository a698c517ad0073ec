// What the script debugger window shows, as plain data: the rows of a compiled script with their
// colours and fonts, the chooser's NPCs, the attribute, variable and flag rows, and the in-place update
// of a list as a short list of edits.
#pragma once
#include <string>
#include <utility>
#include <vector>

class TAdventureCommand;
class TAdventureLevel;
class TAdventureVariable;
class TEditorNPC;

enum class TDebugColor { White, Black, Green, Blue, Red };

struct TDebugPiece {
    std::string Text;
    bool Bold = false;
    TDebugColor Color = TDebugColor::Black;
};

// A row of the script view: its background, whether the breakpoint mark shows in the mark column, and
// the pieces written from the mark column on.
struct TDebugRow {
    TDebugColor Background = TDebugColor::White;
    bool Mark = false;
    std::vector<TDebugPiece> Pieces;
};
inline constexpr int DebuggerMarkWidth = 16;
inline constexpr int AssignmentCode = 200;

// `stopped`: the script is paused at this command.
TDebugRow FormatDebugRow(const TAdventureCommand& command, bool stopped);

// A name and value row of the lists.
using TDebugRowText = std::pair<std::string, std::string>;

// The NPCs the chooser lists: the level's NPCs, then the weapons' NPCs (nullptr entries are passed over).
std::vector<TEditorNPC*> DebuggableNPCs(const TAdventureLevel* level, const std::vector<TEditorNPC*>& weaponNPCs);
// The NPC that stays chosen: `current` while it is listed, else the first, else none.
TEditorNPC* KeepChosen(const std::vector<TEditorNPC*>& listed, TEditorNPC* current);
// The first listed NPC whose debugger name equals the name (letter case counts).
TEditorNPC* NPCNamed(const std::vector<TEditorNPC*>& listed, const std::string& name);

// "3" for a number; "3/{1,2,3}" for an array of three.
std::string VariableValueText(const TAdventureVariable& variable);
std::vector<TDebugRowText> AttributeRows(const TEditorNPC& npc);
std::vector<TDebugRowText> ThisVariableRows(const TEditorNPC& npc);
// The eight counts, then the level's variables. `playersCount`: as the chosen NPC sees the players.
std::vector<TDebugRowText> LevelVariableRows(const TAdventureLevel& level, int playersCount);
// The player's flags, and while a script is paused the flags of the stopped run after them.
std::vector<std::string> FlagRows(const std::vector<std::string>& playerFlags, bool paused,
                                  const std::vector<std::string>& currentFlags);

// The edits that turn the rows shown into the wanted rows without touching equal rows: first surplus
// rows are deleted from the end, then differing rows get their texts, then missing rows are appended.
struct TRowEdits {
    int DeleteFrom = -1;            // rows from this index on go; -1: none
    std::vector<int> Changed;       // indexes whose texts are set again
    int AppendFrom = -1;            // wanted rows from this index on are appended; -1: none
};
template <class Row>
TRowEdits DiffRows(const std::vector<Row>& shown, const std::vector<Row>& wanted) {
    TRowEdits e;
    if (shown.size() > wanted.size()) e.DeleteFrom = static_cast<int>(wanted.size());
    const size_t common = std::min(shown.size(), wanted.size());
    for (size_t i = 0; i < common; ++i)
        if (!(shown[i] == wanted[i])) e.Changed.push_back(static_cast<int>(i));
    if (wanted.size() > shown.size()) e.AppendFrom = static_cast<int>(shown.size());
    return e;
}
