/*
 * Draws one player's frame from the shared images and the field's view buffer. Camera updates,
 * scrolling and rebuilding prepare the field between frames; RenderFrame then refreshes the
 * field's borrowed pointers, gathers the drawables and lays them down in depth bands, with the
 * effect sprite, tint, boxes and status display between them. The drawables call back into the
 * renderer's Draw methods, which turn their requests into calls on the field. The cell being drawn
 * is state shared through the field, so level, water and lava queries refer to the level whose
 * drawables are on.
 */
#include "UPlayerRender.h"

#include <algorithm>
#include <cmath>

#include "UAdventureLevel.h"
#include "UArrays.h"
#include "UDisplay.h"
#include "UGameFiles.h"
#include "UGameInput.h"
#include "UGlobals.h"
#include "UHelpers.h"
#include "UImageAnimation.h"
#include "UOrlumImage.h"
#include "UPlayer.h"
#include "UPlayerItems.h"
#include "UWeapons.h"
#include "UServerPlayer.h"
#include "UStatusState.h"
#include "UWorldMapState.h"
#include "USurfaceOwner.h"

TRenderImages RenderImages;
TSurface* DrawTarget = nullptr;
bool ShowMiniMap = false;
std::string CurrentTilesetName = "pics1.png";
std::array<double, 4> ScreenTint{0, 0, 0, 0};

namespace {
std::unique_ptr<TImageAnimation> WorldMapPicture;
}

// Moving into the holder frees the previous picture, so the borrowed pointer in RenderImages has
// to be refreshed right after. A null picture leaves both empty.
void SetWorldMapPicture(std::unique_ptr<TImageAnimation> picture) {
    WorldMapPicture = std::move(picture);
    RenderImages.MapAnimation = WorldMapPicture.get();
}
int StatusWordLines = 0;

namespace {
constexpr TRgb White{255, 255, 255};
}  // namespace

// Each of these lookups passes null on, so a missing holder, image or surface comes out as a null
// surface and callers need one check at the end.
const TSurface* SurfaceOf(const TOrlumImage* image) { return image ? image->Surface() : nullptr; }
const TSurface* SurfaceOf(const TSurfaceOwner* owner) { return owner ? SurfaceOf(owner->GetImage()) : nullptr; }

const TSurface* SurfaceOf(TPlayerImage* image) {
    return image ? SurfaceOf(image->Owner()) : nullptr;
}

const TImageAnimation* AnimationOf(TPlayerImage* image) {
    const TSurfaceOwner* owner = image ? image->Owner() : nullptr;
    return owner ? owner->GetAnimation() : nullptr;
}

// ---- the renderer ----

void TPlayerRenderer::DrawImage(const TOrlumImage* image, double x, double y) {
    const TSurface* s = SurfaceOf(image);
    // The whole surface is drawn. This call takes the height before the width.
    if (s) Field.DrawImagePart(s, s->Height(), s->Width(), 0, 0, x, y);
}

void TPlayerRenderer::DrawSprite(TSheet sheet, int sprite, double x, double y, bool centred) {
    // The bomb sheets share the sprites' layout; without them the sprites image stands in.
    if (sheet != TSheet::Sprites) Field.SpriteSource = SurfaceOf(sheet == TSheet::Bomb1 ? RenderImages.Bomb1 : RenderImages.Bomb2);
    if (centred) Field.DrawSpriteCentered(sprite, x, y);
    else Field.DrawSprite(sprite, x, y);
}

void TPlayerRenderer::DrawOwnSprite(const TSurfaceOwner& image, int sprite, double x, double y, bool centred) {
    const TSurface* source = SurfaceOf(&image);
    // An image without a surface draws nothing here; there is no falling back to the shared
    // sprites.
    if (!source) return;
    Field.SpriteSource = source;
    if (centred) Field.DrawSpriteCentered(sprite, x, y);
    else Field.DrawSprite(sprite, x, y);
}

// The division drops an odd pixel: a shift of 5 gives 2 table units, which is 4 pixels.
void TPlayerRenderer::DrawSpriteShifted(int sprite, int shiftPixels, double x, double y) {
    // The sprite table counts its source edges in units of 2 pixels.
    Field.DrawSpriteEx(sprite, shiftPixels / 2, 0, x, y);
}

void TPlayerRenderer::DrawShadowText(const std::string& text, double x, double y) {
    Field.DrawShadowText(text, White, x, y);
}

void TPlayerRenderer::DrawImageEffect(const TSurfaceOwner& image, int srcX, int srcY, int width, int height, double x,
                                      double y, const std::array<double, 4>& color, double zoom, bool effect,
                                      bool screen) {
    const TSurface* s = SurfaceOf(&image);
    if (!s) return;
    // An image without a transparent colour (a PNG without one) is drawn opaque.
    const TImageAnimation* decoded = image.GetAnimation();
    // Without decoded data the picture counts as having a transparent colour; a decoded one is
    // opaque when its index is negative.
    const bool keyed = !decoded || decoded->TransparentIndex >= 0;
    if (screen)
        Field.DrawImageEffectAt(s, effect, color[0], color[1], color[2], color[3], zoom, srcX, srcY, width, height,
                                Field.ViewLeft + FloorCoord(x), Field.ViewTop + FloorCoord(y), keyed);
    else
        Field.DrawImageEffect(s, effect, color[0], color[1], color[2], color[3], zoom, srcX, srcY, width, height, x,
                              y, keyed);
}

bool TPlayerRenderer::WholeLevelPicture() const { return Field.WholeLevelRendering; }

void TPlayerRenderer::DrawNPC(TLevelNPC& npc) {
    // NPCs that are not drawable objects are passed over silently.
    if (auto* drawable = dynamic_cast<TDrawableObject*>(&npc)) drawable->Draw(*this);
}

int TPlayerRenderer::ViewerTick() const { return Player.TickCount; }

const TAdventureLevel* TPlayerRenderer::CellLevel() const {
    // The nine levels are stored column by column: the player's own cell, column 1 and row 1, is
    // index 4, and column 2 with row 0 is index 6.
    return Player.NeighbourLevels[size_t(Field.DrawCellColumn * 3 + Field.DrawCellRow)];
}

// The cell's points in the player's own level: the neighbours lie 64 tiles per step around it.
bool TPlayerRenderer::WaterAt(double x, double y) const {
    // In the middle cell nothing is added. In the column to the right x = 3 asks about 67, in the
    // column to the left about -61.
    return Player.IsWaterAt(x + (Field.DrawCellColumn - 1) * 64, y + (Field.DrawCellRow - 1) * 64);
}

bool TPlayerRenderer::LavaAt(double x, double y) const {
    return Player.IsLavaAt(x + (Field.DrawCellColumn - 1) * 64, y + (Field.DrawCellRow - 1) * 64);
}

void TPlayerRenderer::DrawTilesetPart(int left, int top, int width, int height, double x, double y) {
    // Tileset blocks are copied whole, without a transparent colour.
    if (!Field.Tileset) return;
    const TPixelPoint shift = Field.CellShift();
    // The sums are made in 64 bits and held to half the int range, so a far-off position can't
    // wrap round and there is room left to add the block's size.
    const auto toInt = [](int64_t v) { return int(std::clamp<int64_t>(v, INT32_MIN / 2, INT32_MAX / 2)); };
    Field.BlitClipped(*Field.Tileset, left, top, width, height,
                      toInt(int64_t(Field.ToFieldX(x)) + shift.X + Field.ViewLeft),
                      toInt(int64_t(Field.ToFieldY(y)) + shift.Y + Field.ViewTop), false);
}

void RenderPlayerFrame(TPlayer& player, double zoom, TSurface* zoomImage) {
    // A set DrawTarget wins over the back buffer; with neither, the frame is skipped.
    TSurface* target = DrawTarget ? DrawTarget : DisplayBackBuffer();
    if (!target) return;
    player.Renderer->RenderFrame(*target, zoom, zoomImage);
}

TPlayerRenderer::TPlayerRenderer(TPlayer& player) : Player(player), FontImage(std::make_unique<TSurfaceOwner>()) {
    // A failure to load the font picture is swallowed and construction goes on. RenderFrame reads
    // the holder anew each time and allows for a missing animation.
    try {
        FontImage->SetImage("letters.png");
    } catch (...) {
    }
    SyncViewSize();
}

TPlayerRenderer::~TPlayerRenderer() = default;

void TPlayerRenderer::SyncViewSize() { Field.SetViewSize(ViewWidth(), ViewHeight()); }

// The field borrows these pointers. They are fetched again before each scroll, rebuild, partial
// redraw and frame, because the shared images can be replaced and the neighbours change with the
// level.
void TPlayerRenderer::UpdateImages() {
    Field.Boards = Player.NeighbourBoards();
    Field.Tileset = SurfaceOf(RenderImages.Tileset);
    Field.Sprites = SurfaceOf(RenderImages.Sprites);
    Field.SpriteTable = SpriteTable;
}

void TPlayerRenderer::UpdateCamera() {
    SyncViewSize();
    Field.Boards = Player.NeighbourBoards();
    // A script's camera values go in beside the player's position. The result is copied back so
    // that the player's camera fields agree with the field's.
    Field.UpdateCamera(Player.X, Player.Y, Player.ScriptCameraX, Player.ScriptCameraY);
    Player.CameraX = Field.CameraX;
    Player.CameraY = Field.CameraY;
    // Swimming starts or ends here for a player on foot; a rider is left out.
    if (!Player.Riding()) Player.CheckWater();
}

void TPlayerRenderer::ScrollViewBuffer() {
    UpdateImages();
    // The buffer must measure exactly the field's columns and rows of tiles. After a change of
    // view size it no longer does, and scrolling it would leave the wrong area covered, so a new
    // one is made.
    const bool resized = Field.HasViewBuffer() &&
                         (Field.ViewBuffer()->Width() != Field.BufferColumns * TilePixels ||
                          Field.ViewBuffer()->Height() != Field.BufferRows * TilePixels);
    if (!Field.HasViewBuffer() || resized) {
        // Without a display or a set target no buffer is created, and a later call tries again.
        if (DisplayInitialized() || DrawTarget) Field.CreateViewBuffer();
    } else {
        Field.ScrollViewBuffer();
    }
}

void TPlayerRenderer::RebuildViewBuffer() {
    UpdateImages();
    SyncViewSize();
    if (!Field.HasViewBuffer() && (DisplayInitialized() || DrawTarget)) Field.CreateViewBuffer();
    else Field.RebuildViewBuffer();
}

void TPlayerRenderer::RedrawRect(int x, int y, int width, int height) {
    UpdateImages();
    Field.RedrawBufferRect(x, y, width, height);
}

void TPlayerRenderer::RenderFrame(TSurface& target, double zoom, TSurface* zoomImage) {
    UpdateImages();
    SyncViewSize();
    Field.Target = &target;
    Player.CameraX = Field.CameraX;
    Player.CameraY = Field.CameraY;
    // A whole-level picture takes the drawables up to the status depth and nothing else: no
    // background, tint, boxes or status display. It is handled before the level check, so it
    // doesn't depend on the player having a level.
    if (Field.WholeLevelRendering) {
        const std::vector<TDrawEntry> list = CollectDrawables();
        Field.DrawDepthBand(list, DepthStatus, DepthLowest, [this](const TDrawEntry& e) { DrawEntry(e); });
        Field.FlushText();
        return;
    }
    if (!Player.Level) return;
    // A frame may come before any scroll or rebuild, so the buffer is made on demand.
    if (!Field.HasViewBuffer()) RebuildViewBuffer();
    // Unlike in DrawImageEffect, a font picture without decoded data counts as having no
    // transparent colour.
    const TFontImage font{SurfaceOf(FontImage.get()),
                          FontImage->GetAnimation() && FontImage->GetAnimation()->TransparentIndex >= 0};
    const int mode = Player.GetMode();
    Begin3D();
    // The world map replaces the world, the tint and the status display altogether; the other
    // overlays are drawn over them.
    if (mode == ModeOverlay && Player.OverlayMode == 1) {
        DrawWorldMap(Field, GatherWorldMap(Player, FMapPicture));
    } else {
        const bool dead = mode == ModeDead;
        // Zoomed, only the world layer is drawn into the zoom image and stretched over the play field;
        // what lies over it (tint, the upper band, the boxes, the status display) keeps its size.
        const bool zoomed = zoom > 1 && zoomImage;
        if (zoomed) {
            // The zoom image is resized just when its size differs from the target's, so it can be
            // reused from frame to frame.
            if (zoomImage->Width() != target.Width() || zoomImage->Height() != target.Height())
                zoomImage->Resize(target.Width(), target.Height());
            Field.Target = zoomImage;
        }
        Field.DrawBackground(dead);
        // The list is gathered once and drawn in three bands, each ending where the next begins,
        // so what is drawn between them lands at a fixed depth.
        const std::vector<TDrawEntry> list = CollectDrawables();
        auto draw = [this](const TDrawEntry& e) { DrawEntry(e); };
        Field.DrawDepthBand(list, DepthEffects, DepthLowest, draw);
        if (Player.EffectTimer >= 0 && EffectFrames) {
            // EffectTimer counts down, so the cells run forwards: 3 or more shows cell 0, then 2,
            // 1 and 0 show cells 1, 2 and 3. The part's offsets are in eighths of a tile.
            const int f = std::min(3, Player.EffectTimer);
            if (const TArray* frames = EffectFrames->GetItem(Player.GetDir())) {
                const TSpritePart part = SpritePartFromCell(frames->GetValue(3 - f));
                Field.DrawSprite(part.Sprite, Player.EffectX + part.DX / 8.0, Player.EffectY + part.DY / 8.0);
            }
        }
        if (zoomed) {
            // The stretch has to come after the world band and the effect, and the target must be
            // put back before the tint, or the rest would go into the zoom image.
            Field.StretchZoom(*zoomImage, target, zoom, Player.X, Player.Y);
            Field.Target = &target;
        }
        DrawScreenTint(target, ScreenTint[0], ScreenTint[1], ScreenTint[2], ScreenTint[3], Field.ViewWidth, Field.ViewHeight);
        // This band is drawn after the tint and so keeps its own colours.
        Field.DrawDepthBand(list, DepthStatus, DepthEffects, draw);
        if (dead) DrawEndBox(Field, font, Player.Y);
        else if (mode == ModeOverlay && Player.OverlayMode == 0)
            DrawPauseMenu(Field, font, Player.Y, Player.PauseCursor);
        else if (mode == ModeOverlay && Player.OverlayMode == 3)
            DrawSignText(Field, font, Player.ReadingText, Player.ReadingLine, Player.Y);
        // The status display covers the boxes, and the highest band covers the status display.
        StatusWordLines = DrawHUD(Field, SurfaceOf(RenderImages.StateIcons), GatherHUD(Player));
        Field.DrawDepthBand(list, DepthHighest, DepthStatus, draw);
    }
    // Drawn last, so the weapon menu lies over the status display and the highest band too.
    if (mode == ModeOverlay && Player.OverlayMode == 2)
        DrawWeaponMenu(Player, Field, font, SurfaceOf(RenderImages.StateIcons), TFontCaptionMeasure());
    End3D();
    Field.FlushText();
}
