// The play field: camera, the view buffer of pre-drawn tiles around the camera (scrolled by copying
// instead of redrawn), the 3 x 3 level cells, depth-ordered drawing, and the drawing routines that
// every drawable uses (sprites, image parts, effect sprites, shadowed texts).
//
// The local player owns one play field; the field knows the world only through a few hooks (the
// tile at a coordinate, which of the 3 x 3 levels exist), so it can be driven without a game.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ULevelModel.h"
#include "UPlayFieldGeometry.h"
#include "USurface.h"

class TArray;
class QFont;
class QPainter;

// Fonts and switches of the play field that the options decide (the client writes them whenever
// the options are applied).
struct TPlayFieldOptions {
    std::string FontFamily;   // empty: the game font
    int FontSize = 24;        // line height in pixels of chat and name texts
    bool CompatibilityDraw = false;  // redraw the whole view buffer instead of scrolling it
    bool LimitNicknames = false;     // shown nicknames are cut to NicknameLimit characters
    int NicknameLimit = 50;
};
TPlayFieldOptions& PlayFieldOptions();
// The configured font family, the game font when none is configured.
std::string PlayFieldFontFamily();
// A nickname as drawn: cut to the limit while nicknames are limited.
std::string CutNickname(const std::string& nickname);

// One drawable in a frame's list: its depth, its x for equal depths, its cell, and how it draws.
struct TDrawEntry {
    double Depth = 0;
    double X = 0;
    int Column = 1, Row = 1;
    void* Object = nullptr;  // the drawable, for the draw function
    int Kind = 0;            // what Object is, for the draw function
};
// Depth ascending, equal depths by x ascending.
bool CompareDrawables(const TDrawEntry& a, const TDrawEntry& b);

class TPlayField {
public:
    TPlayField();
    ~TPlayField();
    TPlayField(const TPlayField&) = delete;
    TPlayField& operator=(const TPlayField&) = delete;

    // ---- geometry (pixels of the target; tiles for the camera and the buffer) ----
    int ViewLeft = 0, ViewTop = 0, ViewWidth = 640, ViewHeight = 456;
    int BufferColumns = 44, BufferRows = 33;
    int BufferOriginX = 0, BufferOriginY = 0;
    double CameraX = 0, CameraY = 0;
    // The play field of a view of viewWidth x viewHeight: the strip of 24 pixels under it is the
    // chat line's. The buffer keeps two spare tiles on each side.
    void SetViewSize(int viewWidth, int viewHeight);

    // ---- the world ----
    // The boards of the 3 x 3 levels shown (the player's own at 4).
    TNeighbourBoards Boards{};
    // Tile number at tile coordinates that may lie in a neighbouring level.
    int TileAt(int tx, int ty) const { return NeighbourhoodTile(Boards, tx, ty); }
    // Whether the level of cell (column, row), 0..2 each, exists.
    bool HasLevel(int column, int row) const { return Boards[size_t(column * 3 + row)] != nullptr; }
    TNeighbourSides Sides() const;

    // ---- images ----
    const TSurface* Tileset = nullptr;
    const TSurface* Sprites = nullptr;
    const TArray* SpriteTable = nullptr;  // arrays.dat set 24
    TSurface* Target = nullptr;           // where the frame is drawn
    // When set just before a sprite is drawn, that sprite comes from this image; every sprite draw clears it.
    const TSurface* SpriteSource = nullptr;

    // ---- camera ----
    // Centres the camera on the player at (x, y) (tiles), or on the script's camera when set (>= 0),
    // and keeps it inside the world.
    void UpdateCamera(double playerX, double playerY, double scriptCameraX = -1, double scriptCameraY = -1);

    // ---- view buffer ----
    TSurface* ViewBuffer() { return FBuffer.get(); }
    bool HasViewBuffer() const { return FBuffer != nullptr; }
    void CreateViewBuffer();
    void FreeViewBuffer();
    void RebuildViewBuffer();
    void ScrollViewBuffer();
    // Redraws the tiles of a rectangle in tile coordinates (after a board change).
    void RedrawBufferRect(int x, int y, int width, int height);
    // Draws one tile into the buffer at buffer cell (column, row).
    void DrawBufferTile(int column, int row, int tile);
    // Replaces the buffer for whole-level pictures; returns the previous one.
    std::unique_ptr<TSurface> SwapViewBuffer(std::unique_ptr<TSurface> buffer);

    // ---- frame pieces ----
    // Fills the play field with colour 0 and, unless `dead`, copies the buffer under the camera.
    void DrawBackground(bool dead);
    // Sorts one cell's entries and appends them to the frame's list with the cell stored.
    static void AppendCell(std::vector<TDrawEntry>& list, std::vector<TDrawEntry>& cell, int column, int row);
    // Draws each entry with low <= depth < high in list order, with its cell current. A drawable
    // that throws is skipped; the frame goes on.
    void DrawDepthBand(const std::vector<TDrawEntry>& list, double high, double low,
                       const std::function<void(const TDrawEntry&)>& draw);
    // Zoom: the part of `zoomImage` of the zoomed size centred on the player's (x + 1.5, y + 1.5) is
    // stretched over the play field of `target`.
    void StretchZoom(const TSurface& zoomImage, TSurface& target, double zoom, double playerX, double playerY);

    // ---- the current cell ----
    int DrawCellColumn = 1, DrawCellRow = 1;
    TPixelPoint CellShift() const { return CellPixelShift(DrawCellColumn, DrawCellRow); }
    // Objects are drawn into the whole-level picture (the buffer) instead of the view.
    bool WholeLevelRendering = false;

    // ---- drawing routines (positions relative to the current cell) ----
    // Tile position to play-field pixels (camera applied, cell not yet).
    int ToFieldX(double x) const { return TileToPixel(x) - TileToPixel(CameraX); }
    int ToFieldY(double y) const { return TileToPixel(y) - TileToPixel(CameraY); }
    void DrawSprite(int sprite, double x, double y);
    void DrawSpriteCentered(int sprite, double x, double y);
    // extraX/extraY are added to the sprite's source edges, in the table's units of 2 pixels.
    void DrawSpriteEx(int sprite, int extraX, int extraY, double x, double y);
    void DrawSpriteAtPixel(int sprite, int x, int y);
    void DrawSpriteRaw(int sprite, int extraX, int extraY, int x, int y);
    // A part of an image at a tile position.
    void DrawImagePart(const TSurface* image, int height, int width, int srcY, int srcX, double x, double y);
    // The common end of sprite and image-part drawing, at play-field pixels (before the cell shift).
    void BlitImagePart(const TSurface& image, int srcX, int srcY, int width, int height, int x, int y);
    // Whether any of a width x height part that BlitImagePart puts at (x, y) lands in the view, so
    // that a part made for the drawing alone (a coloured body) need not be made when it would not.
    bool ShowsPart(int width, int height, int x, int y) const;
    // Coloured, zoomed effect sprite at target pixels; falls back to a plain copy without the effect.
    // `keyed`: the image has a transparent colour (an image without one is drawn opaque).
    void DrawImageEffectAt(const TSurface* image, bool effect, double red, double green, double blue, double alpha,
                           double zoom, int srcX, int srcY, int width, int height, int x, int y, bool keyed = true);
    void DrawImageEffect(const TSurface* image, bool effect, double red, double green, double blue, double alpha,
                         double zoom, int srcX, int srcY, int width, int height, double x, double y,
                         bool keyed = true);
    // A copy at target pixels, clipped to the play field (no cell shift).
    void BlitClipped(const TSurface& image, int srcX, int srcY, int width, int height, int x, int y,
                     bool transparent = true);
    // A text centred on (x, y) tiles with its shadow, wrapped to the field and growing upwards.
    // Returns the number of lines drawn.
    int DrawShadowText(const std::string& text, TRgb color, double x, double y);
    // The same at play-field pixels, centred horizontally on x with its top at y (status words).
    int DrawShadowTextAtPixel(const std::string& text, TRgb color, int x, int y);
    // Writes a plain text at target pixels (one line, top-left at x, y) in the text font's family.
    void DrawPlainText(const std::string& text, TRgb color, int x, int y, int pixelHeight, bool bold = true);
    // The same in a given font, clipped to the play field.
    void DrawFontText(const QFont& font, const std::string& text, TRgb color, int x, int y);
    // Fills [left, right) x [top, bottom) of the play field (play-field pixels, cell shift applied).
    void FillFieldRect(int left, int top, int right, int bottom, TPixel color);

    // Ends any open text painting: before the surface painted on is drawn from, and at the end of a
    // frame. Pictures drawn onto it meanwhile need none: a frame's texts and pictures alternate.
    void FlushText();
    QFont TextFont() const;
    // Word-wraps a text at blanks into lines no wider than `width` pixels in the text font.
    std::vector<std::string> WrapText(const std::string& text, int width) const;

private:
    struct TTextLineCache;
    std::unique_ptr<TSurface> FBuffer;
    // Shadowed texts as wrapped and measured, by text, width and font: a script's message is drawn
    // again every frame, and measuring it is much of what drawing it costs.
    std::unique_ptr<TTextLineCache> FTextLines;
    TSurface* FPainting = nullptr;  // the surface whose painter is open for texts
    QPainter* FPainter = nullptr;
    void DrawSpriteBase(int sprite, int extraX, int extraY, int x, int y, bool centred);
    QPainter* BeginText(TSurface& surface);
};
