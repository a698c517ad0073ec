// The players and NPCs of the online game, and how the game forgets them when the connection ends.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class TAdventureLevel;
class TLevelNPC;
class TServerPlayer;
struct TWebLevelServer;

// Every other online player known since the login; owned here and freed by ForgetOnlineGame.
extern std::vector<std::unique_ptr<TServerPlayer>> OtherPlayers;
// The other players standing in the local player's current level (a view of OtherPlayers, not owned).
extern std::vector<TServerPlayer*> LevelPlayers;
// The server's global NPCs (ids of 1000 and more), found here by id without a walk, but not owned: an
// NPC belongs to the level that lists it, to the carrying list while a player carries it (UCarriedNPCs),
// to a throw in flight, or, while it is in none of them, to DetachedNPCs. A freed NPC leaves this index
// itself. An NPC keeps the id it was made with.
class TServerNPCList {
public:
    // Lists an NPC whose id is not listed yet (another of the same id is not listed).
    void push_back(TServerPlayer* npc);
    // Leaving moves the last NPC into the freed place.
    void Remove(const TServerPlayer* npc);
    TServerPlayer* Find(int npcId) const;
    bool Contains(const TServerPlayer* npc) const;
    size_t size() const { return FItems.size(); }
    bool empty() const { return FItems.empty(); }
    std::vector<TServerPlayer*>::const_iterator begin() const { return FItems.begin(); }
    std::vector<TServerPlayer*>::const_iterator end() const { return FItems.end(); }
    void clear();

private:
    std::vector<TServerPlayer*> FItems;
    std::vector<int> FIds;                   // the id each was listed by, in FItems' order
    std::unordered_map<int, size_t> FSlots;  // id -> place in FItems
};
extern TServerNPCList ServerNPCs;
extern std::vector<std::unique_ptr<TLevelNPC>> DetachedNPCs;
// At most this many server NPCs are kept; further new ids are ignored.
inline constexpr size_t MaxServerNPCs = 10000;

// The connected server as the web-level cache names it.
TWebLevelServer CurrentWebServer();

// The other player of that id, or nullptr.
TServerPlayer* FindOtherPlayer(int playerId);
// The server NPC of that id, or nullptr.
TServerPlayer* FindServerNPC(int npcId);

// Takes an NPC out of whatever holds it: a loaded level's list or DetachedNPCs (nullptr when none does).
std::unique_ptr<TLevelNPC> TakeNPC(const TLevelNPC* npc);
// Puts an NPC into a level's list (DetachedNPCs for nullptr); its level follows.
void PutNPC(std::unique_ptr<TLevelNPC> npc, TAdventureLevel* level);
// An NPC that goes away: it leaves ServerNPCs, every level list, every throw, every carrier and the
// local player's following NPCs, and is freed.
void ForgetNPC(const TLevelNPC* npc);

// The player under an NPC's level-side face, nullptr for NPCs that are only records.
TServerPlayer* NPCPlayer(TLevelNPC* npc);
TLevelNPC* PlayerNPC(TServerPlayer* player);

// After another player's position or sprite changed: its sword may hit the local player.
void CheckSwordHit(TServerPlayer& other);
// A player left: it is taken out of the level's view and freed (which takes it out of its level).
void RemoveOtherPlayer(int playerId);

// A level of OnlineLevels is freed while the game goes on: the server's NPCs in it move to DetachedNPCs
// (the server puts them back when it describes the level again), its other NPCs stop being carried or
// followed, and the players in it, and every weapon or item NPC that names it, are left without a level.
void LetGoOfOnlineLevel(TAdventureLevel* level);

// The game's side of the end of the online state: the views go first, then the players and NPCs they
// pointed to; the local player lets go of its levels, flags and last sent properties before the levels
// loaded online are freed.
void ForgetOnlineGame();
