// Writes 24-bit RGB PNG files (screenshots, world maps).
#pragma once
#include <cstdint>
#include <string>

class TSurface;

// The PNG file of a picture given as 0x??RRGGBB pixels, rows from the top, `stride` pixels apart.
std::string EncodePNG(int width, int height, const uint32_t* pixels, size_t stride);
// Writes the surface's pixels as a PNG file in one piece; false when it cannot be written.
bool SaveBitmapAsPNG(const TSurface& bitmap, const std::string& fileName);
