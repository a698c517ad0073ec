// The running level: its board, what its file brought, the objects play puts on it and the players
// standing in it; the hit tests by which players, objects and scripts ask what lies at a point; the
// board-change record; and the web-level cache of a server's levels.
#pragma once
#include "UBoardModify.h"
#include "UComputer.h"
#include "ULevelModel.h"
#include "ULevelObjects.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TArray;
class TObjectHost;
class TServerPlayer;

// A level variable of the scripts; the script engine's variable class derives from it.
class TLevelVariable {
public:
    virtual ~TLevelVariable() = default;
};

// The server a web-level cache file belongs to (the current connection's address and port).
struct TWebLevelServer {
    std::string Address;
    int Port = 0;
};


inline constexpr int NewLevelTile = 632;
// Every object list of a level (explosions, laid items, bombs, shots, thrown objects, leaps, horses,
// balls, enemies) holds at most this many, so that no flood of objects can stall a frame.
inline constexpr int MaxLevelObjects = 1024;

// Appends an object to a level list unless the list is full; returns it, or nullptr (then it is freed).
template <class T>
T* AddLevelObject(std::vector<std::unique_ptr<T>>& list, std::unique_ptr<T> object) {
    if (!object || list.size() >= static_cast<size_t>(MaxLevelObjects)) return nullptr;
    list.push_back(std::move(object));
    return list.back().get();
}
// The water cycle of animated tiles.
inline constexpr int AnimatedTileCycle[4] = {16, 2101, 2102, 2103};
// The tile that follows in the water cycle (16 -> 2101 -> 2102 -> 2103 -> 16), or the tile itself.
int NextAnimatedTile(int tile);

class TAdventureLevel {
public:
    explicit TAdventureLevel(std::string fileName = "");
    ~TAdventureLevel();
    TAdventureLevel(const TAdventureLevel&) = delete;
    TAdventureLevel& operator=(const TAdventureLevel&) = delete;

    std::string FileName;
    std::string Stamp;  // 5 characters when known
    bool FromCache = false;
    bool SparringZone = false;
    TBoard Board;

    std::vector<std::unique_ptr<TEditorLink>> Links;
    std::vector<std::unique_ptr<TLevelNPC>> NPCs;
    std::vector<std::unique_ptr<TEditorSign>> Signs;
    std::vector<int> AnimatedTiles;  // board indexes
    std::vector<std::unique_ptr<TLevelVariable>> Variables;
    std::vector<std::unique_ptr<TComputer>> Baddies;
    // Baddies that died since the enemies' last step: out of `Baddies` (no lookup finds them), kept
    // until that step frees them, because the one dying may still be at work.
    std::vector<std::unique_ptr<TComputer>> DeadBaddies;
    std::vector<std::unique_ptr<TEditorChest>> Chests;
    std::vector<std::unique_ptr<TAdventureBall>> Balls;
    std::vector<std::unique_ptr<TAdventureHorse>> Horses;
    std::vector<TServerPlayer*> Players;  // not owned
    std::vector<std::unique_ptr<TAdventureLeap>> Leaps;
    std::vector<std::unique_ptr<TAdventureExtra>> Extras;
    std::vector<std::unique_ptr<TAdventureCarry>> Carried;
    std::vector<std::unique_ptr<TAdventureFlying>> Flying;
    std::vector<std::unique_ptr<TAdventureBomb>> Bombs;
    std::vector<std::unique_ptr<TAdventureExplosion>> Explosions;
    // Ids of the baddies; scripts that add baddies continue the count.
    int NextBaddyId = 0;

    // Frees the level's contents (players are only forgotten), the moving objects included.
    void Clear();
    // Frees the moving objects; an NPC still in flight goes back into the NPC list first, so that the
    // level frees it once.
    void FreeMovingObjects();

    // A level file of any version; a text level goes to LoadNW. Adds to what the level holds. The host
    // is the local player that makes its baddies face it (nullptr: they face down).
    TLevelReadResult LoadFromStream(std::string_view data, const TObjectHost* host = nullptr);
    TLevelReadResult LoadNW(std::string_view data);
    // The k-th water tile 16 of the board (k from 0) starts at phase k mod 4 of the cycle.
    void InitAnimatedTiles();
    // Advances every animated tile one step of the cycle.
    void AdvanceAnimatedTiles();

    // Web-level cache: LoadWebLevel fills a fresh level from its cache file and leaves a 5-character
    // Stamp when it did; a bad file is deleted. SaveWebLevel writes nothing unless the stamp has 5
    // characters. Both work under ProgramFolder() + "weblevels/".
    void LoadWebLevel(const TWebLevelServer& server);
    bool SaveWebLevel(const TWebLevelServer& server, std::string_view stamp);

    // Hit tests: the index in the list, or -1. `except` is passed over (an NPC its own throw meets).
    int FindNPCAt(bool blocking, double x, double y, const TLevelNPC* except = nullptr) const;
    int FindHorseAt(double x, double y) const;
    int FindBallAt(int direction, double x, double y) const;
    int FindChestAt(double x, double y) const;
    int FindBombAt(double x, double y) const;
    int FindExtraAt(double x, double y) const;
    int FindExplosionAt(double x, double y) const;
    int FindSignAt(double x, double y) const;
    // -1 outside the board or for a tile without ground overlay, else 0..3.
    int GroundTypeAt(double x, double y) const;
    bool IsWaterAt(double x, double y) const;
    bool IsLavaAt(double x, double y) const;
    void RemoveHorsesAt(double x, double y);
    // The baddy of that id, or nullptr (dead ones included until the frame frees them).
    TComputer* FindBaddy(int id) const;
    // The baddies that are not dead.
    int LivingBaddies() const;

    // Writes a rectangle of tiles (index column + width * row) into the board; cells off the board are
    // skipped.
    void ApplyBoardModify(const TBoardModify& change);
};

// What FindNPCAt answers, for many points in a row (the explosions of a frame): the NPCs that can
// be found and the boxes outside which they cover nothing are taken once, and only NPCs whose box
// holds the point are asked about it. Valid only while no NPC of the level moves, shows, hides,
// changes its picture or is added or removed.
class TNPCPointIndex {
public:
    TNPCPointIndex(const TAdventureLevel& level, bool blocking);
    int Find(double x, double y) const;

private:
    struct TEntry {
        double Left, Top, Right, Bottom;
        bool Always;  // no box: every point is asked
        const TLevelNPC* NPC;
        int Index;
    };
    std::vector<TEntry> FEntries;
};

// Two level names belong to one group: their lower-case bare names agree up to and including their
// last "§" or "$" (names without either sign form one group).
bool SameLevelGroup(std::string_view name1, std::string_view name2);

// The levels loaded while online; FindLoadedLevel finds one by its bare, lower-case file name.
extern std::vector<std::shared_ptr<TAdventureLevel>> OnlineLevels;
TAdventureLevel* FindLoadedLevel(std::string_view fileName);

// The cache file of a level of a server: ProgramFolder() + "weblevels/" + server folder + "/" + name
// + "-" + port + ".code", the address and the name each made one safe path component.
std::string WebLevelFileName(const TWebLevelServer& server, std::string_view bareLevelName, bool withPort = true);
// One path component for a text: bytes other than letters, digits, ".", "_" and "-" become "%xx",
// and so do the dots of "." and ".."; an empty text becomes "%".
std::string SafePathComponent(std::string_view text);
