// The local player and the scripted NPCs of its level: events to them, touching them, the frame's
// script runs with their run list, and the upkeep of every list that holds an NPC when NPCs come, leave
// or go away for good.
#pragma once
#include <memory>
#include <string>
#include <string_view>

class TAdventureLevel;
class TEditorNPC;
class TLevelNPC;
class TPlayer;

// The NPC of a level file entry: visible, its image loaded by name, its script set.
std::unique_ptr<TEditorNPC> MakeScriptedNPC(double x, double y, const std::string& image, const std::string& script);

// The event to the NPCs of the player's level in list order, the one at `touched` first
// ("playertouchsme" becomes "playertouchsother" for the others).
void SendEventToNPCs(TPlayer& player, const std::string& event, int touched = -1);
// Queues the event for one NPC; nothing for nullptr.
void SendEventToNPC(TLevelNPC* npc, std::string_view event);
// After a step: the NPC in front of the player is touched, once per contact.
void CheckTouch(TPlayer& player);
// Once a frame (and on entering a level with both off): pass 0 runs the NPCs with events, the touched
// one first; pass 1 counts the timeouts.
void RunLevelScripts(TPlayer& player, bool levelTimeouts, bool weaponTimeouts);

// The NPC leaves the player's current level, the run list and the debugger's selection; the caller
// receives it. (An NPC joins the level through TPlayer::PutNPCIntoLevel.)
std::unique_ptr<TLevelNPC> RemoveNPCFromLevel(TPlayer& player, TEditorNPC* npc);
// The NPC goes away: it leaves every list that holds it and is freed once no run is in progress.
void ForgetNPC(TPlayer& player, TEditorNPC* npc);
// The same, but the caller receives the NPC (nullptr when no list owned it).
std::unique_ptr<TLevelNPC> DetachNPC(TPlayer& player, TEditorNPC* npc);

// A copy for collected items and the editor's clipboard: image, part, script; a character copy takes
// its look from a restricted "playerenters" run when `restrictedLook` is set.
std::unique_ptr<TEditorNPC> CloneNPC(const TEditorNPC& source, TPlayer* player, bool restrictedLook);

// The compiled scripts of the following NPCs are dropped when the player changes levels.
void DropCompiledScripts(TPlayer& player);
// The collected items put there under this flag go away (letter case counts).
void RemoveCollectedItems(TPlayer& player, const std::string& flag);
// toweapons: the NPC becomes the weapon of that name, in the place of one of the same name (whose NPC
// is freed after the run) or at the end, and is selected.
void AddWeaponNPC(TPlayer& player, const std::string& name, std::unique_ptr<TEditorNPC> npc);
