// Where the status display and the bitmap-font boxes put their pieces: pure layout, in play-field
// pixels, from the values they show. Values that come from outside (server, scripts) are clamped
// here, before they choose a source rectangle or a loop count.
#pragma once
#include <string>
#include <string_view>
#include <vector>

// One copy of a source rectangle of an image to a point of the play field.
struct TImagePiece {
    int SrcX = 0, SrcY = 0, Width = 0, Height = 0;
    int X = 0, Y = 0;
    bool operator==(const TImagePiece&) const = default;
};

// ---- Bitmap font ("letters.png") ----

constexpr int GlyphCellWidth = 16;
constexpr int GlyphCellHeight = 32;
constexpr int GlyphCount = 97;       // 0..96; 96 is the line feed and never drawn
constexpr int GlyphHash = 86;        // a "#" that starts no escape
constexpr int GlyphFrameTopLeft = 96, GlyphFrameTopRight = 97, GlyphFrameBottomLeft = 98,
              GlyphFrameBottomRight = 99, GlyphFrameTop = 100, GlyphFrameBottom = 101, GlyphFrameLeft = 102,
              GlyphFrameRight = 103;

// The glyph of a character of the alphabet, -1 for any other character.
int GlyphOf(unsigned char c);
// Advance of a glyph in pixels (twice its width entry); 0 outside 0..95.
int GlyphAdvance(int glyph);
// The glyphs of the escape "#" + letter, empty when the letter starts no escape.
std::vector<int> EscapeGlyphs(unsigned char letter);
// Source cell of a glyph in the font image.
inline int GlyphSrcX(int glyph) { return GlyphCellWidth * (glyph % 16); }
inline int GlyphSrcY(int glyph) { return GlyphCellHeight * (glyph / 16); }

// The font image's pixels that give the colours of fallback text and of the box fill.
constexpr int FontColorRow = 223;
constexpr int FontLowerColorX = 252, FontUpperColorX = 253, FontFillColorX = 254, FontInnerFillColorX = 255;

// One drawn element of a bitmap-font line: a glyph, or a character the font lacks (drawn with the
// sign font in the colour of its case).
struct TTextItem {
    int Glyph = -1;          // >= 0: a glyph
    unsigned char Char = 0;  // Glyph < 0: a character for the sign font
    bool Upper = false;      // the character differs from its lower case
    int X = 0, Y = 0;
    int Height = GlyphCellHeight;  // a frame piece may be cut shorter
    bool operator==(const TTextItem&) const = default;
};
// Lays out one line from (x, y). `charWidth` measures a fallback character in the sign font.
template <typename F>
std::vector<TTextItem> LayoutBitmapText(std::string_view text, int x, int y, F charWidth);

// The pieces of a framed box of height a by width b cells of 16 pixels at (x, y), and its fills.
struct TBoxLayout {
    std::vector<TTextItem> Pieces;  // frame glyphs
    int FillLeft = 0, FillTop = 0, FillRight = 0, FillBottom = 0;            // outer fill
    int InnerLeft = 0, InnerTop = 0, InnerRight = 0, InnerBottom = 0;        // inner fill
};
TBoxLayout LayoutTextBox(int x, int y, int height, int width);

// Box positions. `feetBelowCamera` is the player's y minus the camera's top, in tiles.
struct TBoxPlace {
    int X = 0, Y = 0;
};
TBoxPlace SignBoxPlace(int viewWidth, double feetBelowCamera);
TBoxPlace EndBoxPlace(int viewWidth, double feetBelowCamera);
TBoxPlace PauseBoxPlace(int viewWidth, double feetBelowCamera);
constexpr int SignBoxHeight = 9, SignBoxWidth = 24;
constexpr int EndBoxHeight = 5, EndBoxWidth = 7;
constexpr int PauseBoxHeight = 7, PauseBoxWidth = 11;

// Lines first .. first + 2 (1-based) of a text split at line feeds; missing lines are empty.
std::vector<std::string> SignPage(std::string_view text, int firstLine);

// ---- Status display ("state.png") ----

// Hearts as the status display shows them: full and half hearts up to the first empty one.
std::vector<TImagePiece> LayoutHearts(double hearts, int viewWidth);
// The rupee count, centred on x 280 at y 48; at least one digit.
std::vector<TImagePiece> LayoutRupees(int rupees);
// Two digits (tens, units) from x at y 48.
std::vector<TImagePiece> LayoutTwoDigits(int value, int x);
// The two bars: frame, then the fill of `value` pixels (clamped to the frame's inside).
std::vector<TImagePiece> LayoutAlignmentBar(int ap, bool sparringZone);
std::vector<TImagePiece> LayoutMagicBar(int mp);

// The loading screen's login progress cells: stage + 1 cells (at most 6) centred 240 wide.
std::vector<TImagePiece> LayoutLoginProgress(int loginStage, int clientWidth, int clientHeight);

// World-map scroll: kept inside the map, or centred when the map is smaller than the view.
int ClampMapScrollAxis(int scroll, int mapSize, int viewSize);

// Clips a piece's source rectangle to an image of w x h, moving the destination with it.
// False when nothing is left.
bool ClipPieceToImage(TImagePiece& piece, int imageWidth, int imageHeight);

// ---- template body ----
template <typename F>
std::vector<TTextItem> LayoutBitmapText(std::string_view text, int x, int y, F charWidth) {
    std::vector<TTextItem> out;
    size_t i = 0;
    while (i < text.size()) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '#') {
            if (i + 1 >= text.size()) break;  // a "#" at the end draws nothing
            const unsigned char e = static_cast<unsigned char>(text[i + 1]);
            std::vector<int> glyphs = EscapeGlyphs(e);
            if (!glyphs.empty()) {
                for (int g : glyphs) {
                    out.push_back({g, 0, false, x, y});
                    x += GlyphAdvance(g);
                }
                i += 2;
                continue;
            }
            out.push_back({GlyphHash, 0, false, x, y});
            x += GlyphAdvance(GlyphHash);
            ++i;  // the following character is drawn normally
            continue;
        }
        const int g = GlyphOf(c);
        if (g >= 0) {
            out.push_back({g, 0, false, x, y});
            x += GlyphAdvance(g);
        } else if (c != '\r') {
            // Windows-1252 capitals (plain A..Z are glyphs already).
            const bool upper = (c >= 0xC0 && c <= 0xDE && c != 0xD7) || c == 0x8A || c == 0x8C || c == 0x8E ||
                               c == 0x9F;
            out.push_back({-1, c, upper, x, y});
            x += charWidth(c);
        }
        ++i;
    }
    return out;
}
