// Shadowed texts blended straight into a surface's pixels. The painter spends most of a text on
// finding each glyph again and setting itself up for it; here each glyph's coverage, as the painter
// draws it, is taken once (drawn white on black, where the grey level is the coverage), and a text
// is then the painter's own blend of its colour by that coverage, glyph by glyph in the painter's
// order, so the pixels come out the same. A glyph the painter would draw some other way (a colour
// font, a blend this one does not match) is found when it is first taken and left to the painter.
#pragma once
#include <QList>
#include <QRawFont>
#include <cstdint>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "USurface.h"

class QGlyphRun;

class TGlyphBlender {
public:
    // A glyph's coverage, its box relative to the pixel its position falls in.
    struct TGlyph {
        int Left = 0, Top = 0, Width = 0, Height = 0;
        // Rows from the top, Stride apart: Width, then no coverage up to a multiple of four pixels,
        // which blend whole.
        int Stride = 0;
        std::vector<uint8_t> Coverage;
    };
    // A glyph of a line at (X, Y) pixels from the line's origin pixel.
    struct TPlaced {
        const TGlyph* Glyph;
        int X, Y;
    };

    // The glyphs of a shaped line whose origin is `shiftY` (a fraction of a pixel, as the painter
    // puts a run's baseline) off an integer pixel, in drawing order; false when some glyph must be
    // left to the painter. Valid until Clear.
    bool Place(const QList<QGlyphRun>& runs, double shiftY, std::vector<TPlaced>& placed);
    // Blends the placed glyphs at (x, y) in an opaque colour (0xFFRRGGBB) into the surface, inside
    // the clip rectangle [left, right) x [top, bottom) and the surface.
    static void Draw(TSurface& target, const std::vector<TPlaced>& placed, int x, int y, TPixel color, int left,
                     int top, int right, int bottom);

    // A line's glyphs as one picture: at each pixel the coverage of the first glyph that covers it,
    // and, in drawing order, where later glyphs cover a pixel again (the edges of touching letters).
    // Blending the picture and then those gives each pixel the blends of the glyphs one by one, in
    // their order, so the same pixels, with a few long rows instead of many short ones.
    struct TMergedLine {
        TGlyph Picture;  // Left and Top from the line's origin pixel
        struct TAgain {
            int X, Y;  // in the picture
            uint8_t Coverage;
        };
        std::vector<TAgain> Again;
    };
    // nullptr for a line too large to be worth a picture of its own.
    static std::shared_ptr<const TMergedLine> Merge(const std::vector<TPlaced>& placed);
    static void Draw(TSurface& target, const TMergedLine& line, int x, int y, TPixel color, int left, int top,
                     int right, int bottom);
    void Clear();
    // The glyphs kept (each font, glyph and fraction of a pixel it was placed at).
    size_t Count() const { return FGlyphs.size(); }

private:
    // nullptr for a glyph left to the painter.
    const TGlyph* Find(const QRawFont& font, uint32_t glyph, int fracX, int fracY);
    std::unique_ptr<TGlyph> Take(const QRawFont& font, uint32_t glyph, int fracX, int fracY);

    std::vector<QRawFont> FFonts;  // a glyph's font by its place here
    std::map<std::tuple<size_t, uint32_t, int, int>, std::unique_ptr<TGlyph>> FGlyphs;
};
