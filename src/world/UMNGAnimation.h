// PNG and MNG palette pictures (colour type 3, bit depth 4 or 8). Rows may use any of the PNG row
// filters and may be interlaced; other colour types and depths are refused.
#pragma once
#include "UImageAnimation.h"

struct TMNGAnimationStep {
    int BitDepth = 8, ColorType = 3;
    int X = 0, Y = 0, Width = 0, Height = 0;
    int Delay = 1000;  // ticks
    bool Interlaced = false;
    TPalette OwnPalette{};
    int OwnPaletteCount = 0;
    bool HasPalette = false;
    int OwnTransparentIndex = -1;
    bool HasTransparency = false;
    std::string Compressed;       // the IDAT data until the frame is closed
    std::vector<uint8_t> Pixels;  // rows of one filter byte (0) and packed pixels, from the top
};

class TMNGAnimation : public TImageAnimation {
public:
    void LoadFromData(std::string name, std::string data) override;
    int NextFrame() override;

    std::vector<TMNGAnimationStep> Steps;
    int LoopsLeft = 0;
    int TicksPerSecond = 100;
    int FileTransparentIndex = -1;
    int FilePaletteCount = 0;

    // Bytes per packed row (without the filter byte).
    static size_t RowBytes(int width, int depth) { return (size_t(width) * size_t(depth) + 7) / 8; }

private:
    void DecodeFrame(const TMNGAnimationStep& step);
};

// Inflates a whole zlib stream into exactly `expected` bytes; false for any other length or bad data.
bool InflateExact(const std::string& compressed, size_t expected, std::vector<uint8_t>& out);
