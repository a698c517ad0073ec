// The terrain passes: the colours of the map image decide which stamps go into the level boards.
// One pixel stands for one tile of the world; pixel (x, y) is tile (x mod 64, y mod 64) of the level
// in column x div 64 and row y div 64.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "UImageAnimation.h"
#include "ULevelModel.h"
#include "UTerrainStamps.h"

// The twelve colour classes of the map image.
inline constexpr int TerrainClassCount = 12;
inline constexpr std::array<TRGB, TerrainClassCount> TerrainClassColors = {{
    {24, 140, 24},    // 0 open ground, stamps nothing
    {181, 239, 189},  // 1 groves of big trees
    {0, 0, 255},      // 2 lakes
    {128, 0, 0},      // 3 plateaus
    {255, 0, 0},      // 4 a water tile
    {150, 110, 0},    // 5 dirt path
    {0, 255, 255},    // 6 shallow water
    {0, 179, 179},    // 7 marsh
    {113, 82, 0},     // 8 mud path
    {83, 61, 0},      // 9 gravel path
    {0, 106, 0},      // 10 bush
    {0, 66, 0},       // 11 boulder
}};
// A colour counts as a class when the sum of its three channel distances is below this.
inline constexpr int TerrainClassDistance = 32;

// Which neighbours of an item (a cell, or a pixel of a group) are open: inside the grid or world and
// not of the same kind.
struct TOpenSides {
    bool L = false, R = false, U = false, D = false;
    bool UL = false, UR = false, DL = false, DR = false;
};

// What the neighbourhood asks for at one item.
enum class TPiece {
    Keep,
    OuterUpLeft, OuterDownLeft, OuterUpRight, OuterDownRight,
    EdgeUp, EdgeLeft, EdgeDown, EdgeRight,
    InnerUpLeft, InnerDownLeft, InnerDownRight, InnerUpRight,
    InnerUpLeftDownRight, InnerUpRightDownLeft,
    Inside,
};

// The neighbourhood rule: from the open neighbours, which piece fits.
TPiece ChoosePiece(TOpenSides open);

// The map image as the passes read it: the first frame's palette indexes, rows from the top without
// padding (pixel (x, y) at x + y * Width), and that frame's palette.
struct TMapImage {
    int Width = 0, Height = 0;
    std::vector<uint8_t> Bits;
    TPalette Palette{};
};

class TTerrainPasses {
public:
    // The image and the boards of the world's levels in row-major order, columns x rows of them.
    // The passes recolour the image in memory.
    TTerrainPasses(TMapImage& image, int columns, int rows, std::vector<TBoard>& boards);

    // Every pass in its order: class-3 cells, the pixel pass, class-2 cells, class-1 blocks.
    void Run();

    // The palette index at (x, y), or -1 outside the image; writing outside is ignored.
    int GetPixelIndex(int x, int y) const;
    void SetPixelIndex(int x, int y, int index);
    // Whether the colour of that palette index is of class k (never for -1).
    bool PixelIsClass(int index, int k) const {
        return index >= 0 && (FClassMasks[static_cast<size_t>(index)] >> k & 1u);
    }
    // Copies the stamp's tiles into the world at (x, y); tiles off the world are skipped, and a stamp
    // holding fewer tiles than its size is not placed.
    void PlaceStamp(const TStamp& stamp, int x, int y);

    // The passes one by one.
    void MarkCells(int k);   // k = 2 or 3; also recolours the marked cells
    void StampCells(int k);
    void PixelPass();
    void MarkBlocks();
    void PlaceBlocks();

    int WorldWidth() const { return FWorldWidth; }
    int WorldHeight() const { return FWorldHeight; }
    int GridWidth() const { return FGridWidth; }
    int GridHeight() const { return FGridHeight; }
    bool CellMarked(int i, int j) const { return Marked(FCellMarks, i, j); }
    bool BlockMarked(int i, int j) const { return Marked(FBlockMarks, i, j); }

private:
    bool Marked(const std::vector<uint8_t>& marks, int i, int j) const {
        return i >= 0 && j >= 0 && i < FGridWidth && j < FGridHeight && marks[static_cast<size_t>(i + j * FGridWidth)];
    }
    uint16_t PixelMask(int x, int y) const;
    TOpenSides CellSides(int i, int j) const;
    TOpenSides PixelSides(int x, int y, uint16_t group) const;
    void PlacePiece(TPiece piece, const std::array<TStampId, 16>& stamps, int x, int y);

    TMapImage& FImage;
    int FColumns;
    std::vector<TBoard>& FBoards;
    int FWorldWidth, FWorldHeight, FGridWidth, FGridHeight;
    std::array<uint16_t, 256> FClassMasks{};  // bit k: the palette colour is of class k
    std::vector<uint8_t> FCellMarks, FBlockMarks;
};
