/*
 * Draws a frame of a tile level (background, sprites, tinted images, texts), clipped to a view
 * rectangle on the surface Target. UpdateCamera comes first; ScrollViewBuffer or RebuildViewBuffer
 * then bring a tile picture somewhat larger than the view up to date, and DrawBackground copies
 * from it. AppendCell sorts the drawables of one level cell, and DrawDepthBand hands them to a
 * callback by depth. While WholeLevelRendering is set, sprites, image parts, effects and shadowed
 * texts placed in tiles go into the tile buffer at level coordinates instead. Texts share one
 * painter, which stays open between calls until FlushText ends it.
 */
#include "UPlayField.h"

#include <QFont>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "UArrays.h"
#include "UGlobals.h"
#include "UGlyphBlend.h"
#include "UText.h"

// One set of options for the whole program, made on first use. Callers get a reference, so a
// change is seen at the next read; the text caches notice it by comparing fonts, family and size.
TPlayFieldOptions& PlayFieldOptions() {
    static TPlayFieldOptions options;
    return options;
}

// The limit counts bytes of the string. A limit of 0 gives an empty name, while a negative limit
// cuts nothing; it is tested first because the cast to size_t would turn it into a huge number.
std::string CutNickname(const std::string& nickname) {
    const TPlayFieldOptions& o = PlayFieldOptions();
    if (o.LimitNicknames && o.NicknameLimit >= 0 && nickname.size() > size_t(o.NicknameLimit))
        return nickname.substr(0, size_t(o.NicknameLimit));
    return nickname;
}

std::string PlayFieldFontFamily() {
    const std::string& family = PlayFieldOptions().FontFamily;
    return family.empty() ? std::string(GameFontFamily) : family;
}

// Lower depth comes first, then smaller X. Entries equal in both are equivalent, so only a stable
// sort keeps the order in which they were added.
bool CompareDrawables(const TDrawEntry& a, const TDrawEntry& b) {
    if (a.Depth != b.Depth) return a.Depth < b.Depth;
    return a.X < b.X;
}

namespace {

// The part of [x, x + w) x [y, y + h) inside [l, r) x [t, b), the source moved along. False when empty.
bool ClipRect(int64_t& x, int64_t& y, int64_t& w, int64_t& h, int64_t& sx, int64_t& sy, int64_t l, int64_t t,
              int64_t r, int64_t b) {
    // The left and top edges move the source by the amount cut off: with l = 0, x = -5, w = 20 and
    // sx = 0 the result is x = 0, w = 15, sx = 5. The right and bottom edges only shorten w and h.
    // After a false return the arguments are already changed and must not be drawn with.
    if (x < l) {
        sx += l - x;
        w -= l - x;
        x = l;
    }
    if (y < t) {
        sy += t - y;
        h -= t - y;
        y = t;
    }
    w = std::min(w, r - x);
    h = std::min(h, b - y);
    return w > 0 && h > 0;
}

// The source rectangle held inside the image, the destination moved along.
bool ClampToImage(const TSurface& image, int64_t& sx, int64_t& sy, int64_t& w, int64_t& h, int64_t& x, int64_t& y) {
    // The same clipping with the roles swapped: the source is cut to the image and the destination
    // follows. A source starting at -3 that was to land at x = 10 starts at 0, lands at 13 and is
    // 3 pixels narrower.
    return ClipRect(sx, sy, w, h, x, y, 0, 0, image.Width(), image.Height());
}

// Half the int range, so that an offset or a text width can still be added to the result without
// overflow.
int ClampToInt(int64_t v) { return int(std::clamp<int64_t>(v, INT32_MIN / 2, INT32_MAX / 2)); }

}  // namespace

namespace {
// One line of a wrapped text, with its width in the font that measured it and, where it can be,
// the line shaped once into glyphs for both of its drawings.
struct TWrappedLine {
    // Kept for shaped lines too, though only a line that is not Shaped is drawn from it.
    QString Text;
    int Width = 0;
    QList<QGlyphRun> Glyphs;
    qreal Ascent = 0;  // of the shaped line, to put its glyphs where drawText puts its baseline
    // False when the line holds characters glyph runs would not draw alike, or when the layout
    // gave no line; drawText is used then.
    bool Shaped = false;
    // The glyphs as the blender draws them, from the line's origin pixel (see TGlyphBlender).
    std::vector<TGlyphBlender::TPlaced> Placed;
    // False leaves the line to the painter, even when other lines of the same text are blended.
    bool Blended = false;
    // The same glyphs as one picture, where that could be made.
    std::shared_ptr<const TGlyphBlender::TMergedLine> Merged;
};

// Glyph runs draw the very pixels drawText does for printable Latin-1 text; control characters
// (a line break, a tab) are laid out differently, so such lines keep drawText.
bool DrawsSameAsGlyphs(const QString& line) {
    return std::all_of(line.begin(), line.end(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= 0x20 && u < 0x7F) || (u >= 0xA0 && u <= 0xFF);
    });
}

// The metrics must be those of the font passed along, because Width comes from the metrics and the
// glyphs from the font, and the line is centred by Width. The text is moved into the line last,
// since measuring and layout both read it.
TWrappedLine ShapeLine(QString text, const QFontMetrics& metrics, const QFont& font) {
    TWrappedLine line;
    line.Width = metrics.horizontalAdvance(text);
    if (DrawsSameAsGlyphs(text)) {
        QTextLayout layout(text, font);
        QTextOption option;
        // Wrapping was decided before, by WrapText; the layout must keep the whole text in its one
        // line.
        option.setWrapMode(QTextOption::NoWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        const QTextLine shaped = layout.createLine();
        layout.endLayout();
        if (shaped.isValid()) {
            line.Glyphs = layout.glyphRuns();
            line.Ascent = shaped.ascent();
            line.Shaped = true;
        }
    }
    line.Text = std::move(text);
    return line;
}
}  // namespace

// The texts met recently, as wrapped by one text font and width and measured and shaped by one
// painter font; cleared when any of those changes, and when full, so that ever-changing texts
// cannot make it grow.
struct TPlayField::TTextLineCache {
    // Two fonts, because the painter keeps the font it got when BeginText opened it, while
    // TextFont follows the options at once. Lines are broken with the first, measured and shaped
    // with the second.
    QFont WrapFont, PaintFont;
    // No view is that narrow (SetViewSize keeps at least 16), so the first text finds the cache
    // out of date and fills in the fonts and heights.
    int Width = -1;
    int LineHeight = 0, Ascent = 0;  // of the painter font
    // Keyed by the whole text before wrapping. Colour is not part of the key: it is applied when
    // drawing, so one entry serves a text in any colour.
    std::unordered_map<std::string, std::vector<TWrappedLine>> Known;
    // The glyphs the lines of Known are blended from: emptied with Known.
    TGlyphBlender Glyphs;
    // The text font as the options last asked for it: every shadowed text needs it, and making a
    // font from its family name each time is costly.
    std::string FontFamily;
    int FontSize = -1;
    QFont Font;
    // Texts in other fonts (the status display's key names), shaped once per font: those are drawn
    // every frame too.
    struct TFontTexts {
        // Font is the one asked for, PaintFont what the painter reports after it was set. Both
        // must match for an entry to be used again.
        QFont Font, PaintFont;
        int Ascent = 0;  // of Font
        std::unordered_map<std::string, TWrappedLine> Known;
    };
    std::vector<TFontTexts> FontTexts;
};

TPlayField::TPlayField() : FTextLines(std::make_unique<TTextLineCache>()) { SetViewSize(640, 480); }

// Ends an open painter while the surface it paints on, possibly the view buffer, still exists.
TPlayField::~TPlayField() { FlushText(); }

// The bottom 24 pixels of the given height are not part of the play field. The buffer gets enough
// 16-pixel tiles to cover the field, rounded up, plus 4 spare ones per axis: 640 x 480 gives a
// field of 640 x 456 and a buffer of 44 x 33 tiles. An existing buffer keeps its old size, so
// CreateViewBuffer must follow a change of size.
void TPlayField::SetViewSize(int viewWidth, int viewHeight) {
    viewWidth = std::max(16, viewWidth);
    viewHeight = std::max(40, viewHeight);
    ViewLeft = 0;
    ViewTop = 0;
    ViewWidth = viewWidth;
    ViewHeight = viewHeight - 24;
    BufferColumns = (viewWidth + 15) / 16 + 4;
    BufferRows = (viewHeight - 9) / 16 + 4;
}

// The levels form a grid of 3 x 3 with the current one in the middle, column first. A side counts
// as having a neighbour when any of its three cells, corners included, holds a level.
TNeighbourSides TPlayField::Sides() const {
    TNeighbourSides s;
    for (int k = 0; k < 3; ++k) {
        s.Left = s.Left || HasLevel(0, k);
        s.Right = s.Right || HasLevel(2, k);
        s.Up = s.Up || HasLevel(k, 0);
        s.Down = s.Down || HasLevel(k, 2);
    }
    return s;
}

// Positions are in tiles. A scroll target of 0 or more replaces the player's position on its own
// axis; a negative one, or NaN, leaves that axis with the player. For a view 40 tiles wide and px
// = 30 the camera's left edge is 30 + 1.5 - 20 = 11.5 before clamping.
void TPlayField::UpdateCamera(double px, double py, double scx, double scy) {
    const double w = ViewWidth / double(TilePixels), h = ViewHeight / double(TilePixels);
    double cx = (scx >= 0 ? scx : px) + 1.5 - w / 2;
    double cy = (scy >= 0 ? scy : py) + 1.5 - h / 2;
    // Replaced before clamping: a comparison with NaN is false, so it could pass through a clamp
    // and reach the pixel conversions.
    if (!std::isfinite(cx)) cx = 0;
    if (!std::isfinite(cy)) cy = 0;
    const TNeighbourSides s = Sides();
    CameraX = ClampCameraAxis(cx, w, s.Left, s.Right);
    CameraY = ClampCameraAxis(cy, h, s.Up, s.Down);
}

// ---- view buffer ----

void TPlayField::CreateViewBuffer() {
    FreeViewBuffer();
    FBuffer = std::make_unique<TSurface>(BufferColumns * TilePixels, BufferRows * TilePixels);
    RebuildViewBuffer();
}

void TPlayField::FreeViewBuffer() {
    // The painter must end before the surface under it is freed. Painting on another surface goes
    // on undisturbed.
    if (FPainting == FBuffer.get()) FlushText();
    FBuffer.reset();
}

// Hands the old buffer to the caller and takes over the given one, which may be null. The buffer's
// origin and size in tiles stay as they are, so a caller with a different picture has to set or
// rebuild them.
std::unique_ptr<TSurface> TPlayField::SwapViewBuffer(std::unique_ptr<TSurface> buffer) {
    FlushText();
    std::swap(buffer, FBuffer);
    return buffer;
}

void TPlayField::RebuildViewBuffer() {
    const TNeighbourSides s = Sides();
    // The origin is set even without a buffer or tileset, so it fits the camera when they arrive.
    BufferOriginX = BufferOriginAxis(CameraX, BufferColumns, s.Left, s.Right);
    BufferOriginY = BufferOriginAxis(CameraY, BufferRows, s.Up, s.Down);
    if (!FBuffer || !Tileset) return;
    FlushText();
    for (int r = 0; r < BufferRows; ++r)
        for (int c = 0; c < BufferColumns; ++c) DrawBufferTile(c, r, TileAt(BufferOriginX + c, BufferOriginY + r));
}

// Redraws only what the camera's move uncovered. Nothing happens while the buffer still covers the
// view, which is what its spare tiles are for.
void TPlayField::ScrollViewBuffer() {
    if (!FBuffer) return;
    const TNeighbourSides s = Sides();
    if (BufferCoversAxis(BufferOriginX, CameraX, BufferColumns, s.Right) &&
        BufferCoversAxis(BufferOriginY, CameraY, BufferRows, s.Down))
        return;
    if (PlayFieldOptions().CompatibilityDraw) {
        RebuildViewBuffer();
        return;
    }
    const int nx = BufferOriginAxis(CameraX, BufferColumns, s.Left, s.Right);
    const int ny = BufferOriginAxis(CameraY, BufferRows, s.Up, s.Down);
    const int dx = nx - BufferOriginX, dy = ny - BufferOriginY;
    if (dx == 0 && dy == 0) return;
    // A jump of a whole buffer or more leaves no tile to keep, so copying would gain nothing.
    if (std::abs(dx) >= BufferColumns || std::abs(dy) >= BufferRows || !Tileset) {
        RebuildViewBuffer();
        return;
    }
    FlushText();
    // Buffer cell (c, r) shows tile (origin + c, origin + r): what stays moves by -d cells.
    FBuffer->Blit(-dx * TilePixels, -dy * TilePixels, *FBuffer, 0, 0, FBuffer->Width(), FBuffer->Height(), false);
    // The origin changes after the copy and before the new tiles are drawn, so that origin and
    // contents agree again when the method ends.
    BufferOriginX = nx;
    BufferOriginY = ny;
    // The uncovered columns are [c0, c1). With 44 columns, dx = 3 gives 41 to 43, dx = -3 gives 0
    // to 2, and dx = 0 gives an empty range. Rows work the same way below.
    const int c0 = dx > 0 ? BufferColumns - dx : 0, c1 = dx > 0 ? BufferColumns : -dx;
    for (int c = c0; c < c1; ++c)
        for (int r = 0; r < BufferRows; ++r) DrawBufferTile(c, r, TileAt(nx + c, ny + r));
    const int r0 = dy > 0 ? BufferRows - dy : 0, r1 = dy > 0 ? BufferRows : -dy;
    for (int r = r0; r < r1; ++r)
        for (int c = 0; c < BufferColumns; ++c) {
            if (c >= c0 && c < c1) continue;  // drawn with the columns
            DrawBufferTile(c, r, TileAt(nx + c, ny + r));
        }
}

// For tiles that changed in the level: the rectangle is in tiles and is cut to what the buffer
// holds. With the origin at 12, x = 10 and width = 5 redraw level columns 12 to 14, which are
// buffer columns 0 to 2.
void TPlayField::RedrawBufferRect(int x, int y, int width, int height) {
    if (!FBuffer) return;
    // In 64 bits, because x + width or y + height may not fit an int.
    const int64_t x0 = std::max<int64_t>(x, BufferOriginX), y0 = std::max<int64_t>(y, BufferOriginY);
    const int64_t x1 = std::min<int64_t>(int64_t(x) + width, int64_t(BufferOriginX) + BufferColumns);
    const int64_t y1 = std::min<int64_t>(int64_t(y) + height, int64_t(BufferOriginY) + BufferRows);
    if (x0 >= x1 || y0 >= y1) return;
    FlushText();
    for (int64_t ty = y0; ty < y1; ++ty)
        for (int64_t tx = x0; tx < x1; ++tx)
            DrawBufferTile(int(tx - BufferOriginX), int(ty - BufferOriginY), TileAt(int(tx), int(ty)));
}

void TPlayField::DrawBufferTile(int column, int row, int tile) {
    if (!FBuffer || !Tileset || Tileset->Empty()) return;
    if (column < 0 || row < 0 || column >= BufferColumns || row >= BufferRows) return;
    const int x = column * TilePixels, y = row * TilePixels;
    // Tile numbers outside 0 to 4095 take the nearest valid one instead of reading elsewhere in
    // the tileset.
    const TPixelPoint src = TilesetCellOf(std::clamp(tile, 0, 4095));
    if (src.X + TilePixels > Tileset->Width() || src.Y + TilePixels > Tileset->Height()) {
        // A tile beyond the picture: an empty cell, never what was there before.
        FBuffer->FillRect(x, y, TilePixels, TilePixels, PixelRGB(0, 0, 0));
        return;
    }
    FBuffer->Blit(x, y, *Tileset, src.X, src.Y, TilePixels, TilePixels, false);
}

// ---- frame pieces ----

void TPlayField::DrawBackground(bool dead) {
    if (!Target) return;
    FlushText();
    const TPixel black = PixelRGB(0, 0, 0);
    const int64_t right = int64_t(ViewLeft) + ViewWidth, bottom = int64_t(ViewTop) + ViewHeight;
    int64_t sx = 0, sy = 0, w = ViewWidth, h = ViewHeight, px = ViewLeft, py = ViewTop;
    if (!dead && FBuffer) {
        // The view's top left corner in buffer pixels. It is negative when the camera stands left
        // of or above the buffer's origin; ClampToImage then moves the destination by the same
        // amount.
        sx = ClampToInt(int64_t(TileToPixel(CameraX)) - int64_t(BufferOriginX) * TilePixels);
        sy = ClampToInt(int64_t(TileToPixel(CameraY)) - int64_t(BufferOriginY) * TilePixels);
    }
    if (dead || !FBuffer || !ClampToImage(*FBuffer, sx, sy, w, h, px, py) ||
        !ClipRect(px, py, w, h, sx, sy, ViewLeft, ViewTop, right, bottom)) {
        Target->FillRect(ViewLeft, ViewTop, ViewWidth, ViewHeight, black);
        return;
    }
    // Black only where the view buffer does not reach: the copy covers the rest.
    Target->FillRect(ViewLeft, ViewTop, ViewWidth, int(py - ViewTop), black);
    // The bands above and below take the full width, those at the sides only the height of the
    // copy, so no pixel is filled twice. With a source starting at -16, px ends up 16 to the right
    // of ViewLeft and the left band is 16 wide. When the buffer covers the view all four are
    // empty.
    Target->FillRect(ViewLeft, int(py + h), ViewWidth, int(bottom - (py + h)), black);
    Target->FillRect(ViewLeft, int(py), int(px - ViewLeft), int(h), black);
    Target->FillRect(int(px + w), int(py), int(right - (px + w)), int(h), black);
    Target->Blit(int(px), int(py), *FBuffer, int(sx), int(sy), int(w), int(h), false);
}

void TPlayField::AppendCell(std::vector<TDrawEntry>& list, std::vector<TDrawEntry>& cell, int column, int row) {
    // The order of a stable sort by depth and x is the order by depth, x and place in the cell. Sorting
    // small keys by all three is several times quicker than the stable sort of the entries, and a
    // busy level has hundreds every frame. A NaN orders nothing, so a cell with one keeps the stable
    // sort and whatever order it leaves.
    const bool ordered = std::none_of(cell.begin(), cell.end(),
                                      [](const TDrawEntry& e) { return std::isnan(e.Depth) || std::isnan(e.X); });
    if (ordered && cell.size() <= UINT32_MAX) {
        struct TKey {
            double Depth, X;
            uint32_t Index;
        };
        // Kept between calls for its memory; it is cleared before use, so nothing of the last cell
        // remains.
        static thread_local std::vector<TKey> keys;
        keys.clear();
        for (size_t i = 0; i < cell.size(); ++i) keys.push_back({cell[i].Depth, cell[i].X, uint32_t(i)});
        std::sort(keys.begin(), keys.end(), [](const TKey& a, const TKey& b) {
            if (a.Depth != b.Depth) return a.Depth < b.Depth;
            if (a.X != b.X) return a.X < b.X;
            // The place in the cell settles ties. Entries of (depth, x) = (2, 5), (1, 9), (2, 5)
            // come out as numbers 1, 0, 2, just as a stable sort would leave them.
            return a.Index < b.Index;
        });
        list.reserve(list.size() + cell.size());
        for (const TKey& k : keys) {
            list.push_back(cell[k.Index]);
            list.back().Column = column;
            list.back().Row = row;
        }
        cell.clear();
        return;
    }
    std::stable_sort(cell.begin(), cell.end(), CompareDrawables);
    for (TDrawEntry& e : cell) {
        e.Column = column;
        e.Row = row;
        list.push_back(e);
    }
    cell.clear();
}

// Draws the entries with low <= Depth < high in list order. As high is excluded, bands that share
// a border draw an entry on it once. A NaN depth fails both tests and is in no band. The whole
// list is walked, because several cells may have been appended one after another and depth then
// starts over.
void TPlayField::DrawDepthBand(const std::vector<TDrawEntry>& list, double high, double low,
                               const std::function<void(const TDrawEntry&)>& draw) {
    for (const TDrawEntry& e : list) {
        if (!(e.Depth >= low && e.Depth < high)) continue;
        DrawCellColumn = e.Column;
        DrawCellRow = e.Row;
        try {
            draw(e);
        } catch (...) {
            // One broken drawable never stops the frame.
        }
    }
    // Back to the middle cell, so that drawing outside a band is placed in the current level.
    DrawCellColumn = 1;
    DrawCellRow = 1;
}

void TPlayField::StretchZoom(const TSurface& zoomImage, TSurface& target, double zoom, double px, double py) {
    // Written this way so that NaN is refused along with zooms of 1 and less.
    if (!(zoom > 1)) return;
    FlushText();
    // Made even so that half of it is exact when centring: 640 / 3 rounds to 213 and becomes 212.
    // The clamp that follows keeps a huge zoom from giving an empty source.
    int zw = int(std::lround(ViewWidth / zoom)) & ~1;
    int zh = int(std::lround(ViewHeight / zoom)) & ~1;
    zw = std::clamp(zw, 2, ViewWidth);
    zh = std::clamp(zh, 2, ViewHeight);
    auto centre = [](double v) {
        if (!std::isfinite(v)) return 0L;
        return std::lround(std::clamp(v, -1e6, 1e6));
    };
    // The part is centred on the player but held inside the view: at width 640 and zoom 2 a centre
    // at 100 would start at -60 and starts at 0, a centre at 500 would start at 340 and starts at
    // 320.
    const int left = std::clamp(int(centre((px + 1.5 - CameraX) * 16)) - zw / 2, 0, ViewWidth - zw);
    const int top = std::clamp(int(centre((py + 1.5 - CameraY) * 16)) - zh / 2, 0, ViewHeight - zh);
    target.StretchBlit(ViewLeft, ViewTop, ViewWidth, ViewHeight, zoomImage, left, top, zw, zh);
}

// ---- drawing routines ----

void TPlayField::DrawSpriteBase(int sprite, int extraX, int extraY, int x, int y, bool centred) {
    const TSurface* source = SpriteSource ? SpriteSource : Sprites;
    // A set SpriteSource serves one sprite only. It is cleared before the checks, so a sprite that
    // cannot be drawn uses it up too and the next one takes Sprites again.
    SpriteSource = nullptr;
    if (!source || !SpriteTable || sprite < 0 || sprite >= SpriteTable->Count()) return;
    const TSpriteRect r = SpriteRectFromCell(SpriteTable->GetValue(sprite));
    if (centred) {
        x -= r.Width / 2;
        y -= r.Height / 2;
    }
    // The extra offsets move the source in steps of two pixels: extraX = 3 reads 6 pixels further
    // right. The size stays that of the table's rectangle.
    BlitImagePart(*source, r.Left + 2 * extraX, r.Top + 2 * extraY, r.Width, r.Height, x, y);
}

void TPlayField::DrawSprite(int sprite, double x, double y) {
    DrawSpriteBase(sprite, 0, 0, ToFieldX(x), ToFieldY(y), false);
}

void TPlayField::DrawSpriteCentered(int sprite, double x, double y) {
    DrawSpriteBase(sprite, 0, 0, ToFieldX(x), ToFieldY(y), true);
}

void TPlayField::DrawSpriteEx(int sprite, int extraX, int extraY, double x, double y) {
    DrawSpriteBase(sprite, extraX, extraY, ToFieldX(x), ToFieldY(y), false);
}

void TPlayField::DrawSpriteAtPixel(int sprite, int x, int y) { DrawSpriteBase(sprite, 0, 0, x, y, false); }

void TPlayField::DrawSpriteRaw(int sprite, int extraX, int extraY, int x, int y) {
    DrawSpriteBase(sprite, extraX, extraY, x, y, false);
}

// The arguments come height before width and srcY before srcX, the reverse of BlitImagePart;
// swapping two of them compiles without a warning.
void TPlayField::DrawImagePart(const TSurface* image, int height, int width, int srcY, int srcX, double x, double y) {
    if (!image) return;
    BlitImagePart(*image, srcX, srcY, width, height, ToFieldX(x), ToFieldY(y));
}

// x and y are pixels from the view's corner. For the screen the view's place on Target is added;
// for a whole-level picture the camera's pixels are added instead, which turns them into level
// positions in the buffer, and the buffer's edges do the clipping.
void TPlayField::BlitImagePart(const TSurface& image, int srcX, int srcY, int width, int height, int x, int y) {
    const TPixelPoint shift = CellShift();
    int64_t px = int64_t(x) + shift.X, py = int64_t(y) + shift.Y;
    if (WholeLevelRendering) {
        if (!FBuffer) return;
        // The buffer may have an open text painter; it ends before pixels are copied in directly.
        FlushText();
        px += TileToPixel(CameraX);
        py += TileToPixel(CameraY);
        int64_t sx = srcX, sy = srcY, w = width, h = height;
        if (!ClampToImage(image, sx, sy, w, h, px, py)) return;
        if (!ClipRect(px, py, w, h, sx, sy, 0, 0, FBuffer->Width(), FBuffer->Height())) return;
        FBuffer->Blit(int(px), int(py), image, int(sx), int(sy), int(w), int(h), true);
        return;
    }
    BlitClipped(image, srcX, srcY, width, height, ClampToInt(px + ViewLeft), ClampToInt(py + ViewTop), true);
}

// Tells beforehand whether BlitImagePart could show anything, with the same shift and view offset.
// Touching an edge is not enough: a part at x = ViewWidth or at x = -width is out of view.
// Whole-level pictures show every part.
bool TPlayField::ShowsPart(int width, int height, int x, int y) const {
    if (WholeLevelRendering) return true;
    if (!Target || width <= 0 || height <= 0) return false;
    const TPixelPoint shift = CellShift();
    const int64_t px = int64_t(x) + shift.X + ViewLeft, py = int64_t(y) + shift.Y + ViewTop;
    return px < int64_t(ViewLeft) + ViewWidth && py < int64_t(ViewTop) + ViewHeight && px + width > ViewLeft &&
           py + height > ViewTop;
}

void TPlayField::BlitClipped(const TSurface& image, int srcX, int srcY, int width, int height, int x, int y,
                             bool transparent) {
    if (!Target) return;
    int64_t sx = srcX, sy = srcY, w = width, h = height, px = x, py = y;
    if (!ClampToImage(image, sx, sy, w, h, px, py)) return;
    if (!ClipRect(px, py, w, h, sx, sy, ViewLeft, ViewTop, int64_t(ViewLeft) + ViewWidth,
                  int64_t(ViewTop) + ViewHeight))
        return;
    // Only a painter on the source is ended, so that its texts are complete in the copy. One on
    // Target stays open across the call.
    if (FPainting == &image) FlushText();
    Target->Blit(int(px), int(py), image, int(sx), int(sy), int(w), int(h), transparent);
}

namespace {
// Draws the part of the image at (px, py) of the target, clipped to the rectangle: lit and blended
// when `effect` is set, else copied (keyed images leave their key colour out).
void DrawPart(TSurface& target, const TSurface& image, bool effect, double red, double green, double blue, double alpha,
              double zoom, int64_t sx, int64_t sy, int64_t w, int64_t h, int64_t px, int64_t py, bool keyed,
              int64_t clipLeft, int64_t clipTop, int64_t clipRight, int64_t clipBottom) {
    // The full rectangle goes along with the clip, because zoom changes the drawn size and
    // clipping the source here would cut the wrong pixels. An infinite zoom falls through to the
    // plain copy, which ignores colour, alpha and zoom.
    if (effect && std::isfinite(zoom)) {
        TEffectQuad q;
        q.Zoom = std::min(zoom, 64.0);
        q.Alpha = alpha;
        q.Red = red;
        q.Green = green;
        q.Blue = blue;
        q.SrcLeft = int(sx);
        q.SrcTop = int(sy);
        q.SrcWidth = int(w);
        q.SrcHeight = int(h);
        q.X = double(px);
        q.Y = double(py);
        q.UseKey = keyed;
        q.ClipLeft = int(clipLeft);
        q.ClipTop = int(clipTop);
        q.ClipRight = int(clipRight);
        q.ClipBottom = int(clipBottom);
        target.DrawEffect(image, q);
        return;
    }
    if (!ClipRect(px, py, w, h, sx, sy, clipLeft, clipTop, clipRight, clipBottom)) return;
    target.Blit(int(px), int(py), image, int(sx), int(sy), int(w), int(h), keyed);
}
}  // namespace

void TPlayField::DrawImageEffectAt(const TSurface* image, bool effect, double red, double green, double blue,
                                   double alpha, double zoom, int srcX, int srcY, int width, int height, int x, int y,
                                   bool keyed) {
    // The negated comparisons also refuse NaN, which "zoom <= 0" would let through.
    if (!image || !Target || !(zoom > 0) || !(alpha > 0)) return;
    int64_t sx = srcX, sy = srcY, w = width, h = height, px = x, py = y;
    if (!ClampToImage(*image, sx, sy, w, h, px, py)) return;
    if (FPainting == image) FlushText();
    DrawPart(*Target, *image, effect, red, green, blue, alpha, zoom, sx, sy, w, h, px, py, keyed, ViewLeft, ViewTop,
             int64_t(ViewLeft) + ViewWidth, int64_t(ViewTop) + ViewHeight);
}

void TPlayField::DrawImageEffect(const TSurface* image, bool effect, double red, double green, double blue,
                                 double alpha, double zoom, int srcX, int srcY, int width, int height, double x,
                                 double y, bool keyed) {
    const TPixelPoint shift = CellShift();
    if (WholeLevelRendering) {
        // A whole-level picture takes the part at its place in the level, like every other drawing.
        if (!image || !FBuffer || !(zoom > 0) || !(alpha > 0)) return;
        int64_t sx = srcX, sy = srcY, w = width, h = height;
        int64_t px = int64_t(TileToPixel(x)) + shift.X, py = int64_t(TileToPixel(y)) + shift.Y;
        if (!ClampToImage(*image, sx, sy, w, h, px, py)) return;
        FlushText();
        DrawPart(*FBuffer, *image, effect, red, green, blue, alpha, zoom, sx, sy, w, h, px, py, keyed, 0, 0,
                 FBuffer->Width(), FBuffer->Height());
        return;
    }
    // Cell shift and view offset are added here, so DrawImageEffectAt takes plain pixels of
    // Target. The sum is made in 64 bits and then brought back into int range.
    const int64_t px = int64_t(ToFieldX(x)) + shift.X + ViewLeft, py = int64_t(ToFieldY(y)) + shift.Y + ViewTop;
    DrawImageEffectAt(image, effect, red, green, blue, alpha, zoom, srcX, srcY, width, height, ClampToInt(px),
                      ClampToInt(py), keyed);
}

// ---- texts ----

QFont TPlayField::TextFont() const {
    const TPlayFieldOptions& o = PlayFieldOptions();
    TTextLineCache& cache = *FTextLines;
    if (cache.FontSize == o.FontSize && cache.FontFamily == o.FontFamily) return cache.Font;
    QFont font(QString::fromLatin1(o.FontFamily.empty() ? GameFontFamily : o.FontFamily.c_str()));
    font.setBold(true);
    // The option is the line height; the font's em is about 5/6 of it.
    font.setPixelSize(std::clamp(o.FontSize * 5 / 6, 6, 200));
    cache.FontFamily = o.FontFamily;
    cache.FontSize = o.FontSize;
    cache.Font = font;
    return font;
}

// Fills lines word by word, breaking at blanks only: a word wider than the width gets a line of
// its own and sticks out. Blanks at the start of a line are dropped, others are kept. The result
// has at least one line, an empty one for an empty text, which the caller's size() - 1 relies on.
std::vector<std::string> TPlayField::WrapText(const std::string& text, int width) const {
    const QFontMetrics fm(TextFont());
    std::vector<std::string> lines;
    std::string line;
    size_t i = 0;
    // Includes the end itself, so that a blank at the end is followed by an empty last word and
    // stays in the line, and an empty text runs through once.
    while (i <= text.size()) {
        size_t blank = text.find(' ', i);
        if (blank == std::string::npos) blank = text.size();
        const std::string word = text.substr(i, blank - i);
        const std::string candidate = line.empty() ? word : line + " " + word;
        if (!line.empty() && fm.horizontalAdvance(FromGameText(candidate)) > width) {
            lines.push_back(line);
            line = word;
        } else {
            line = candidate;
        }
        i = blank + 1;
    }
    if (!line.empty() || lines.empty()) lines.push_back(line);
    return lines;
}

// Returns the open painter when it already works on this surface; otherwise the other one is ended
// first, as only one is open at a time. The font is set only on opening, so whoever changes it, or
// the clip, must put it back. Nullptr means the surface cannot be painted on.
QPainter* TPlayField::BeginText(TSurface& surface) {
    if (FPainting == &surface && FPainter) return FPainter;
    FlushText();
    QPainter* p = surface.BeginPaint();
    if (!p) return nullptr;
    FPainting = &surface;
    FPainter = p;
    p->setFont(TextFont());
    return p;
}

// Does nothing when no painter is open, so it can be called before any direct access to a surface.
void TPlayField::FlushText() {
    if (!FPainting) return;
    FPainting->EndPaint();
    FPainting = nullptr;
    FPainter = nullptr;
}

// Places the text by tile position, centred on x, and returns the number of lines drawn, 0 for
// none. A whole-level picture takes it as one unwrapped line with its top at y.
int TPlayField::DrawShadowText(const std::string& text, TRgb color, double x, double y) {
    if (text.empty()) return 0;
    const TPixelPoint shift = CellShift();
    const int64_t px = int64_t(TileToPixel(x)) + shift.X, py = int64_t(TileToPixel(y)) + shift.Y;
    const TRgb shadow = ShadowColorOf(color);
    if (WholeLevelRendering) {
        if (!FBuffer) return 0;
        QPainter* p = BeginText(*FBuffer);
        if (!p) return 0;
        const QString s = FromGameText(text);
        const QFontMetrics fm(p->font());
        const int left = ClampToInt(px - fm.horizontalAdvance(s) / 2), top = ClampToInt(py);
        p->setPen(QColor(shadow.R, shadow.G, shadow.B));
        p->drawText(left + 1, top + 1 + fm.ascent(), s);
        p->setPen(QColor(color.R, color.G, color.B));
        p->drawText(left, top + fm.ascent(), s);
        return 1;
    }
    const int64_t fx = px - TileToPixel(CameraX), fy = py - TileToPixel(CameraY);
    // A text whose centre is left or right of the view is skipped, not pushed to the edge. The
    // height is not tested: a text above or below the view is clipped away, and its line count is
    // still returned.
    if (fx < 0 || fx > ViewWidth) return 0;
    return DrawShadowTextAtPixel(text, color, int(fx), ClampToInt(fy));
}

// Draws the wrapped text centred on x, with the top of the last line at y and earlier lines
// stacked above it. Wrapping, measuring and shaping happen once per text; later frames find them
// in the cache.
int TPlayField::DrawShadowTextAtPixel(const std::string& text, TRgb color, int x, int y) {
    if (text.empty() || !Target) return 0;
    QPainter* p = BeginText(*Target);
    if (!p) return 0;
    TTextLineCache& cache = *FTextLines;
    // Comes before the lookup, because lines made for another width or font would be found by
    // their text alone.
    if (const QFont wrapFont = TextFont();
        cache.Width != ViewWidth || cache.WrapFont != wrapFont || cache.PaintFont != p->font()) {
        cache.Known.clear();
        cache.Glyphs.Clear();
        cache.Width = ViewWidth;
        cache.WrapFont = wrapFont;
        cache.PaintFont = p->font();
        const QFontMetrics fm(p->font());
        cache.LineHeight = fm.height();
        cache.Ascent = fm.ascent();
    }
    auto found = cache.Known.find(text);
    if (found == cache.Known.end()) {
        // Emptying the lines alone is fine, but wherever the glyphs are cleared the lines go
        // first, since they are blended from them.
        if (cache.Known.size() >= 256) cache.Known.clear();
        // The glyphs too, now and then: texts met at ever new fractions of a pixel keep adding some.
        if (cache.Glyphs.Count() >= 8192) {
            cache.Known.clear();
            cache.Glyphs.Clear();
        }
        const QFontMetrics fm(p->font());
        std::vector<TWrappedLine> wrapped;
        for (const std::string& line : WrapText(text, ViewWidth)) {
            wrapped.push_back(ShapeLine(FromGameText(line), fm, p->font()));
            TWrappedLine& shaped = wrapped.back();
            // Moved up by the line's ascent, so that the glyphs are placed from the baseline, the
            // point that baseY gives when drawing.
            if (shaped.Shaped) shaped.Blended = cache.Glyphs.Place(shaped.Glyphs, -shaped.Ascent, shaped.Placed);
            if (shaped.Blended) shaped.Merged = TGlyphBlender::Merge(shaped.Placed);
        }
        found = cache.Known.emplace(text, std::move(wrapped)).first;
    }
    const std::vector<TWrappedLine>& lines = found->second;
    const int lineHeight = cache.LineHeight;
    const TRgb shadow = ShadowColorOf(color);
    const auto leftOf = [&](const TWrappedLine& line) {
        // Centred, then pushed in from the right edge, then from the left, which wins for a line
        // wider than the view. In a view of 640 a line of 100 starts at 0 for x = 10 and at 540
        // for x = 630.
        return std::max(std::min(x - line.Width / 2, ViewWidth - line.Width), 0);
    };
    // A clip sends every glyph through the painter's clipping path. A text well inside the play
    // field needs none: a glyph reaches out of its line's box by far less than the margin. Nor does
    // a play field that is the whole surface, which clips by itself.
    const int firstTop = y - int(lines.size() - 1) * lineHeight;
    const int margin = 2 * lineHeight + 2;
    bool clip = firstTop - margin < 0 || y + lineHeight + margin > ViewHeight;
    for (const auto& line : lines)
        if (leftOf(line) - margin < 0 || leftOf(line) + line.Width + margin > ViewWidth) clip = true;
    if (ViewLeft <= 0 && ViewTop <= 0 && ViewLeft + ViewWidth >= Target->Width() &&
        ViewTop + ViewHeight >= Target->Height())
        clip = false;
    // The blender draws only what the painter would, as it would: plain painting, no transform.
    static const QPainter::RenderHints plainHints = [] {
        QImage probe(1, 1, QImage::Format_RGB32);
        return QPainter(&probe).renderHints();
    }();
    const bool blend = p->compositionMode() == QPainter::CompositionMode_SourceOver && p->opacity() == 1 &&
                       p->transform().isIdentity() && p->renderHints() == plainHints;
    // Without a clip the blender is still bounded by the surface's own edges.
    const int clipLeft = clip ? ViewLeft : 0, clipTop = clip ? ViewTop : 0;
    const int clipRight = clip ? ViewLeft + ViewWidth : Target->Width();
    const int clipBottom = clip ? ViewTop + ViewHeight : Target->Height();
    bool clipped = false;
    int top = firstTop;
    for (const auto& line : lines) {
        const int left = leftOf(line);
        const int baseX = ViewLeft + left, baseY = ViewTop + top + cache.Ascent;
        if (blend && line.Blended) {
            // The shadow one pixel down and right, then the text over it.
            for (const auto& [shift, c] : {std::pair{1, shadow}, std::pair{0, color}}) {
                const TPixel pixel = PixelRGB(c.R, c.G, c.B);
                if (line.Merged)
                    TGlyphBlender::Draw(*Target, *line.Merged, baseX + shift, baseY + shift, pixel, clipLeft, clipTop,
                                        clipRight, clipBottom);
                else
                    TGlyphBlender::Draw(*Target, line.Placed, baseX + shift, baseY + shift, pixel, clipLeft, clipTop,
                                        clipRight, clipBottom);
            }
            top += lineHeight;
            continue;
        }
        // Set at the first line that needs the painter and only once, as blended lines get their
        // bounds as arguments.
        if (clip && !clipped) {
            p->setClipRect(ViewLeft, ViewTop, ViewWidth, ViewHeight);
            clipped = true;
        }
        const auto draw = [&](int dx, int dy) {
            if (!line.Shaped) {
                p->drawText(baseX + dx, baseY + dy, line.Text);
                return;
            }
            // drawText takes the baseline, while a glyph run counts from the top of its line;
            // taking off the ascent puts both at the same height.
            const QPointF origin(baseX + dx, baseY + dy - line.Ascent);
            for (const QGlyphRun& run : line.Glyphs) p->drawGlyphRun(origin, run);
        };
        p->setPen(QColor(shadow.R, shadow.G, shadow.B));
        draw(1, 1);
        p->setPen(QColor(color.R, color.G, color.B));
        draw(0, 0);
        top += lineHeight;
    }
    // The painter stays open for later texts, which must not inherit this clip.
    if (clipped) p->setClipping(false);
    return int(lines.size());
}

// One line without shadow, in the text font's family at a height of its own: a pixelHeight of 12
// gives a font of 10 pixels.
void TPlayField::DrawPlainText(const std::string& text, TRgb color, int x, int y, int pixelHeight, bool bold) {
    QFont font = TextFont();
    font.setBold(bold);
    font.setPixelSize(std::clamp(pixelHeight * 5 / 6, 4, 400));
    DrawFontText(font, text, color, x, y);
}

// Draws one unwrapped line with its left edge at x and its top at y, both pixels of Target, always
// clipped to the view.
void TPlayField::DrawFontText(const QFont& font, const std::string& text, TRgb color, int x, int y) {
    if (text.empty() || !Target) return;
    QPainter* p = BeginText(*Target);
    if (!p) return;
    // Put back at the end: BeginText does not set the font again on an open painter, so the next
    // shadowed text would be drawn in this one and would empty its line cache.
    const QFont saved = p->font();
    p->setFont(font);
    auto& fonts = FTextLines->FontTexts;
    auto known = std::find_if(fonts.begin(), fonts.end(), [&](const TTextLineCache::TFontTexts& f) {
        return f.Font == font && f.PaintFont == p->font();
    });
    if (known == fonts.end()) {
        // At most 8 fonts with 256 texts each are kept; a full table starts over.
        if (fonts.size() >= 8) fonts.clear();
        fonts.push_back({font, p->font(), QFontMetrics(font).ascent(), {}});
        // Adding an entry may move the others, so the iterator is taken anew.
        known = fonts.end() - 1;
    }
    auto found = known->Known.find(text);
    if (found == known->Known.end()) {
        if (known->Known.size() >= 256) known->Known.clear();
        found = known->Known.emplace(text, ShapeLine(FromGameText(text), QFontMetrics(p->font()), p->font())).first;
    }
    const TWrappedLine& line = found->second;
    p->setClipRect(ViewLeft, ViewTop, ViewWidth, ViewHeight);
    p->setPen(QColor(color.R, color.G, color.B));
    if (line.Shaped) {
        const QPointF origin(x, y + known->Ascent - line.Ascent);
        for (const QGlyphRun& run : line.Glyphs) p->drawGlyphRun(origin, run);
    } else {
        p->drawText(x, y + known->Ascent, line.Text);
    }
    p->setClipping(false);
    p->setFont(saved);
}

// right and bottom are not filled themselves: left = -4 and right = 10 fill columns 0 to 9. The
// edges are cut in view coordinates before ViewLeft and ViewTop are added, and an empty or
// reversed rectangle draws nothing. It goes to Target even while WholeLevelRendering is set.
void TPlayField::FillFieldRect(int left, int top, int right, int bottom, TPixel color) {
    if (!Target) return;
    const TPixelPoint shift = CellShift();
    int64_t l = int64_t(left) + shift.X, t = int64_t(top) + shift.Y;
    int64_t r = int64_t(right) + shift.X, b = int64_t(bottom) + shift.Y;
    l = std::max<int64_t>(l, 0);
    t = std::max<int64_t>(t, 0);
    r = std::min<int64_t>(r, ViewWidth);
    b = std::min<int64_t>(b, ViewHeight);
    if (l >= r || t >= b) return;
    Target->FillRect(int(l) + ViewLeft, int(t) + ViewTop, int(r - l), int(b - t), color);
}
