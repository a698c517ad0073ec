// The running level: its board, what its file brought, the objects play puts on it and the players
// standing in it; the hit tests by which players, objects and scripts ask what lies at a point; the
// board-change record; and the web-level cache of a server's levels.
#pragma once
#include "UBoardModify.h"
#include "UComputer.h"
#include "ULevelModel.h"
#include "ULevelObjects.h"

#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TArray;
class TNPCPointIndex;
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

class TAdventureLevel : public TImageHolder {
public:
    explicit TAdventureLevel(std::string fileName = "");
    ~TAdventureLevel() override;
    TAdventureLevel(const TAdventureLevel&) = delete;
    TAdventureLevel& operator=(const TAdventureLevel&) = delete;

    std::string FileName;
    std::string Stamp;  // 5 characters when known
    // When the level was made or last found by name (a count of such moments): the least recently
    // used levels are let go first.
    uint64_t LastUse = 0;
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
    // until that step frees them, because the one dying may still be at work. At most MaxLevelObjects,
    // like the living: BuryBaddy frees the one that died first when a new one would pass that.
    std::deque<std::unique_ptr<TComputer>> DeadBaddies;
    void BuryBaddy(std::unique_ptr<TComputer> baddy);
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
    // The level came among the 3 x 3 levels around the local player: its NPCs, its enemies and its
    // horses take their pictures again. Or it left them: they let their pictures go.
    void LoadImages() override;
    void ReleaseImages() override;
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
    // While a TNPCStepIndex lives, FindNPCAt of its kind without `except` asks it.
    const TNPCPointIndex* StepIndex = nullptr;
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

// What FindNPCAt answers, for many points in a row (the explosions and shots of a frame): the NPCs
// that can be found, the boxes outside which they cover nothing and the pictures that decide inside
// are taken once, sorted into a coarse grid over the board, and a point asks only the NPCs of its cell,
// in the list's order, so that the first one covering it still wins. Valid only while no NPC of the
// level moves, shows, hides or changes its picture, and none is removed; NPCs added meanwhile are
// asked after the indexed ones, as FindNPCAt would.
class TNPCPointIndex {
public:
    TNPCPointIndex(const TAdventureLevel& level, bool blocking);
    int Find(double x, double y) const;
    bool Blocking() const { return FBlocking; }

private:
    // Cells of CellTiles x CellTiles tiles; the board is GridSide cells wide.
    static constexpr int CellTiles = 4;
    static constexpr int GridSide = BoardSize / CellTiles;
    struct TEntry {
        // With a picture, CoversPoint's answer is the picture's (no need to ask the NPC, nor its box).
        TCoverPicture Picture;
        bool HasPicture;
        bool Always;  // no box: every point is asked
        double Left, Top, Right, Bottom;
        const TLevelNPC* NPC;
        int Index;

        bool Covers(double x, double y) const {
            if (HasPicture) return Picture.Covers(x, y);
            if (!Always && !(x >= Left && x <= Right && y >= Top && y <= Bottom)) return false;
            return NPC->CoversPoint(x, y);
        }
    };

    const TAdventureLevel& FLevel;
    bool FBlocking;
    size_t FCount;                 // NPCs of the level when taken
    std::vector<TEntry> FEntries;  // in the list's order
    // Cell c holds FCellEntries[FCellStart[c] .. FCellStart[c + 1]), positions in FEntries, ascending.
    std::vector<int> FCellStart, FCellEntries;
};

// One index for a step of the frame in which no NPC of the level moves, shows, hides or changes its
// picture (one may only be added): while it lives, the level's FindNPCAt of its kind asks it, also when
// the step asks through the player (its blocking tests).
class TNPCStepIndex {
public:
    TNPCStepIndex(TAdventureLevel& level, bool blocking);
    ~TNPCStepIndex();
    TNPCStepIndex(const TNPCStepIndex&) = delete;
    TNPCStepIndex& operator=(const TNPCStepIndex&) = delete;

private:
    TAdventureLevel& FLevel;
    TNPCPointIndex FIndex;
    const TNPCPointIndex* FPrevious;
};

// Two level names belong to one group: their lower-case bare names agree up to and including their
// last "§" or "$" (names without either sign form one group).
bool SameLevelGroup(std::string_view name1, std::string_view name2);

// The levels loaded while online; FindLoadedLevel finds one by its bare, lower-case file name and marks
// it as used. Online, at most MaxOnlineLevels are kept besides the player's neighbourhood: past that
// the least recently used are let go (the player's LetGoOfFarLevels), and a level let go comes back
// from the web-level cache when it is needed again. So the list stays short, and a walk finds a name.
inline constexpr size_t MaxOnlineLevels = 32;
extern std::vector<std::shared_ptr<TAdventureLevel>> OnlineLevels;
TAdventureLevel* FindLoadedLevel(std::string_view fileName);

// The cache file of a level of a server: ProgramFolder() + "weblevels/" + server folder + "/" + name
// + "-" + port + ".code", the address and the name each made one safe path component.
std::string WebLevelFileName(const TWebLevelServer& server, std::string_view bareLevelName, bool withPort = true);
// One path component for a text: bytes other than letters, digits, ".", "_" and "-" become "%xx",
// and so do the dots of "." and ".."; an empty text becomes "%".
std::string SafePathComponent(std::string_view text);
