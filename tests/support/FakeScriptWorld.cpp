/*
 * Answers the script engine's questions from plain fields that a test fills in, and keeps a text
 * record of what the engine asks the world to do. The constructor builds the tile sets, one level,
 * the local player and two others, then puts raw pointers to itself and that player into
 * process-wide state. Scripts then run against it: queries read the fields, while changes go to
 * Sent or Calls, some of them also altering the stored objects or the player's real weapon list.
 * The destructor puts limits, debugger state, flags and tile sets back, so that the next test does
 * not inherit them.
 */
#include "FakeScriptWorld.h"

#include <cmath>

#include "UArrays.h"
#include "UHelpers.h"
#include "UNPCRuntime.h"
#include "UGameFiles.h"
#include "UPlayerFlags.h"

namespace {

// An empty list gives an array of size 0, not a null pointer.
std::shared_ptr<TArray> Set(std::initializer_list<int> tiles) {
    auto a = std::make_shared<TArray>(static_cast<int>(tiles.size()), true);
    int i = 0;
    for (int t : tiles) a->SetValue(i++, t);
    return a;
}

}  // namespace

TFakeScriptWorld::TFakeScriptWorld() {
    // Tiles: 0 grass (walkable), 1 water, 2 lava, 3 chair, 4 bed, 5 wall (in no set).
    TArraySets sets;
    // Every slot first gets an array of its own without tiles, so slots not assigned below, such
    // as 2, are empty rather than null.
    for (auto& s : sets) s = Set({});
    sets[0] = Set({0, 3, 4});
    sets[1] = Set({1});
    sets[3] = Set({2});
    sets[4] = Set({3});
    sets[5] = Set({4});
    SetArraySets(sets);
    Level.Board.Fill(0);
    // Board positions are x + y * 64. Tiles 1 to 5 stand side by side in row 10 at columns 10 to
    // 14, the wall at 14 + 640 = 654; the rest is grass.
    Level.Board.SetTile(10 + 10 * 64, 1);
    Level.Board.SetTile(11 + 10 * 64, 2);
    Level.Board.SetTile(12 + 10 * 64, 3);
    Level.Board.SetTile(13 + 10 * 64, 4);
    Level.Board.SetTile(14 + 10 * 64, 5);
    auto sign = std::make_unique<TEditorSign>();
    sign->Setup(20, 21, "a sign");
    Level.Signs.push_back(std::move(sign));

    Player = std::make_unique<TPlayer>();
    // The player borrows the level. The destructor clears both pointers again before it frees the
    // player.
    Player->Level = &Level;
    Player->NeighbourLevels[4] = &Level;
    Player->X = 30;
    Player->Y = 30;
    Player->Nickname = "Hero (Guild)";
    Player->Account = "hero";
    // Alice gets id 100 at (40, 40) and Bob id 101 at (45, 40).
    for (int i = 0; i < 2; ++i) {
        auto p = std::make_unique<TServerPlayer>(100 + i);
        p->X = 40 + 5 * i;
        p->Y = 40;
        p->Nickname = i == 0 ? "Alice" : "Bob";
        Others.push_back(std::move(p));
    }
    ScriptPlayer = Player.get();
    SetScriptWorld(this);
    PlayerFlags.Clear();
    CurrentFlags.clear();
    ScriptErrorText.clear();
}

// The world and player pointers are cleared before the level's NPCs and the player are freed, so
// from then on they no longer lead to this object. Player is used here unchecked and must still
// exist.
TFakeScriptWorld::~TFakeScriptWorld() {
    Player->Weapons.clear();
    Player->HUDItems.clear();
    Player->FollowingNPCs.clear();
    FreeDisposedNPCs();
    ScriptRunLimit = 1000000;
    ScriptFrameLimit = 2000000;
    StartScriptFrame();
    DebuggerPaused = false;
    DebuggerNPC = nullptr;
    DebuggerStepMode = -1;
    DebuggerStopNextScript = false;
    ScriptWarpLevel.clear();
    RestrictedRun = false;
    SetScriptWorld(nullptr);
    ScriptPlayer = nullptr;
    PlayerFlags.Clear();
    CurrentFlags.clear();
    Level.NPCs.clear();
    Level.Variables.clear();
    Player->Level = nullptr;
    Player->NeighbourLevels[4] = nullptr;
    Player.reset();
    SetArraySets(TArraySets());
}

TEditorNPC& TFakeScriptWorld::AddNPC(double x, double y, bool character) {
    auto npc = std::make_unique<TEditorNPC>(-1);
    npc->X = x;
    npc->Y = y;
    npc->SetShownAsCharacter(character);
    npc->Level = &Level;
    // Taken before the move empties npc. The reference stays good while the NPC is in the level's
    // list, also when the list grows.
    TEditorNPC& result = *npc;
    Level.NPCs.push_back(std::move(npc));
    return result;
}

// The pointers are borrowed from Others. Offline the list is empty, although Others still holds
// both players.
std::vector<TServerPlayer*> TFakeScriptWorld::LevelPlayers() {
    std::vector<TServerPlayer*> list;
    if (IsOnline)
        for (auto& p : Others) list.push_back(p.get());
    return list;
}

// With the eleven default keys, action 10 gives "P"; -1 and 11 give an empty name.
std::string TFakeScriptWorld::ActionKeyName(int action) {
    return action >= 0 && action < int(Keys.size()) ? Keys[size_t(action)] : "";
}

int TFakeScriptWorld::EditorObjectIndex(std::string_view name) {
    for (size_t i = 0; i < EditorObjects.size(); ++i)
        if (EditorObjects[i] == name) return static_cast<int>(i);
    return -1;
}

// BareFileName is applied to the name asked for and not to the entries, so Files must hold names
// in the form that function returns.
bool TFakeScriptWorld::GameFileExists(std::string_view name) {
    for (const std::string& f : Files)
        if (f == BareFileName(name)) return true;
    return false;
}

// Looks at the names in Weapons, not at the player's own weapon list that IsWeaponNPC searches.
bool TFakeScriptWorld::HasWeapon(std::string_view name) {
    for (const std::string& w : Weapons)
        if (w == name) return true;
    return false;
}

int TFakeScriptWorld::ObjectCount(TObjectFamily family) {
    auto it = Objects.find(family);
    return it == Objects.end() ? 0 : static_cast<int>(it->second.size());
}

// A field that was not set reads as 0 and still counts as success. On a bad index or an absent
// family value is left untouched.
bool TFakeScriptWorld::ObjectValue(TObjectFamily family, int index, TObjectField field, double& value) {
    auto it = Objects.find(family);
    if (it == Objects.end() || index < 0 || size_t(index) >= it->second.size()) return false;
    const TObject& o = it->second[size_t(index)];
    if (field == TObjectField::X) value = o.X;
    else if (field == TObjectField::Y) value = o.Y;
    else value = o.Values.count(field) ? o.Values.at(field) : 0;
    return true;
}

// Each object covers a box of 2 by 2 without its far edges: one at (10, 10) is hit at x = 11.9 but
// not at 12. The lowest index wins on overlap.
int TFakeScriptWorld::FindObjectAt(TObjectFamily family, double x, double y) {
    auto it = Objects.find(family);
    if (it == Objects.end()) return -1;
    for (size_t i = 0; i < it->second.size(); ++i) {
        const TObject& o = it->second[i];
        if (x >= o.X && x < o.X + 2 && y >= o.Y && y < o.Y + 2) return static_cast<int>(i);
    }
    return -1;
}

// Measures from the baddy's centre, one unit in from its corner, edges included: a baddy at x = 10
// matches from 10 to 12, where FindObjectAt would leave out 12.
int TFakeScriptWorld::TestCompu(double x, double y) {
    auto it = Objects.find(TObjectFamily::Baddies);
    if (it == Objects.end()) return -1;
    for (size_t i = 0; i < it->second.size(); ++i) {
        const TObject& o = it->second[i];
        if (std::fabs(o.X + 1 - x) <= 1 && std::fabs(o.Y + 1 - y) <= 1) return static_cast<int>(i);
    }
    return -1;
}

// The call is recorded even when the index is out of range. X and Y go to their own members
// because ObjectValue reads them there.
void TFakeScriptWorld::SetBaddyValue(int index, TObjectField field, double value) {
    Call("setbaddy", {double(index), double(static_cast<int>(field)), value});
    auto& list = Objects[TObjectFamily::Baddies];
    if (index < 0 || size_t(index) >= list.size()) return;
    TObject& o = list[size_t(index)];
    if (field == TObjectField::X) o.X = value;
    else if (field == TObjectField::Y) o.Y = value;
    else o.Values[field] = value;
}

// The first number follows a space and later ones a comma; text comes last, or right after the
// space when there are no numbers. Empty text adds nothing, not even a separator.
void TFakeScriptWorld::Call(const std::string& name, std::initializer_list<double> numbers, const std::string& text) {
    std::string line = name;
    char sep = ' ';
    for (double n : numbers) {
        line += sep + RealToText(n);
        sep = ',';
    }
    if (!text.empty()) line += sep + text;
    Calls.push_back(line);
}

// The leading :: below reaches the game's free function, which this method's own name hides.
void TFakeScriptWorld::RemoveCollectedItems(const std::string& flag) {
    Sent.push_back("items " + flag);
    ::RemoveCollectedItems(*Player, flag);
}

bool TFakeScriptWorld::IsWeaponNPC(const TEditorNPC* npc) { return FindWeaponOfNPC(*Player, npc) != nullptr; }

std::string TFakeScriptWorld::WeaponNameOf(const TEditorNPC* npc) {
    const TAdventureWeapon* w = FindWeaponOfNPC(*Player, npc);
    return w ? w->Name : "";
}

// The id goes into the record alone; the NPC itself is handed on with its ownership.
void TFakeScriptWorld::AddWeaponNPC(const std::string& name, std::unique_ptr<TEditorNPC> npc, int npcId) {
    Call("weapon", {double(npcId)}, name);
    ::AddWeaponNPC(*Player, name, std::move(npc));
}

bool TFakeScriptWorld::FirstHead(TGameHead& head) {
    head.Image = "head2.png";
    head.Male = true;
    head.Colors = {1, 2, 3, 4, 5};
    return true;
}

// Recorded for a bad index too. Erasing moves later objects down: after removing 0, the former 1
// is 0.
void TFakeScriptWorld::RemoveObject(TObjectFamily family, int index) {
    Call("remove", {double(int(family)), double(index)});
    auto& list = Objects[family];
    if (index >= 0 && size_t(index) < list.size()) list.erase(list.begin() + index);
}
