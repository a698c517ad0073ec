/*
 * Works out, one axis at a time, where the camera may stand and which tile the buffer starts at,
 * and turns tile numbers and text colours into tileset pixels and shadow colours. Nothing is kept
 * between calls.
 */
#include "UPlayFieldGeometry.h"

#include <cmath>

double ClampCameraAxis(double camera, double viewTiles, bool lowNeighbour, bool highNeighbour) {
    // A view of 80 tiles gives a highLimit of -16, so a lone level lets the camera range from -16
    // to 0; a view of 40 gives 0 to 24.
    const bool wide = viewTiles > LevelTiles;
    const double highLimit = LevelTiles - viewTiles;
    if (!lowNeighbour) {
        if (wide && !highNeighbour) {
            if (camera < highLimit) camera = highLimit;
        } else if (camera < 0) {
            camera = 0;
        }
    }
    if (!highNeighbour) {
        if (wide && !lowNeighbour) {
            if (camera > 0) camera = 0;
        } else if (camera > highLimit) {
            camera = highLimit;
        }
    }
    return camera;
}

int BufferOriginAxis(double camera, int bufferTiles, bool lowNeighbour, bool highNeighbour) {
    double wanted = std::floor(camera - 2);
    // Far outside any sensible range the camera is a bad value; keep the origin an int.
    if (!(wanted > -1e6)) wanted = -1e6;
    if (wanted > 1e6) wanted = 1e6;
    int origin = static_cast<int>(wanted);
    if (!lowNeighbour && origin < 0) origin = 0;
    if (!highNeighbour && origin > LevelTiles - bufferTiles) origin = LevelTiles - bufferTiles;
    return origin;
}

bool BufferCoversAxis(int origin, double camera, int bufferTiles, bool highNeighbour) {
    if (camera < origin) return false;
    if (camera <= origin + 4) return true;
    // An origin held at the level's high edge cannot move further, so the buffer still counts as
    // covering.
    return !highNeighbour && origin >= LevelTiles - bufferTiles;
}

// Tile 530 lies in the second block, at column 18 and row 1, giving pixel (288, 16).
TPixelPoint TilesetCellOf(int tile) {
    if (tile < 0) tile = 0;
    return {((tile % 16) + (tile / 512) * 16) * TilePixels, ((tile / 16) % 32) * TilePixels};
}

TRgb ShadowColorOf(TRgb text) {
    const uint8_t rg = (text.R <= 224 && text.G <= 224) ? 255 : 0;
    return {rg, rg, text.B};
}

