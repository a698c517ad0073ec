// The running level: its board, what its file brought, the objects play puts on it and the players
// standing in it; the hit tests by which players, objects and scripts ask what lies at a point; the
// board-change record; and the web-level cache of a server's levels.
#pragma once
#include "ULevelModel.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TArray;
class TPlayer;
class TServerPlayer;

// What the running level asks of the objects play puts on it (items, leaps, bombs, explosions, balls,
// shots, thrown objects, horses); their classes implement it.
class TLevelObject {
public:
    virtual ~TLevelObject() = default;
    virtual double ObjectX() const = 0;
    virtual double ObjectY() const = 0;
    // Whether hit tests find it now: a bomb lying on the ground, an item whose low flag is clear, a ball
    // at rest. Others always.
    virtual bool HitTestable() const { return true; }
    // Horses: whether the decoded image exists, the direction (sprite 335 + direction) and whether the
    // image is opaque at a pixel of the sprites' image.
    virtual bool HasPicture() const { return false; }
    virtual int Direction() const { return 0; }
    virtual bool IsOpaqueAt(int px, int py) const { return false; }
};

// A baddy of the running level; the enemy class derives from it.
class TLevelBaddy {
public:
    virtual ~TLevelBaddy() = default;
};

// A baddy from the level file, until enemies are made from it.
class TPlainBaddy : public TLevelBaddy {
public:
    TPlainBaddy(TEditorBaddy record, int id) : Record(std::move(record)), Id(id) {}
    TEditorBaddy Record;
    int Id;
};

class TAdventureLevel;
// Makes the baddy of a level file entry with the player, x, y, type, id (its place among the level's
// baddies from 0) and the verses. The enemy code installs its factory; by default TPlainBaddy.
using TBaddyFactory = std::function<std::unique_ptr<TLevelBaddy>(const TEditorBaddy& record, int id, TPlayer* player,
                                                                 TAdventureLevel& level)>;
void SetBaddyFactory(TBaddyFactory factory);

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

// A change of a board rectangle sent to the server.
struct TBoardModify {
    int X = 0, Y = 0, Width = 0, Height = 0;
    std::vector<int> Tiles;  // index column + width * row
};

inline constexpr int NewLevelTile = 632;
inline constexpr int MaxExplosions = 1024;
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
    std::vector<std::unique_ptr<TLevelBaddy>> Baddies;
    std::vector<std::unique_ptr<TEditorChest>> Chests;
    std::vector<std::unique_ptr<TLevelObject>> Balls;
    std::vector<std::unique_ptr<TLevelObject>> Horses;
    std::vector<TServerPlayer*> Players;  // not owned
    std::vector<std::unique_ptr<TLevelObject>> Leaps;
    std::vector<std::unique_ptr<TLevelObject>> Extras;
    std::vector<std::unique_ptr<TLevelObject>> Carried;
    std::vector<std::unique_ptr<TLevelObject>> Flying;
    std::vector<std::unique_ptr<TLevelObject>> Bombs;
    std::vector<std::unique_ptr<TLevelObject>> Explosions;
    // Ids of the baddies; scripts that add baddies continue the count.
    int NextBaddyId = 0;

    // Frees the level's contents (players are only forgotten), the moving objects included.
    void Clear();
    void FreeMovingObjects();

    // A level file of any version; a text level goes to LoadNW. Adds to what the level holds.
    TLevelReadResult LoadFromStream(std::string_view data, TPlayer* player = nullptr);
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

    // Hit tests: the index in the list, or -1.
    int FindNPCAt(bool blocking, double x, double y) const;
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
    void RemoveHorsesAt(double x, double y);

    // Writes a rectangle of tiles (index column + width * row) into the board; cells off the board are
    // skipped.
    void ApplyBoardModify(const TBoardModify& change);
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
