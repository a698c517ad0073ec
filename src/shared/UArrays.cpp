/*
 * Turns the bytes of arrays.dat into the game's lookup tables and answers questions about their
 * cells. LoadArraysFile reads the file and ParseArraysData takes one record after another through
 * a shared TByteReader, whose Failed flag ends the whole parse. SetArraySets then stores the
 * result in gSets, the owner, and points the named globals at it. Those globals are null until
 * then, which the two search functions accept as a set that holds nothing.
 */
#include "UArrays.h"

#include "UGameFiles.h"
#include "UGlobals.h"

#include <fstream>
#include <iterator>
#include <sstream>

// A negative count becomes 0. Only the vector of the array's kind gets cells, so each accessor
// must check FIsInteger before it indexes.
TArray::TArray(int count, bool isIntegerArray) : FCount(count < 0 ? 0 : count), FIsInteger(isIntegerArray) {
    if (FIsInteger)
        FValues.assign(static_cast<size_t>(FCount), 0);
    else
        FItems.resize(static_cast<size_t>(FCount));
}

int32_t TArray::GetValue(int index) const {
    // A stored cell can be -1 too, so a caller that must tell the two apart has to check Count()
    // and the kind first.
    if (!FIsInteger || index < 0 || index >= FCount) return -1;
    return FValues[static_cast<size_t>(index)];
}

void TArray::SetValue(int index, int32_t value) {
    if (!FIsInteger || index < 0 || index >= FCount) return;
    FValues[static_cast<size_t>(index)] = value;
}

TArray* TArray::GetItem(int index) const {
    if (FIsInteger || index < 0 || index >= FCount) return nullptr;
    return FItems[static_cast<size_t>(index)].get();
}

void TArray::SetItem(int index, std::shared_ptr<TArray> item) {
    if (FIsInteger || index < 0 || index >= FCount) return;
    FItems[static_cast<size_t>(index)] = std::move(item);
}

// Narrows lo and hi until they are neighbours, testing the cell at lo on each pass and the one at
// hi last. In {2, 5, 9} the search for 9 moves lo to 1, finds 5 there, stops because hi - lo is 1,
// and finds 9 at hi.
bool SortedArrayContains(const TArray* array, int32_t value) {
    if (!array || !array->IsIntegerArray() || array->Count() == 0) return false;
    int lo = 0, hi = array->Count() - 1;
    for (;;) {
        const int mid = lo + (hi - lo) / 2;
        if (array->GetValue(mid) > value)
            hi = mid;
        else
            lo = mid;
        if (array->GetValue(lo) == value) return true;
        if (hi - lo <= 1) break;
    }
    return array->GetValue(hi) == value;
}

int32_t ReadBigEndianInt(TByteReader& r) {
    if (r.Failed || r.Left() < 4) {
        r.Failed = true;
        // Moving to the end leaves nothing for a later read, even one that looks only at Left().
        r.Pos = r.Data.size();
        return 0;
    }
    // Plain char may be signed; a byte such as 0xFF would then widen to -1 and overwrite the
    // higher bytes in the OR below.
    const auto* p = reinterpret_cast<const unsigned char*>(r.Data.data() + r.Pos);
    r.Pos += 4;
    return static_cast<int32_t>((uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) |
                                uint32_t(p[3]));
}

// The header's upper half is the kind (0 integers, 1 nested records) and its lower half the cell
// count. 0x00010002 is an object array whose two child records follow directly.
std::shared_ptr<TArray> ReadArrayRecord(TByteReader& r, int depth) {
    // A record that holds one record costs only four bytes a level, so without this limit the
    // file's length would decide how deep the recursion goes.
    if (depth > MaxArrayNesting) {
        r.Failed = true;
        return nullptr;
    }
    const uint32_t h = static_cast<uint32_t>(ReadBigEndianInt(r));
    if (r.Failed) return nullptr;
    const uint32_t high = h >> 16, count = h & 0xFFFF;
    if (high > 1) return nullptr;  // unknown kind: no set; the next bytes are the next record
    // Every cell takes at least four more bytes, so a count the file cannot hold is damage, found
    // before anything is allocated.
    if (static_cast<size_t>(count) * 4 > r.Left()) {
        r.Failed = true;
        return nullptr;
    }
    if (high == 0) {
        auto a = std::make_shared<TArray>(static_cast<int>(count), true);
        // The size check above covers four bytes for each of these cells, so these reads cannot
        // run short.
        for (uint32_t i = 0; i < count; ++i) a->SetValue(static_cast<int>(i), ReadBigEndianInt(r));
        return r.Failed ? nullptr : a;
    }
    auto a = std::make_shared<TArray>(static_cast<int>(count), false);
    // A child of unknown kind leaves its cell empty and the loop goes on; a failed read ends it,
    // and the half-filled array is dropped.
    for (uint32_t i = 0; i < count && !r.Failed; ++i) a->SetItem(static_cast<int>(i), ReadArrayRecord(r, depth + 1));
    return r.Failed ? nullptr : a;
}

bool ParseArraysData(std::string_view data, TArraySets& sets) {
    TByteReader r{data};
    // Records gather here first, so a failure halfway cannot leave the caller with a mix of old
    // and new sets. Bytes after the last record are ignored.
    TArraySets read;
    for (int i = 0; i < ArraySetCount; ++i) {
        read[static_cast<size_t>(i)] = ReadArrayRecord(r);
        if (r.Failed) return false;
        if (!read[static_cast<size_t>(i)]) read[static_cast<size_t>(i)] = std::make_shared<TArray>(0, true);
    }
    sets = std::move(read);
    return true;
}

const TArray* WalkableTiles = nullptr;
const TArray* WaterTiles = nullptr;
const TArray* FlyOverTiles = nullptr;
const TArray* LavaTiles = nullptr;
const TArray* ChairTiles = nullptr;
const TArray* BedTiles = nullptr;
const TArray* BlockObjectTiles = nullptr;
const TArray* GroundTypeTiles = nullptr;
const TArray* LedgeTiles = nullptr;
const TArray* CuttableTiles = nullptr;
const TArray* CutReplaceTiles = nullptr;
const TArray* LiftableTiles = nullptr;
const TArray* LiftReplaceTiles = nullptr;
const TArray* ChestTiles = nullptr;
const TArray* OpenChestTiles = nullptr;
const TArray* TileSet15 = nullptr;
const TArray* PushPatterns = nullptr;
const TArray* HorseFrames = nullptr;
const TArray* TileSet18 = nullptr;
const TArray* LeapFrames = nullptr;
const TArray* BaddyFrames = nullptr;
const TArray* EffectFrames = nullptr;
const TArray* BaddyDyingFrames = nullptr;
const TArray* SwampSoldierFrames = nullptr;
const TArray* SpriteTable = nullptr;

namespace {
TArraySets gSets;
}

// The shared pointers are copied, not the arrays. Replaced sets are freed once nothing else holds
// them, so a raw pointer taken from a named global earlier must not be kept across this call.
void SetArraySets(const TArraySets& sets) {
    gSets = sets;
    // The order here is the record order of the file; swapping two entries would give both names
    // the wrong table.
    const TArray** named[ArraySetCount] = {
        &WalkableTiles,   &WaterTiles,     &FlyOverTiles,     &LavaTiles,        &ChairTiles,
        &BedTiles,        &BlockObjectTiles, &GroundTypeTiles, &LedgeTiles,      &CuttableTiles,
        &CutReplaceTiles, &LiftableTiles,  &LiftReplaceTiles, &ChestTiles,       &OpenChestTiles,
        &TileSet15,       &PushPatterns,   &HorseFrames,      &TileSet18,        &LeapFrames,
        &BaddyFrames,     &EffectFrames,   &BaddyDyingFrames, &SwampSoldierFrames, &SpriteTable};
    for (int i = 0; i < ArraySetCount; ++i) *named[i] = gSets[static_cast<size_t>(i)].get();
}

const TArraySets& ArraySets() { return gSets; }

bool LoadArraysFile() {
    const std::string path = ProgramFolder() + "arrays.dat";
    std::string data;
    bool ok = ReadWholeFile(path, data);
    TArraySets sets;
    // A damaged file is as useless as a missing one: same box, same end.
    if (ok) ok = ParseArraysData(data, sets);
    if (!ok) {
        ShowFileNotFound("arrays.dat");
        FatalStartupEnd();
        return false;
    }
    SetArraySets(sets);
    return true;
}

// From the top, the cell holds 8 bits of left, 12 of top, 6 of width and 6 of height, in units of
// two pixels. 0x05003208 gives left 10, top 6, width 16 and height 16.
TSpriteRect SpriteRectFromCell(int32_t cell) {
    const uint32_t c = static_cast<uint32_t>(cell);
    return TSpriteRect{static_cast<int>((c >> 24) & 0xFF) * 2, static_cast<int>((c >> 12) & 0xFFF) * 2,
                       static_cast<int>((c >> 6) & 0x3F) * 2, static_cast<int>(c & 0x3F) * 2};
}

// The sprite number is the unsigned upper half; the casts to int8_t give the two low bytes their
// sign. 0x000AF804 is sprite 10, DX -8 (one tile left) and DY 4 (half a tile down).
TSpritePart SpritePartFromCell(int32_t cell) {
    const uint32_t c = static_cast<uint32_t>(cell);
    return TSpritePart{static_cast<int>(c >> 16), static_cast<int>(static_cast<int8_t>((c >> 8) & 0xFF)),
                       static_cast<int>(static_cast<int8_t>(c & 0xFF))};
}

// Searches column by column, so the leftmost column wins when a tile occurs twice. Without a
// match, column and row keep the caller's values.
bool FindTileInBlock(const TArray* set, int group, int32_t tile, int& column, int& row) {
    const TArray* block = set ? set->GetItem(group) : nullptr;
    if (!block) return false;
    for (int c = 0; c < block->Count(); ++c) {
        const TArray* cells = block->GetItem(c);
        if (!cells) continue;
        for (int r = 0; r < cells->Count(); ++r)
            if (cells->GetValue(r) == tile) {
                column = c;
                row = r;
                return true;
            }
    }
    return false;
}
