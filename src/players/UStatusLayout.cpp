/*
 * Works out where things go without drawing: glyph numbers and widths of the bitmap font, the
 * frame pieces of text boxes, sign pages, and the source and target rectangles of hearts, digits
 * and bars. The functions depend on their arguments and constant tables alone, so they can be
 * called in any order. Lists come back in drawing order, later pieces lying over earlier ones.
 * Out-of-range values are mostly clamped, so callers can pass raw player values.
 */
#include "UStatusLayout.h"

#include <algorithm>
#include <cmath>

namespace {

// The glyph alphabet: A..Z, a..z, 0..9, then glyphs 62..96; 0 marks a glyph without a character.
constexpr unsigned char AlphabetTail[] = {
    '!', '?', '-', '.', ',', 0, '>', '(', ')', 0, 0, 0, 0, 0, '"', 0, 0, 0, 0, '\'', ':', '/',
    '~', '&', 0,   0,   0,   ' ', '<', 0, 0, 0, 0, ';', '\n'};
// Zeros hold the place of glyphs without a character, so later entries keep their numbers. Adding
// or dropping an entry without changing GlyphCount stops the build.
static_assert(sizeof(AlphabetTail) == GlyphCount - 62);

// Half widths: GlyphAdvance doubles them, so "A" with 6 advances 12 pixels. The line feed, glyph
// 96, has no entry.
constexpr int GlyphWidths[96] = {
    6, 6, 6, 6, 6, 6, 6, 6, 3, 6, 6, 6, 7, 6, 6, 6, 6, 6, 6, 7, 6, 7, 7, 7, 7, 6,  // A..Z
    6, 6, 6, 6, 6, 6, 6, 6, 3, 5, 6, 3, 7, 6, 6, 6, 6, 5, 6, 6, 6, 7, 7, 7, 7, 6,  // a..z
    6, 4, 6, 6, 6, 6, 6, 6, 6, 6,                                                  // 0..9
    3, 7, 6, 4, 4, 6, 6, 6, 6, 6, 6, 6, 8, 8, 5, 7, 7, 7, 7, 4, 3, 7, 8, 7, 8, 8, 8, 4, 6, 8, 8, 8, 8, 6};

// Second is -1 when the escape stands for a single glyph.
struct TEscape {
    unsigned char Letter;
    int First, Second;
};
constexpr TEscape Escapes[] = {{'A', 91, -1}, {'B', 92, -1}, {'X', 93, -1}, {'Y', 94, -1}, {'u', 77, -1},
                               {'d', 78, -1}, {'l', 79, -1}, {'r', 80, -1}, {'h', 74, 75}, {'x', 71, -1},
                               {'y', 72, -1}, {'z', 73, -1}, {'4', 87, 88}, {'.', 67, -1}};

// The range is checked before the cast, since converting a double that doesn't fit an int is
// undefined. Fractions are cut off.
int ClampInt(double v, int lo, int hi) {
    if (!(v >= lo)) return lo;  // NaN too
    if (v > hi) return hi;
    return static_cast<int>(v);
}

}  // namespace

// Gives "b" 27 and "?" 63; a character the font lacks gives -1.
int GlyphOf(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return 26 + (c - 'a');
    if (c >= '0' && c <= '9') return 52 + (c - '0');
    // Must come before the search, where a zero byte would match the first placeholder.
    if (c == 0) return -1;
    for (size_t i = 0; i < sizeof(AlphabetTail); ++i)
        if (AlphabetTail[i] == c) return 62 + static_cast<int>(i);
    return -1;
}

int GlyphAdvance(int glyph) {
    if (glyph < 0 || glyph >= 96) return 0;
    return 2 * GlyphWidths[glyph];
}

// Letters are case-sensitive: "x" gives 71 and "X" gives 93, while "h" gives the pair 74 and 75.
// An unknown letter gives an empty list.
std::vector<int> EscapeGlyphs(unsigned char letter) {
    for (const TEscape& e : Escapes) {
        if (e.Letter != letter) continue;
        if (e.Second < 0) return {e.First};
        return {e.First, e.Second};
    }
    return {};
}

// a is the height and b the width, in 16-pixel cells. The corner pieces take two cells of height,
// hence a - 2: at the origin, 8 by 24 cells put the right corners at x 368 and the bottom ones at
// y 96.
TBoxLayout LayoutTextBox(int x, int y, int a, int b) {
    TBoxLayout box;
    const int right = x + (b - 1) * 16;
    const int bottom = y + (a - 2) * 16;
    for (int k = 1; k <= b - 2; ++k) {
        box.Pieces.push_back({GlyphFrameTop, 0, false, x + 16 * k, y});
        box.Pieces.push_back({GlyphFrameBottom, 0, false, x + 16 * k, bottom});
    }
    // The side pieces end where the bottom corners begin: with an odd height the last one would
    // otherwise hang half a cell below the frame.
    const int sides = (a - 3) / 2;
    for (int k = 0; k < sides; ++k) {
        const int top = y + 32 + 32 * k;
        // With y 0 and a height of 7 cells, bottom is 80; the second side piece starts at 64 and
        // keeps 16 rows.
        const int height = std::clamp(bottom - top, 0, GlyphCellHeight);
        box.Pieces.push_back({GlyphFrameLeft, 0, false, x, top, height});
        box.Pieces.push_back({GlyphFrameRight, 0, false, right, top, height});
    }
    box.Pieces.push_back({GlyphFrameTopLeft, 0, false, x, y});
    box.Pieces.push_back({GlyphFrameTopRight, 0, false, right, y});
    box.Pieces.push_back({GlyphFrameBottomLeft, 0, false, x, bottom});
    box.Pieces.push_back({GlyphFrameBottomRight, 0, false, right, bottom});
    // The inner area is 8 pixels narrower on the left, right and bottom, but shares its top with
    // the outer one.
    box.FillLeft = x + 16;
    box.FillTop = y + 24;
    box.FillRight = right;
    box.FillBottom = bottom;
    box.InnerLeft = x + 24;
    box.InnerTop = y + 24;
    box.InnerRight = right - 8;
    box.InnerBottom = bottom - 8;
    return box;
}

// below is the player's distance from the top of the view. A player far enough down gets the box
// in the upper place, otherwise it moves lower, away from the player: at width 640, 20 gives y 128
// and 10 gives 256. Widths not listed keep 128.
TBoxPlace SignBoxPlace(int w, double below) {
    int y = 128;
    switch (w) {
        case 640: y = below > 14 ? 128 : 256; break;
        case 800: y = below > 18 ? 160 : 320; break;
        case 1024: y = below > 22 ? 192 : 448; break;
        default: y = 128; break;
    }
    return {(w - 384) / 2, y};
}

// floor rounds down for views narrower than the box too: width 101 gives -6, where integer
// division would give -5.
TBoxPlace EndBoxPlace(int w, double below) {
    return {static_cast<int>(std::floor((w - 112) / 2.0)), below > 14 ? 128 : 256};
}

TBoxPlace PauseBoxPlace(int w, double below) {
    return {static_cast<int>(std::floor((w - 176) / 2.0)), below > 14 ? 128 : 256};
}

// Every line feed starts a new line, so a text ending in one has an empty last line. firstLine
// counts from 1, and places outside the text become empty strings: two lines read from 2 give the
// second line and two empty ones.
std::vector<std::string> SignPage(std::string_view text, int firstLine) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (true) {
        size_t lf = text.find('\n', start);
        lines.emplace_back(text.substr(start, lf == std::string_view::npos ? std::string_view::npos : lf - start));
        if (lf == std::string_view::npos) break;
        start = lf + 1;
    }
    std::vector<std::string> page;
    for (int k = 0; k < 3; ++k) {
        const long idx = static_cast<long>(firstLine) - 1 + k;
        page.push_back(idx >= 0 && idx < static_cast<long>(lines.size()) ? lines[idx] : std::string());
    }
    return page;
}

std::vector<TImagePiece> LayoutHearts(double hearts, int w) {
    constexpr double MaxShown = 32;  // the last row of small hearts ends here
    // Written this way round so that NaN gives no hearts either.
    if (!(hearts > 0)) return {};
    hearts = std::min(hearts, MaxShown);
    std::vector<TImagePiece> out;
    // Up to 4 hearts use the large picture; above that the small one is used, in rows that start
    // ten pixels higher from 6 hearts on.
    const bool big = hearts <= 4;
    const int t = hearts < 6 ? 34 : 24;
    // Index of the first heart in the second to sixth row; rows alternate between five and six
    // hearts.
    constexpr int Rows[] = {5, 11, 16, 22, 27};
    for (int i = 0; i < static_cast<int>(MaxShown); ++i) {
        int s;
        // s picks the full or the half picture: 2.7 hearts give two full and one half, 2.4 just
        // two full.
        if (hearts >= i + 1) s = 0;
        else if (hearts >= i + 0.5) s = 1;
        else break;
        if (big) {
            out.push_back({40 * s, 0, 40, 44, w - 198 + 45 * i, 24});
            continue;
        }
        TImagePiece p{80 + 31 * s, 0, 31, 33, 0, 0};
        if (i < Rows[0]) {
            p.X = w - 198 + 35 * i;
            p.Y = t;
        } else {
            int m = 0;
            for (int r = 0; r < 5; ++r)
                if (Rows[r] <= i) m = r;
            // The second row starts 18 pixels left of the first, and each further row 17 or 18
            // pixels right of the one before. Heart 5 is at w - 216, heart 11 at w - 198.
            p.X = w - 198 + 35 * (i - Rows[m]) + static_cast<int>(std::floor((m + 1) * 17.5)) - 35;
            p.Y = t + 20 * (m + 1);
        }
        out.push_back(p);
    }
    return out;
}

namespace {
TImagePiece Digit(int d, int x, int y) { return {14 * d, 81, 14, 16, x, y}; }
}  // namespace

// Centred on x 280. Digits are 14 wide but 12 apart, so three of them span 38 pixels and start at
// 261.
std::vector<TImagePiece> LayoutRupees(int rupees) {
    const std::string digits = std::to_string(std::clamp(rupees, 0, 9999999));
    const int n = static_cast<int>(digits.size());
    const int left = 280 - (12 * (n - 1) + 14) / 2;
    std::vector<TImagePiece> out;
    for (int i = 0; i < n; ++i) out.push_back(Digit(digits[i] - '0', left + 12 * i, 48));
    return out;
}

// Keeps a leading zero: 7 shows as 07, and 120 as 99.
std::vector<TImagePiece> LayoutTwoDigits(int value, int x) {
    value = std::clamp(value, 0, 99);
    return {Digit(value / 10, x, 48), Digit(value % 10, x + 12, 48)};
}

// The fill is one pixel wide per point and lies over the frame, with the sparring sign on top of
// both.
std::vector<TImagePiece> LayoutAlignmentBar(int ap, bool sparringZone) {
    std::vector<TImagePiece> out{{0, 97, 130, 22, 15, 65}};
    const int fill = ClampInt(ap, 0, 100);
    if (fill > 0) out.push_back({0, 119, fill, 10, 37, 71});
    if (sparringZone) out.push_back({0, 129, 106, 16, 34, 68});
    return out;
}

std::vector<TImagePiece> LayoutMagicBar(int mp) {
    std::vector<TImagePiece> out{{0, 49, 130, 22, 15, 90}};
    const int fill = ClampInt(mp, 0, 100);
    if (fill > 0) out.push_back({0, 71, fill, 10, 37, 96});
    return out;
}

// Centred for all six pictures, so the row grows rightwards from a fixed left edge: with cw 640,
// stage 2 puts them at 200, 240 and 280.
std::vector<TImagePiece> LayoutLoginProgress(int stage, int cw, int ch) {
    stage = std::clamp(stage, 0, 5);
    std::vector<TImagePiece> out;
    for (int k = 0; k <= stage; ++k) out.push_back({0, 0, 40, 44, (cw - 240) / 2 + 40 * k, ch - 75});
    return out;
}

// A map smaller than the view gets a negative scroll that centres it: 400 in 640 gives -120. This
// case must return first, as std::clamp needs its upper bound not below the lower.
int ClampMapScrollAxis(int scroll, int mapSize, int viewSize) {
    if (mapSize < viewSize) return (mapSize - viewSize) / 2;
    return std::clamp(scroll, 0, mapSize - viewSize);
}

// Cutting on the left or top moves the target as well, so the remaining pixels stay where they
// were: SrcX -5, Width 20, X 100 becomes 0, 15, 105. False means nothing is left to draw.
bool ClipPieceToImage(TImagePiece& p, int iw, int ih) {
    if (p.SrcX < 0) {
        p.X -= p.SrcX;
        p.Width += p.SrcX;
        p.SrcX = 0;
    }
    if (p.SrcY < 0) {
        p.Y -= p.SrcY;
        p.Height += p.SrcY;
        p.SrcY = 0;
    }
    if (p.SrcX + p.Width > iw) p.Width = iw - p.SrcX;
    if (p.SrcY + p.Height > ih) p.Height = ih - p.SrcY;
    return p.Width > 0 && p.Height > 0;
}
