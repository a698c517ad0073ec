// Software display surfaces: 32-bit pixels in memory (0xFFRRGGBB, the layout of QImage::Format_RGB32),
// so that Qt can show or paint on them without converting a pixel.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class QImage;
class QPainter;

using TPixel = uint32_t;

// The pixel value of a colour. The top byte is always 0xFF: Qt treats RGB32 pixels as opaque.
constexpr TPixel PixelRGB(int r, int g, int b) {
    return 0xFF000000u | (uint32_t(r & 255) << 16) | (uint32_t(g & 255) << 8) | uint32_t(b & 255);
}
constexpr int PixelRed(TPixel p) { return int((p >> 16) & 255); }
constexpr int PixelGreen(TPixel p) { return int((p >> 8) & 255); }
constexpr int PixelBlue(TPixel p) { return int(p & 255); }
// Two pixel values show the same colour (the unused top byte is ignored).
constexpr bool SameColor(TPixel a, TPixel b) { return ((a ^ b) & 0x00FFFFFFu) == 0; }

// A coloured, zoomed copy of a rectangle of a texture (the effect sprites of the play field).
struct TEffectQuad {
    double Zoom = 1, Alpha = 1, Red = 1, Green = 1, Blue = 1;
    int SrcLeft = 0, SrcTop = 0, SrcWidth = 0, SrcHeight = 0;
    double X = 0, Y = 0;   // where the unzoomed source rectangle's top-left would go
    bool UseKey = false;   // texels of the texture's colour key are left out
    // Destination clip rectangle (the play field): [ClipLeft, ClipRight) x [ClipTop, ClipBottom).
    int ClipLeft = 0, ClipTop = 0, ClipRight = 0, ClipBottom = 0;
};

class TSurface {
public:
    TSurface();
    TSurface(int width, int height);
    ~TSurface();
    TSurface(const TSurface&) = delete;
    TSurface& operator=(const TSurface&) = delete;

    // New size; the contents become black. Sizes below 0 count as 0.
    void Resize(int width, int height);
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    bool Empty() const { return FWidth <= 0 || FHeight <= 0; }
    // A row to write: its pixels count as changed from here on. Write through it before the surface is
    // next drawn from with its key, and take the row again to change it after that.
    TPixel* Row(int y) {
        Touch();
        return RowAt(y);
    }
    const TPixel* Row(int y) const { return FPixels.data() + size_t(y) * size_t(FWidth); }

    void SetKeyColor(TPixel key) { FKey = key; }
    TPixel KeyColor() const { return FKey; }

    void Fill(TPixel value);
    // Clipped to the surface.
    void FillRect(int x, int y, int width, int height, TPixel value);
    // Inverts the colour of every pixel of the rectangle (clipped): inverting twice restores it.
    void InvertRect(int x, int y, int width, int height);
    // 0 outside the surface.
    TPixel GetPixel(int x, int y) const;
    void SetPixel(int x, int y, TPixel value);

    // Copies the source rectangle (sx, sy, width, height) to (x, y), clipped against both surfaces.
    // With transparent set, source pixels of the source's key colour are left out. The source may be
    // this surface (overlapping copies are safe).
    void Blit(int x, int y, const TSurface& src, int sx, int sy, int width, int height, bool transparent);
    // Stretched copy of the source rectangle onto (x, y, width, height), nearest pixel, no colour key;
    // clipped to this surface, and destination pixels whose sample falls outside the source are left alone.
    void StretchBlit(int x, int y, int width, int height, const TSurface& src, int sx, int sy, int sw, int sh);

    // Writes an 8-bit palette image (rows from the top, `stride` bytes apart) at (0, 0), clipped;
    // palette holds 256 colours as 0x00RRGGBB.
    void LoadIndexed(const uint8_t* bits, ptrdiff_t stride, int width, int height, const uint32_t* palette);

    // Effect sprite, as the 3-D sprites of the game were lit and blended: every texel is multiplied
    // by (red, green, blue) x alpha, each factor held to 0..1; at alpha 1 or more the result replaces
    // the destination, below 1 it is added to it (saturating at 255).
    void DrawEffect(const TSurface& texture, const TEffectQuad& quad);
    // Screen tint over [0, width) x [0, height): result = tint x 255 + pixel x (1 - alpha), saturating.
    void Tint(int width, int height, double red, double green, double blue, double alpha);

    // A QImage over these very pixels (no copy); valid until the next Resize. Like Row, writes through
    // it belong before the surface is next drawn from with its key.
    QImage Image();
    // A painter on the pixels for text and lines. It draws straight onto them, so the surface may be
    // drawn on while it is open; EndPaint before the surface is drawn from.
    QPainter* BeginPaint();
    void EndPaint();

private:
    // The opaque runs of each row (pixels not of the key colour) as worked out for one key and one
    // state of the pixels; see Blit.
    struct TOpaqueRuns;

    TPixel* RowAt(int y) { return FPixels.data() + size_t(y) * size_t(FWidth); }
    // Every change of the pixels moves the generation on, so that the opaque runs worked out from
    // older pixels are never used.
    void Touch() { ++FGeneration; }
    // The runs for the current pixels and key, or nullptr where copying pixel by pixel is the better way.
    const TOpaqueRuns* OpaqueRuns() const;

    int FWidth = 0, FHeight = 0;
    std::vector<TPixel> FPixels;
    TPixel FKey = PixelRGB(0, 0, 0);
    std::unique_ptr<QImage> FPaintImage;
    std::unique_ptr<QPainter> FPainter;
    uint64_t FGeneration = 0;
    mutable std::unique_ptr<TOpaqueRuns> FRuns;
};
