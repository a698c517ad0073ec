// The arithmetic of the play field: camera clamping, the view buffer's origin and coverage,
// the tileset layout, the 3 x 3 level cells and the depth bands. Pure functions, so that the
// renderer and its tests agree on every number.
#pragma once
#include <cmath>
#include <cstdint>

constexpr int TilePixels = 16;
constexpr int LevelTiles = 64;
// One level is 64 tiles of 16 pixels: a neighbouring level's objects are shifted by this much per cell.
constexpr int LevelPixels = LevelTiles * TilePixels;

// Depth bands: under the effects, above them, above the status display.
constexpr double DepthLowest = -2000;
constexpr double DepthEffects = 1500;
constexpr double DepthStatus = 2500;
constexpr double DepthHighest = 3500;

// Sides of the 3 x 3 neighbourhood that hold at least one level.
struct TNeighbourSides {
    bool Left = false, Right = false, Up = false, Down = false;
};

// One axis of the camera rule. `camera` is the wanted top-left (tiles), `viewTiles` the view's
// extent in tiles. A side without a neighbouring level is never shown beyond the level's edge; a
// level smaller than the view, alone on that axis, stays wholly inside the view.
double ClampCameraAxis(double camera, double viewTiles, bool lowNeighbour, bool highNeighbour);

// One axis of the view buffer's origin rule: floor(camera - 2), kept at the level's edges on sides
// without a neighbour.
int BufferOriginAxis(double camera, int bufferTiles, bool lowNeighbour, bool highNeighbour);

// One axis of the coverage test: the buffer still holds the camera's tiles.
bool BufferCoversAxis(int origin, double camera, int bufferTiles, bool highNeighbour);

// Tile number t's 16 x 16 block in the tileset picture (blocks of 16 x 32 tiles side by side).
struct TPixelPoint {
    int X = 0, Y = 0;
};
TPixelPoint TilesetCellOf(int tile);

// The pixel shift of the cell (column, row), 0..2 each, relative to the centre cell.
inline TPixelPoint CellPixelShift(int column, int row) {
    return {(column - 1) * LevelPixels, (row - 1) * LevelPixels};
}

// The colour of a text's shadow: yellow-ish under dark texts, blue-ish under light ones.
struct TRgb {
    uint8_t R = 0, G = 0, B = 0;
    bool operator==(const TRgb&) const = default;
};
TRgb ShadowColorOf(TRgb text);

// floor(x * 16) as pixels, with the camera's own floor: the same position always lands on the
// same pixel whatever the camera's fraction. Inline: every drawing asks it several times.
inline int TileToPixel(double tiles) {
    double p = std::floor(tiles * TilePixels);
    if (!(p > -1e9)) p = -1e9;
    if (p > 1e9) p = 1e9;
    return static_cast<int>(p);
}
