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

void SetWorldMapPicture(std::unique_ptr<TImageAnimation> picture) {
    WorldMapPicture = std::move(picture);
    RenderImages.MapAnimation = WorldMapPicture.get();
}
int StatusWordLines = 0;

const TRgb ColorTable[20] = {{255, 255, 255}, {255, 255, 0}, {255, 173, 107}, {255, 132, 132}, {255, 0, 0},
                             {206, 24, 41},   {132, 255, 132}, {0, 255, 0},   {0, 198, 0},     {132, 132, 255},
                             {0, 0, 255},     {0, 0, 198},    {132, 0, 0},   {0, 255, 255},   {255, 0, 255},
                             {132, 0, 132},   {206, 206, 206}, {132, 132, 132}, {0, 0, 8},    {0, 0, 0}};
const int ColorSlots[6] = {5, 6, 4, 3, 1, 0};

namespace {
constexpr TPixel WorkKey = PixelRGB(0, 132, 0);
constexpr TRgb White{255, 255, 255};
// Kinds of drawables in a frame's list.
enum : int { KindDrawable = 0, KindCharacter = 1, KindLocal = 2 };
}  // namespace

const TSurface* SurfaceOf(const TOrlumImage* image) { return image ? image->Surface() : nullptr; }
const TSurface* SurfaceOf(const TSurfaceOwner* owner) { return owner ? SurfaceOf(owner->GetImage()) : nullptr; }

const TSurface* SurfaceOf(TPlayerImage* image) {
    return image ? SurfaceOf(image->Owner()) : nullptr;
}

const TImageAnimation* AnimationOf(TPlayerImage* image) {
    const TSurfaceOwner* owner = image ? image->Owner() : nullptr;
    return owner ? owner->GetAnimation() : nullptr;
}

namespace {
bool IsKeyed(TPlayerImage* image) {
    const TImageAnimation* a = AnimationOf(image);
    return a && a->TransparentIndex >= 0;
}
}  // namespace

// ---- body colouring ----

std::optional<TColouredPart> ColorizeBody(const TImageAnimation& body, const std::array<int, 6>& colors, int srcX,
                                          int srcY, int width, int height, TSurface& work) {
    // The part held inside the picture.
    const int left = std::max(0, srcX), top = std::max(0, srcY);
    const int right = int(std::min<int64_t>(int64_t(srcX) + width, body.Width));
    const int bottom = int(std::min<int64_t>(int64_t(srcY) + height, body.Height));
    if (left >= right || top >= bottom || body.Bits.size() < size_t(body.Width) * size_t(body.Height))
        return std::nullopt;
    const int w = right - left, h = bottom - top;
    if (work.Width() < w || work.Height() < h) work.Resize(std::max(work.Width(), w), std::max(work.Height(), h));
    work.SetKeyColor(WorkKey);
    TPixel lut[256];
    for (int i = 0; i < 256; ++i) lut[i] = PixelRGB(body.ColorTable[i].R, body.ColorTable[i].G, body.ColorTable[i].B);
    for (int s = 0; s < 6; ++s) {
        const TRgb c = ColorTable[std::clamp(colors[s], 0, 19)];
        lut[ColorSlots[s]] = PixelRGB(c.R, c.G, c.B);
    }
    if (body.TransparentIndex >= 0 && body.TransparentIndex < 256) lut[body.TransparentIndex] = WorkKey;
    for (int y = 0; y < h; ++y) {
        const uint8_t* s = body.Bits.data() + size_t(top + y) * size_t(body.Width) + left;
        TPixel* d = work.Row(y);
        for (int x = 0; x < w; ++x) d[x] = lut[s[x]];
    }
    return TColouredPart{left - srcX, top - srcY, w, h};
}

// ---- characters ----

void TPlayerRenderer::DrawCharacter(TServerPlayer& who) {
    TPlayField& field = Field;
    const bool local = &who == &Player;
    const int blinkTick = Player.TickCount;
    const bool hidden = who.Hidden;
    const int overlay = who.GroundOverlaySprite(blinkTick);
    double cx = 0, cy = 0, ground = 0;
    const bool carries = who.GetCarrySprite() >= 0 && who.CarriedObjectPlace(cx, cy, ground);
    // The carried object is behind the body while lifting it up.
    const bool carriedFirst = carries && who.GetClassicSprite() == 23 && who.GetDir() == 0;
    if (!hidden) {
        if (carriedFirst) field.DrawSprite(who.GetCarrySprite(), cx, cy);
        double shadowY = 0;
        if (who.JumpShadowY(shadowY)) field.DrawSprite(42, who.X + 1, shadowY);
        if (!local) who.HurtFlash = who.GetClassicSprite() == 39;
        for (const TResolvedPart& part : who.FrameParts(blinkTick)) {
            TPlayerImage* image = part.Image;
            if (!image || part.Width <= 0 || part.Height <= 0) continue;
            const TImageAnimation* animation = AnimationOf(image);
            if (part.Body && who.BodyColouring && animation) {
                // Only what lies inside the picture is drawn, where it lies in the part; the rest of the
                // scratch image still holds an earlier part.
                if (auto drawn = ColorizeBody(*animation, who.Colors, part.SrcX, part.SrcY, part.Width, part.Height,
                                              WorkImage))
                    field.BlitImagePart(WorkImage, 0, 0, drawn->Width, drawn->Height, field.ToFieldX(part.X) + drawn->DX,
                                        field.ToFieldY(part.Y) + drawn->DY);
                continue;
            }
            const TOrlumAniSprite* s = part.Sprite;
            field.DrawImageEffect(SurfaceOf(image), s && s->Effect, s ? s->R : 1, s ? s->G : 1, s ? s->B : 1,
                                  s ? s->A : 1, s ? s->Zoom : 1, part.SrcX, part.SrcY, part.Width, part.Height, part.X,
                                  part.Y, IsKeyed(image));
        }
    }
    if (overlay >= 0) {
        if (who.Riding() && (who.GetDir() == 0 || who.GetDir() == 2)) {
            field.DrawSprite(overlay, who.X + 0.5, who.Y + 3);
        } else if (who.Riding()) {
            field.DrawSprite(overlay, who.X, who.Y + 2);
            field.DrawSprite(overlay, who.X + 1, who.Y + 2);
        } else {
            field.DrawSprite(overlay, who.X + 0.5, who.Y + 2);
        }
    }
    if (carries && !carriedFirst) field.DrawSprite(who.GetCarrySprite(), cx, cy);
    const TRgbColor ap = APColor(who.GetAP());
    const TRgb apColor{uint8_t(std::clamp(ap.R, 0, 255)), uint8_t(std::clamp(ap.G, 0, 255)),
                       uint8_t(std::clamp(ap.B, 0, 255))};
    if (local) {
        // The local player's own texts: the name while it is shown, else the chat text.
        const double o = who.Riding() ? -1 : 0;
        const auto& p = static_cast<TPlayer&>(who);
        if (p.NameTimer >= 0) field.DrawShadowText(who.GetNick(), apColor, who.X + 1.5, who.Y + 2.5);
        if (p.GetStatus() == StatusChoosingItem) {
            // The item being chosen over the head; a shield shows the player's own.
            const int kind = p.GetItemChoice();
            if (kind == 9 && who.ShieldImage) field.SpriteSource = SurfaceOf(who.ShieldImage.get());
            if (kind != 9 || field.SpriteSource)
                field.DrawSpriteCentered(kind == 9 ? 3 : kind >= 0 && kind < ItemCount ? ItemSprites[size_t(kind)] : -1,
                                         who.X + 1.5, who.Y + o);
        } else if (!who.ChatText.empty()) {
            field.DrawShadowText(who.ChatText, White, who.X + 1.5, who.Y - 1 + o);
        }
        return;
    }
    const double h = who.Riding() ? who.Y - 2 : who.Y - 1;
    std::string text;
    if (who.NextHeadText(false, text) != TServerPlayer::THeadText::None && !text.empty())
        field.DrawShadowText(text, White, who.X + 1.5, h);
    const std::string name = who.ShownNickname(false, 0);
    if (!hidden && !name.empty()) field.DrawShadowText(name, apColor, who.X + 1.5, who.Y + 2.5);
}

// ---- the renderer ----

void TPlayerRenderer::DrawImage(const TOrlumImage* image, double x, double y) {
    const TSurface* s = SurfaceOf(image);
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
    if (!source) return;
    Field.SpriteSource = source;
    if (centred) Field.DrawSpriteCentered(sprite, x, y);
    else Field.DrawSprite(sprite, x, y);
}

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
    if (auto* drawable = dynamic_cast<TDrawableObject*>(&npc)) drawable->Draw(*this);
}

void TPlayerRenderer::DrawCarriedCharacter(TLevelNPC& npc) {
    if (auto* character = dynamic_cast<TServerPlayer*>(&npc)) DrawCharacter(*character);
}

int TPlayerRenderer::ViewerTick() const { return Player.TickCount; }

const TAdventureLevel* TPlayerRenderer::CellLevel() const {
    return Player.NeighbourLevels[size_t(Field.DrawCellColumn * 3 + Field.DrawCellRow)];
}

void TPlayerRenderer::DrawTilesetPart(int left, int top, int width, int height, double x, double y) {
    Field.DrawImagePart(Field.Tileset, height, width, top, left, x, y);
}

void RenderPlayerFrame(TPlayer& player, double zoom, TSurface* zoomImage) {
    TSurface* target = DrawTarget ? DrawTarget : DisplayBackBuffer();
    if (!target) return;
    player.Renderer->RenderFrame(*target, zoom, zoomImage);
}

TPlayerRenderer::TPlayerRenderer(TPlayer& player) : Player(player), FontImage(std::make_unique<TSurfaceOwner>()) {
    try {
        FontImage->SetImage("letters.png");
    } catch (...) {
    }
    SyncViewSize();
}

TPlayerRenderer::~TPlayerRenderer() = default;

void TPlayerRenderer::SyncViewSize() { Field.SetViewSize(ViewWidth(), ViewHeight()); }

void TPlayerRenderer::UpdateImages() {
    Field.Boards = Player.NeighbourBoards();
    Field.Tileset = SurfaceOf(RenderImages.Tileset);
    Field.Sprites = SurfaceOf(RenderImages.Sprites);
    Field.SpriteTable = SpriteTable;
}

void TPlayerRenderer::UpdateCamera() {
    SyncViewSize();
    Field.Boards = Player.NeighbourBoards();
    Field.UpdateCamera(Player.X, Player.Y, Player.ScriptCameraX, Player.ScriptCameraY);
    Player.CameraX = Field.CameraX;
    Player.CameraY = Field.CameraY;
    if (!Player.Riding()) Player.CheckWater();
}

void TPlayerRenderer::ScrollViewBuffer() {
    UpdateImages();
    const bool resized = Field.HasViewBuffer() &&
                         (Field.ViewBuffer()->Width() != Field.BufferColumns * TilePixels ||
                          Field.ViewBuffer()->Height() != Field.BufferRows * TilePixels);
    if (!Field.HasViewBuffer() || resized) {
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

std::vector<TDrawEntry> TPlayerRenderer::CollectDrawables() {
    std::vector<TDrawEntry> list, cell;
    std::vector<TDrawableObject*> shown;
    list.reserve(256);
    const bool whole = Field.WholeLevelRendering;
    const bool showPlayers = (Player.HUDFlags & 0x400) != 0;
    auto add = [&cell](void* object, double depth, double x, int kind) {
        cell.push_back({depth, x, 1, 1, object, kind});
    };
    auto addObjects = [&](const auto& objects) {
        for (const auto& o : objects)
            if (auto* d = dynamic_cast<TDrawableObject*>(o.get())) {
                double depth = 0;
                try {
                    depth = d->GetDepth();
                } catch (...) {
                    continue;
                }
                add(d, depth, d->X, KindDrawable);
            }
    };
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row) {
            TAdventureLevel* level = Player.NeighbourLevels[size_t(column * 3 + row)];
            const bool centre = column == 1 && row == 1;
            if (!centre && (!level || whole)) continue;
            if (level) {
                if (!whole) {
                    addObjects(level->Bombs);
                    addObjects(level->Extras);
                    addObjects(level->Explosions);
                    addObjects(level->Leaps);
                    addObjects(level->Carried);
                    addObjects(level->Flying);
                }
                addObjects(level->Balls);
                if (centre) addObjects(level->Chests);
                for (const auto& b : level->Baddies)
                    if (!b->IsDead()) add(b.get(), b->GetDepth(), b->X, KindDrawable);
                addObjects(level->NPCs);
                // The images the NPCs show beside themselves are drawables of their own.
                for (const auto& npc : level->NPCs) {
                    shown.clear();
                    npc->ShownDrawables(shown);
                    for (TDrawableObject* d : shown) add(d, d->GetDepth(), d->X, KindDrawable);
                }
                addObjects(level->Horses);
                if (!whole && showPlayers)
                    for (TServerPlayer* other : level->Players)
                        if (other && other != &Player) add(other, other->GetDepth(), other->X, KindCharacter);
            }
            if (centre && !whole && showPlayers) {
                add(&Player, Player.GetDepth(), Player.X, KindLocal);
                if (Player.EmoticonImage) add(Player.EmoticonImage.get(), Player.EmoticonImage->GetDepth(), Player.EmoticonImage->X, KindDrawable);
            }
            TPlayField::AppendCell(list, cell, column, row);
        }
    return list;
}

void TPlayerRenderer::DrawIntoWholeLevelPicture(const std::vector<TDrawableObject*>& drawables) {
    if (!Field.WholeLevelRendering) return;
    UpdateImages();
    for (TDrawableObject* d : drawables) {
        if (!d) continue;
        try {
            d->Draw(*this);
        } catch (...) {
        }
    }
    Field.FlushText();
}

void TPlayerRenderer::DrawEntry(const TDrawEntry& e) {
    switch (e.Kind) {
        case KindDrawable: static_cast<TDrawableObject*>(e.Object)->Draw(*this); break;
        case KindCharacter: DrawCharacter(*static_cast<TServerPlayer*>(e.Object)); break;
        case KindLocal: {
            // The local player's state as the character drawing knows it.
            const int mode = Player.GetMode(), status = Player.GetStatus();
            Player.Dead = mode == ModeDead && Player.StatusCounter > 27;
            Player.Hidden = Player.GetHidePlayerTimer() >= 0 || status == StatusHidden;
            Player.Jumping = status == StatusJumping;
            Player.SwordHidden = status == StatusKicking || Player.HideSwordTimer >= 0;
            Player.HurtFlash = status == StatusHurt;
            Player.BeingHurt = status == StatusHurt && Player.StatusCounter > 30;
            static_cast<TServerPlayer&>(Player).Paused = mode == ModeOverlay;
            DrawCharacter(Player);
            break;
        }
    }
}

void TPlayerRenderer::RenderFrame(TSurface& target, double zoom, TSurface* zoomImage) {
    UpdateImages();
    SyncViewSize();
    Field.Target = &target;
    Player.CameraX = Field.CameraX;
    Player.CameraY = Field.CameraY;
    if (Field.WholeLevelRendering) {
        const std::vector<TDrawEntry> list = CollectDrawables();
        Field.DrawDepthBand(list, DepthStatus, DepthLowest, [this](const TDrawEntry& e) { DrawEntry(e); });
        Field.FlushText();
        return;
    }
    if (!Player.Level) return;
    if (!Field.HasViewBuffer()) RebuildViewBuffer();
    const TFontImage font{SurfaceOf(FontImage.get()),
                          FontImage->GetAnimation() && FontImage->GetAnimation()->TransparentIndex >= 0};
    const int mode = Player.GetMode();
    Begin3D();
    if (mode == ModeOverlay && Player.OverlayMode == 1) {
        DrawWorldMap(Field, GatherWorldMap(Player, FMapPicture));
    } else {
        const bool dead = mode == ModeDead;
        // Zoomed, only the world layer is drawn into the zoom image and stretched over the play field;
        // what lies over it (tint, the upper band, the boxes, the status display) keeps its size.
        const bool zoomed = zoom > 1 && zoomImage;
        if (zoomed) {
            if (zoomImage->Width() != target.Width() || zoomImage->Height() != target.Height())
                zoomImage->Resize(target.Width(), target.Height());
            Field.Target = zoomImage;
        }
        Field.DrawBackground(dead);
        const std::vector<TDrawEntry> list = CollectDrawables();
        auto draw = [this](const TDrawEntry& e) { DrawEntry(e); };
        Field.DrawDepthBand(list, DepthEffects, DepthLowest, draw);
        if (Player.EffectTimer >= 0 && EffectFrames) {
            const int f = std::min(3, Player.EffectTimer);
            if (const TArray* frames = EffectFrames->GetItem(Player.GetDir())) {
                const TSpritePart part = SpritePartFromCell(frames->GetValue(3 - f));
                Field.DrawSprite(part.Sprite, Player.EffectX + part.DX / 8.0, Player.EffectY + part.DY / 8.0);
            }
        }
        if (zoomed) {
            Field.StretchZoom(*zoomImage, target, zoom, Player.X, Player.Y);
            Field.Target = &target;
        }
        DrawScreenTint(target, ScreenTint[0], ScreenTint[1], ScreenTint[2], ScreenTint[3], Field.ViewWidth, Field.ViewHeight);
        Field.DrawDepthBand(list, DepthStatus, DepthEffects, draw);
        if (dead) DrawEndBox(Field, font, Player.Y);
        else if (mode == ModeOverlay && Player.OverlayMode == 0)
            DrawPauseMenu(Field, font, Player.Y, Player.PauseCursor);
        else if (mode == ModeOverlay && Player.OverlayMode == 3)
            DrawSignText(Field, font, Player.ReadingText, Player.ReadingLine, Player.Y);
        StatusWordLines = DrawHUD(Field, SurfaceOf(RenderImages.StateIcons), GatherHUD(Player));
        Field.DrawDepthBand(list, DepthHighest, DepthStatus, draw);
    }
    if (mode == ModeOverlay && Player.OverlayMode == 2)
        DrawWeaponMenu(Player, Field, font, SurfaceOf(RenderImages.StateIcons), TFontCaptionMeasure());
    End3D();
    Field.FlushText();
}
