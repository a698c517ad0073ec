// Tile-type sets: the fixed-size arrays of "arrays.dat" and the reader for that file.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// A fixed-size array of cells that hold either integers or references to further arrays.
// An integer array refuses object access and an object array refuses integer access.
class TArray {
public:
    TArray(int count, bool isIntegerArray);
    int Count() const { return FCount; }
    bool IsIntegerArray() const { return FIsInteger; }

    // The cell, or -1 when the index is outside or the array holds objects.
    int32_t GetValue(int index) const;
    // Ignored when the index is outside or the array holds objects.
    void SetValue(int index, int32_t value);
    // The referenced array, or nullptr when the index is outside, the cell is empty or the array holds integers.
    TArray* GetItem(int index) const;
    // Ignored when the index is outside or the array holds integers. The array shares ownership of the item.
    void SetItem(int index, std::shared_ptr<TArray> item);

private:
    int FCount;
    bool FIsInteger;
    std::vector<int32_t> FValues;
    std::vector<std::shared_ptr<TArray>> FItems;
};

// Binary search in an ascending integer array; nothing is in an empty or missing array.
bool SortedArrayContains(const TArray* array, int32_t value);
// Where a tile lies in block `group` of a set of blocks (each an object array of integer columns):
// column and row. False when the block does not hold it.
bool FindTileInBlock(const TArray* set, int group, int32_t tile, int& column, int& row);

// Sequential reader over the bytes of a file; every read checks what is left.
struct TByteReader {
    std::string_view Data;
    size_t Pos = 0;
    bool Failed = false;  // a read ran past the end
    size_t Left() const { return Data.size() - Pos; }
};
// 32-bit integer, most significant byte first; 0 and Failed on a short read.
int32_t ReadBigEndianInt(TByteReader& reader);
// Deepest nesting of records the reader accepts; deeper files are damaged.
inline constexpr int MaxArrayNesting = 32;
// One record, recursively. nullptr for a record with an unknown header (its set is missing; reading
// goes on with the following bytes). A short read or too deep nesting sets reader.Failed.
std::shared_ptr<TArray> ReadArrayRecord(TByteReader& reader, int depth = 0);

inline constexpr int ArraySetCount = 25;
using TArraySets = std::array<std::shared_ptr<TArray>, ArraySetCount>;
// Reads the 25 records. False when the data is damaged (ends early, nests too deep); then `sets` is
// left untouched. A record with an unknown header becomes an empty integer array.
bool ParseArraysData(std::string_view data, TArraySets& sets);

// Reads ProgramFolder() + "arrays.dat" into the named sets below. A missing or damaged file shows the
// "File not found" box and ends start-up (FatalStartupEnd); returns false then.
bool LoadArraysFile();
// Installs sets directly (tests, tools).
void SetArraySets(const TArraySets& sets);
const TArraySets& ArraySets();

// The 25 sets, by their place in the file. Never null after a successful LoadArraysFile/SetArraySets.
extern const TArray* WalkableTiles;       // 0
extern const TArray* WaterTiles;          // 1
extern const TArray* FlyOverTiles;        // 2
extern const TArray* LavaTiles;           // 3
extern const TArray* ChairTiles;          // 4
extern const TArray* BedTiles;            // 5
extern const TArray* BlockObjectTiles;    // 6
extern const TArray* GroundTypeTiles;     // 7
extern const TArray* LedgeTiles;          // 8
extern const TArray* CuttableTiles;       // 9
extern const TArray* CutReplaceTiles;     // 10
extern const TArray* LiftableTiles;       // 11
extern const TArray* LiftReplaceTiles;    // 12
extern const TArray* ChestTiles;          // 13
extern const TArray* OpenChestTiles;      // 14
extern const TArray* TileSet15;           // 15
extern const TArray* PushPatterns;        // 16
extern const TArray* HorseFrames;         // 17
extern const TArray* TileSet18;           // 18
extern const TArray* LeapFrames;          // 19
extern const TArray* BaddyFrames;         // 20
extern const TArray* EffectFrames;        // 21
extern const TArray* BaddyDyingFrames;    // 22
extern const TArray* SwampSoldierFrames;  // 23
extern const TArray* SpriteTable;         // 24

// A sprite table cell, unpacked to pixels.
struct TSpriteRect {
    int Left, Top, Width, Height;
};
TSpriteRect SpriteRectFromCell(int32_t cell);
// One sprite part cell: sprite number, and the x and y offsets in eighths of a tile (signed).
struct TSpritePart {
    int Sprite, DX, DY;
};
TSpritePart SpritePartFromCell(int32_t cell);
