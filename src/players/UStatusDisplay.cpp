/*
 * Paints everything that lies over the play field: framed text boxes, the status display and the
 * world map. Positions mostly come from the layout functions, which return lists of pieces or a
 * box place, and the code here turns each into a blit, a fill or a text call on the TPlayField.
 * Two coordinate systems meet: BlitImagePart and DrawLetter get positions inside the view, while
 * BlitClipped, DrawPlainText and DrawFontText get ViewLeft and ViewTop added by the caller.
 * Nothing is sorted by depth, so call order decides what covers what: frames before contents,
 * shadows before text.
 */
#include "UStatusDisplay.h"

#include <QFont>
#include <QFontMetrics>
#include <algorithm>
#include <cmath>

#include "UGlobals.h"
#include "UText.h"

namespace {

constexpr TRgb White{255, 255, 255};
constexpr TRgb Black{0, 0, 0};

// The sign font: a bold monospaced face with 32-pixel lines, for characters the bitmap font lacks.
const QFont& SignFont() {
    // Built on the first call and then shared. As a function-local static it waits until a sign
    // character is needed; a font at namespace scope would be constructed before main, and Qt
    // wants its GUI application object to exist first.
    static const QFont font = [] {
        QFont f(QStringLiteral("DejaVu Sans Mono"));
        // If the named family isn't installed, the hint makes Qt look for another fixed-width
        // face.
        f.setStyleHint(QFont::Monospace);
        f.setBold(true);
        f.setPixelSize(24);
        return f;
    }();
    return font;
}

void DrawPiece(TPlayField& field, const TSurface& image, TImagePiece p) {
    field.BlitImagePart(image, p.SrcX, p.SrcY, p.Width, p.Height, p.X, p.Y);
}

// A piece copied without the colour key (the bars' fills).
void DrawPieceOpaque(TPlayField& field, const TSurface& image, TImagePiece p) {
    // BlitClipped takes surface coordinates, so the cell shift and the view origin are added by
    // hand. The piece is passed by value: clipping it to the image leaves the caller's copy alone,
    // and a piece with nothing left is skipped. The last argument turns the colour key off, so
    // pixels of the key colour are copied too.
    const TPixelPoint shift = field.CellShift();
    if (!ClipPieceToImage(p, image.Width(), image.Height())) return;
    field.BlitClipped(image, p.SrcX, p.SrcY, p.Width, p.Height, p.X + shift.X + field.ViewLeft,
                      p.Y + shift.Y + field.ViewTop, false);
}

// The font image carries its own colours as single pixels in row FontColorRow; x selects which
// one. Without an image the pixel value 0 is used.
TRgb FontColor(const TFontImage& font, int x) {
    const TPixel p = font.Image ? font.Image->GetPixel(x, FontColorRow) : 0;
    return {uint8_t(PixelRed(p)), uint8_t(PixelGreen(p)), uint8_t(PixelBlue(p))};
}

// True means that DrawTextBox leaves out the fill of this colour. That happens without an image,
// or when the font is keyed and the pixel at x equals its key colour; a font with Keyed off gets
// its boxes filled.
bool IsFontTransparent(const TFontImage& font, int x) {
    if (!font.Image) return true;
    return font.Keyed && SameColor(font.Image->GetPixel(x, FontColorRow), font.Image->KeyColor());
}

}  // namespace

// Also handed to LayoutBitmapText as its measuring callback, so the widths used for placing are
// those of the font that DrawBitmapText draws with.
int SignFontCharWidth(unsigned char c) {
    const QFontMetrics fm(SignFont());
    return fm.horizontalAdvance(QString(QChar(GameCharToUnicode(c))));
}

// The height is capped at one glyph cell. A smaller one keeps the top rows, which the shortened
// side pieces of a text box rely on.
void DrawLetter(TPlayField& field, const TFontImage& font, int glyph, int x, int y, int height) {
    if (!font.Image || glyph < 0 || glyph > GlyphFrameRight || height <= 0) return;
    field.BlitImagePart(*font.Image, GlyphSrcX(glyph), GlyphSrcY(glyph), GlyphCellWidth,
                        std::min(height, GlyphCellHeight), x, y);
}

// Height and width count 16-pixel cells; limiting them to 256 bounds the number of pieces. The
// frame is drawn first, then the fill, then the inner fill over it, so swapping the two fills
// would hide the inner one. Each fill has its own transparency test and can be missing without the
// other.
void DrawTextBox(TPlayField& field, const TFontImage& font, int x, int y, int height, int width) {
    if (!font.Image) return;
    height = std::clamp(height, 0, 256);
    width = std::clamp(width, 0, 256);
    const TBoxLayout box = LayoutTextBox(x, y, height, width);
    for (const TTextItem& piece : box.Pieces) DrawLetter(field, font, piece.Glyph, piece.X, piece.Y, piece.Height);
    if (!IsFontTransparent(font, FontFillColorX))
        field.FillFieldRect(box.FillLeft, box.FillTop, box.FillRight, box.FillBottom,
                            font.Image->GetPixel(FontFillColorX, FontColorRow));
    if (!IsFontTransparent(font, FontInnerFillColorX))
        field.FillFieldRect(box.InnerLeft, box.InnerTop, box.InnerRight, box.InnerBottom,
                            font.Image->GetPixel(FontInnerFillColorX, FontColorRow));
}

// The layout decides per character: an item with a glyph number comes from the font image, and one
// with a negative number is drawn as text in the sign font.
void DrawBitmapText(TPlayField& field, const TFontImage& font, const std::string& text, int x, int y) {
    const std::vector<TTextItem> items = LayoutBitmapText(text, x, y, SignFontCharWidth);
    for (const TTextItem& item : items) {
        if (item.Glyph >= 0) {
            DrawLetter(field, font, item.Glyph, item.X, item.Y);
            continue;
        }
        // Bottom at y + 32, in the font image's colour of the character's case.
        const QFontMetrics fm(SignFont());
        const TRgb color = FontColor(font, item.Upper ? FontUpperColorX : FontLowerColorX);
        const TPixelPoint shift = field.CellShift();
        // DrawFontText takes the top of the text, so the font's height is subtracted from the
        // 32-pixel line: a font 28 pixels high starts at y + 4.
        field.DrawFontText(SignFont(), std::string(1, char(item.Char)), color, field.ViewLeft + item.X + shift.X,
                           field.ViewTop + item.Y + shift.Y + 32 - fm.height());
    }
}

void DrawSignText(TPlayField& field, const TFontImage& font, const std::string& text, int readingLine,
                  double playerY) {
    const TBoxPlace at = SignBoxPlace(field.ViewWidth, playerY - field.CameraY);
    DrawTextBox(field, font, at.X, at.Y, SignBoxHeight, SignBoxWidth);
    const std::vector<std::string> page = SignPage(text, readingLine);
    for (int k = 0; k < 3; ++k) DrawBitmapText(field, font, page[k], at.X + 16, at.Y + 16 + 32 * k);
}

// The letters stand at fixed 16-pixel steps instead of going through DrawBitmapText. With the
// leading blank, the "E" lands at at.X + 32.
void DrawEndBox(TPlayField& field, const TFontImage& font, double playerY) {
    const TBoxPlace at = EndBoxPlace(field.ViewWidth, playerY - field.CameraY);
    DrawTextBox(field, font, at.X, at.Y, EndBoxHeight, EndBoxWidth);
    const std::string text = " End ";
    for (size_t i = 0; i < text.size(); ++i)
        DrawLetter(field, font, GlyphOf(static_cast<unsigned char>(text[i])), at.X + 16 + 16 * int(i), at.Y + 16);
}

// The three blanks before each entry leave room for the ">" drawn last. The cursor is held to the
// two entries: 0 marks "Continue", and 1 or more marks "End", 32 pixels lower.
void DrawPauseMenu(TPlayField& field, const TFontImage& font, double playerY, int pauseCursor) {
    const TBoxPlace at = PauseBoxPlace(field.ViewWidth, playerY - field.CameraY);
    DrawTextBox(field, font, at.X, at.Y, PauseBoxHeight, PauseBoxWidth);
    DrawBitmapText(field, font, "   Continue", at.X + 16, at.Y + 16);
    DrawBitmapText(field, font, "   End", at.X + 16, at.Y + 16 + 32);
    DrawLetter(field, font, GlyphOf('>'), at.X + 16, at.Y + 16 + 32 * std::clamp(pauseCursor, 0, 1));
}

// Items without an image are dropped, which lets DrawHUD use Image unchecked. Names are compared
// without regard to case, and items with an empty name stay separate. A count below 1 is taken as
// 1, so counts 0 and 3 under one name give a single entry with 4.
std::vector<THUDImage> MergeHUDItems(const std::vector<THUDImage>& items) {
    std::vector<THUDImage> out;
    for (const THUDImage& item : items) {
        if (!item.Image) continue;
        const std::string name = LowerCase(item.Name);
        auto same = std::find_if(out.begin(), out.end(), [&](const THUDImage& o) { return LowerCase(o.Name) == name; });
        if (same != out.end() && !name.empty()) {
            same->Count += std::max(1, item.Count);
            continue;
        }
        out.push_back(item);
        out.back().Count = std::max(1, item.Count);
    }
    return out;
}

namespace {

// Longer names get smaller type: one character uses a height of 26, two use 20, more use 15,
// giving font sizes 21, 16 and 12. The name is centred in a 26-pixel band from y 32, so a
// three-letter name starts at 37. The black copy, one pixel down and right, must come first to lie
// under the white one.
void DrawKeyName(TPlayField& field, const std::string& name, int x) {
    if (name.empty()) return;
    const int h = name.size() == 1 ? 26 : (name.size() == 2 ? 20 : 15);
    const int y = 32 + (26 - h) / 2;
    QFont font(QString::fromLatin1(GameFontFamily));
    font.setBold(true);
    font.setPixelSize(std::max(4, h * 5 / 6));
    field.DrawFontText(font, name, Black, field.ViewLeft + x + 1, field.ViewTop + y + 1);
    field.DrawFontText(font, name, White, field.ViewLeft + x, field.ViewTop + y);
}

void DrawHUDText(TPlayField& field, const std::string& text, int x, int y) {
    field.DrawPlainText(text, White, field.ViewLeft + x, field.ViewTop + y, 16);
}

}  // namespace

// Each bit of Flags switches one part on; the status words are drawn whatever the bits say.
// Without the state image nothing is drawn at all, words and items included.
int DrawHUD(TPlayField& field, const TSurface* state, const THUDState& s) {
    if (!state) return 0;
    // The sword step below leaves SpriteSource pointing at the sword's image, so it is cleared
    // here before the glove's sprite is drawn.
    field.SpriteSource = nullptr;
    const int W = field.ViewWidth, H = field.ViewHeight;
    const int f = s.Flags;
    if (f & 0x002) DrawPiece(field, *state, {80, 33, 120, 16, 274, 30});
    if (f & 0x020)
        for (const TImagePiece& p : LayoutHearts(s.Hearts, W)) DrawPiece(field, *state, p);
    if (f & 0x004)
        for (const TImagePiece& p : LayoutRupees(s.Rupees)) DrawPiece(field, *state, p);
    if (f & 0x008)
        for (const TImagePiece& p : LayoutTwoDigits(s.Bombs, 326)) DrawPiece(field, *state, p);
    if (f & 0x010)
        for (const TImagePiece& p : LayoutTwoDigits(s.Darts, 374)) DrawPiece(field, *state, p);
    if (f & 0x001) {
        DrawPiece(field, *state, {202, 0, 22, 33, 15, 30});
        if (s.WeaponsEnabled) {
            DrawPiece(field, *state, {202, 0, 22, 33, 80, 30});
            DrawPiece(field, *state, {202, 0, 22, 33, 145, 30});
            // Power 2 takes the first sprite and anything above takes the second; at 1 or less, or
            // with a sprite of -1, the slot stays without a glove.
            const int glove = s.GlovePower == 2 ? s.GloveSprite1 : (s.GlovePower > 2 ? s.GloveSprite2 : -1);
            if (glove >= 0) field.DrawSpriteAtPixel(glove, 40, 29);
            if (s.GlovePower > 1) DrawHUDText(field, IntToText(std::min(s.GlovePower, 99)), 60, 31);
            if (s.SwordImage) {
                field.SpriteSource = s.SwordImage;
                field.DrawSpriteAtPixel(17, 105, 31);
                DrawHUDText(field, IntToText(std::clamp(s.SwordPower, 0, 99)), 125, 31);
            }
            // Centred vertically on y 45: an image 32 pixels high starts at 29.
            if (s.WeaponImage)
                field.BlitImagePart(*s.WeaponImage, 0, 0, s.WeaponImage->Width(), s.WeaponImage->Height(), 170,
                                    45 - s.WeaponImage->Height() / 2);
        }
    }
    if (f & 0x040)
        for (const TImagePiece& p : LayoutAlignmentBar(s.AP, s.SparringZone)) {
            // Source row 119 identifies the fill that LayoutAlignmentBar emits, which is copied
            // without the colour key. The number must change in both places together.
            if (p.SrcY == 119) DrawPieceOpaque(field, *state, p);
            else DrawPiece(field, *state, p);
        }
    if ((f & 0x080) && s.WeaponsEnabled && s.MP > 0)
        for (const TImagePiece& p : LayoutMagicBar(s.MP)) {
            // The same agreement with LayoutMagicBar, whose fill has source row 71.
            if (p.SrcY == 71) DrawPieceOpaque(field, *state, p);
            else DrawPiece(field, *state, p);
        }
    // Key names come after the frames and bars so that they end up on top. Their x positions are
    // one pixel right of the three frames at 15, 80 and 145.
    if (f & 0x001) {
        const int keys = s.WeaponsEnabled ? 3 : 1;
        const int xs[3] = {16, 81, 146};
        for (int k = 0; k < keys; ++k) DrawKeyName(field, s.KeyNames[k], xs[k]);
        if (s.WeaponsEnabled && !s.ItemListKeyName.empty()) {
            QFont font(QString::fromLatin1(GameFontFamily));
            font.setBold(true);
            font.setPixelSize(9);
            field.DrawFontText(font, s.ItemListKeyName, Black, field.ViewLeft + 147, field.ViewTop + 28);
            field.DrawFontText(font, s.ItemListKeyName, White, field.ViewLeft + 146, field.ViewTop + 27);
        }
    }
    if ((f & 0x100) && (s.ShowMiniMap || s.OthersOnline)) {
        int ym = H - 200, perLevel = 0;
        // The picture's size is used even when the map itself is hidden, because message signs are
        // still placed by it. Its bottom edge lies 18 pixels above the view's, and perLevel is the
        // width of one level in pixels.
        if (s.MiniMap && !s.MiniMap->Empty()) {
            ym = H - s.MiniMap->Height() - 18;
            perLevel = s.MiniMap->Width() / std::max(1, s.MiniMapColumns);
            if (s.ShowMiniMap) field.BlitImagePart(*s.MiniMap, 0, 0, s.MiniMap->Width(), s.MiniMap->Height(), 10, ym);
        }
        for (const TMiniMapMarker& m : s.MiniMapMarkers) {
            if (m.X < 0) continue;
            // Marker units are 1/128 of a level: with perLevel 24, X 192 is 36 pixels into the
            // picture, so mx is 46. The row is capped at the picture's bottom edge.
            const int mx = 10 + int(std::floor(double(m.X) * perLevel / 128));
            const int my = std::min(H - 18, ym + int(std::floor(double(m.Y) * perLevel / 128)));
            if (s.ShowMiniMap && m.Icon.Image)
                field.BlitImagePart(*m.Icon.Image, m.Icon.SrcX, m.Icon.SrcY, m.Icon.Size, m.Icon.Size, mx - m.Centre,
                                    my - m.Centre);
            for (const TMessageSign sign : {m.History, m.Unread}) {
                int sx = 0, sy = 0;
                if (MessageSignPlace(sign, sx, sy)) DrawPiece(field, *state, {sx, sy, 16, 16, mx - 10, my - 16});
            }
        }
    }
    // One word at most is shown; the first flag set in this order wins.
    const char* word = s.DebuggerPaused ? "debugger"
                       : s.WaitingForLevel ? "loading"
                       : s.LoadFailed      ? "failed"
                       : s.Recording       ? "recording"
                                           : nullptr;
    if (word) field.DrawShadowTextAtPixel(word, White, W - 48, H - StatusTextMargin);
    int statusLines = 0;
    if (!s.StatusWord.empty()) statusLines = field.DrawShadowTextAtPixel(s.StatusWord, White, W / 2, H - StatusTextMargin);
    if (f & 0x200) {
        int x = 10, py = 115;
        bool switched = false;
        for (const THUDImage& item : MergeHUDItems(s.Items)) {
            const int w = item.Image->Width(), h = item.Image->Height();
            // Items run down the left side from y 115 and move once to the right side when the
            // next would pass H - 5. With H 480 and images 48 high, six fit on the left and the
            // seventh starts the right column.
            if (py + h > H - 5 && !switched) {
                switched = true;
                py = 115;
            }
            if (switched) x = W - w - 10;
            field.BlitImagePart(*item.Image, 0, 0, w, h, x, py);
            if (item.Count > 1) DrawHUDText(field, IntToText(item.Count), x + w / 2, py + h - 16);
            py += h + 5;
        }
    }
    return statusLines;
}

// The outputs are written just when the result is true.
bool MessageSignPlace(TMessageSign sign, int& srcX, int& srcY) {
    switch (sign) {
        case TMessageSign::None: return false;
        case TMessageSign::History: srcX = 142, srcY = 0; return true;
        case TMessageSign::Unread: srcX = 142, srcY = 16; return true;
        case TMessageSign::StaffUnread: srcX = 158, srcY = 16; return true;
        case TMessageSign::MassMessage: srcX = 158, srcY = 0; return true;
        case TMessageSign::GuildMessage: srcX = 174, srcY = 0; return true;
    }
    return false;
}

// The black fill comes first because the picture need not cover the view.
void DrawWorldMap(TPlayField& field, const TWorldMapState& map) {
    field.FillFieldRect(0, 0, field.ViewWidth, field.ViewHeight, PixelRGB(0, 0, 0));
    if (map.Map)
        field.BlitClipped(*map.Map, 0, 0, map.Map->Width(), map.Map->Height(), field.ViewLeft - map.ScrollX,
                          field.ViewTop - map.ScrollY, false);
    for (const TWorldMapState::TMarker& m : map.Markers) {
        if (m.X < 0 || m.Y < 0) continue;
        // One level is 56 pixels wide on this map: X 256 is two levels, 112 pixels, and with
        // ScrollX 100 the marker stands at 12.
        const int x = int(std::floor(m.X * 56.0 / 128 - map.ScrollX));
        const int y = int(std::floor(m.Y * 56.0 / 128 - map.ScrollY));
        const int size = m.Icon.Size;
        if (m.Icon.Image) field.BlitImagePart(*m.Icon.Image, m.Icon.SrcX, m.Icon.SrcY, size, size, x - size / 2, y - size / 2);
        if (m.Marked && !m.Nickname.empty()) field.DrawShadowTextAtPixel(m.Nickname, m.Color, x, y);
    }
    const int size = PlayFieldOptions().FontSize;
    field.DrawPlainText("Map", {255, 0, 0}, field.ViewLeft + 22, field.ViewTop + 22, 2 * size);
    field.DrawPlainText("Map", White, field.ViewLeft + 20, field.ViewTop + 20, 2 * size);
    if (map.Online)
        field.DrawPlainText("Others: " + IntToText(map.OtherPlayers), White, 485, 25, size);
}
