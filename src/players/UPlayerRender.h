// The local player's view of the world: one play field per local player, the frame it draws
// (levels around the player in depth order, overlays, status display), the drawing of characters,
// and the image holders of characters backed by the shared images.
#pragma once
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "UCharacterDraw.h"
#include "ULevelCanvas.h"
#include "UPlayField.h"
#include "UPlayerImage.h"
#include "UStatusDisplay.h"
#include "UWorldMapState.h"

class TPlayer;
class TServerPlayer;
class TSurfaceOwner;
class TImageAnimation;
class TDrawableObject;
class TOrlumImage;

// The main window's shared pictures that the frame draws with; the client sets them when a game starts.
struct TRenderImages {
    TSurfaceOwner* Tileset = nullptr;     // "pics1.png"
    TSurfaceOwner* Sprites = nullptr;     // "sprites.png"
    TSurfaceOwner* StateIcons = nullptr;  // "state.png"
    TSurfaceOwner* MiniMap = nullptr;     // the minimap picture
    TSurfaceOwner* Bomb1 = nullptr;       // "bomb1.png" and "bomb2.png", laid out as the sprites
    TSurfaceOwner* Bomb2 = nullptr;
    const TImageAnimation* MapAnimation = nullptr;  // the world-map picture
};
extern TRenderImages RenderImages;

// The world-map picture the renderer shows (RenderImages.MapAnimation): the game folder's at start, a
// script's later. Owned here so that both can replace it; nullptr frees it.
void SetWorldMapPicture(std::unique_ptr<TImageAnimation> picture);
// The tileset picture now applied (a script may give the tileset another file's palette).
extern std::string CurrentTilesetName;
// The full-screen tint a script sets (red, green, blue, alpha; 0..1): the play field becomes
// tint + picture x (1 - alpha). All four 0: no tint.
extern std::array<double, 4> ScreenTint;

// Where frames are drawn: the display's back buffer unless set (whole-level pictures, tests, benchmarks).
extern TSurface* DrawTarget;
// The mini-map and its player markers are shown (the main window's Alt+3).
extern bool ShowMiniMap;
// Lines the player's status word took at the bottom of the last frame (0 when it had none).
extern int StatusWordLines;

// The surface of a display image, nullptr without one.
const TSurface* SurfaceOf(const TOrlumImage* image);
const TSurface* SurfaceOf(const TSurfaceOwner* owner);

// The shared image behind a character's image holder, its surface and decoded picture.
const TSurface* SurfaceOf(TPlayerImage* image);
const TImageAnimation* AnimationOf(TPlayerImage* image);

// Everything the frame needs that is not the player itself. Each player has its own (TPlayer::Renderer);
// the level's drawables draw themselves onto it.
class TPlayerRenderer final : public TLevelCanvas {
public:
    explicit TPlayerRenderer(TPlayer& player);
    ~TPlayerRenderer() override;

    TPlayer& Player;
    TPlayField Field;
    std::unique_ptr<TSurfaceOwner> FontImage;  // "letters.png"

    // The play field takes the size of the game view (after a view-size change).
    void SyncViewSize();
    // Camera, view buffer and board changes.
    void UpdateCamera();
    void ScrollViewBuffer();
    void RebuildViewBuffer();
    void RedrawRect(int x, int y, int width, int height);

    // One frame of the play field onto `target`. With a zoom above 1 and a zoom image, the world layer
    // is drawn into the zoom image (sized to the target) and its part around the player stretched over
    // the play field; the world map, the overlays and the status display are drawn at their size.
    void RenderFrame(TSurface& target, double zoom = 1, TSurface* zoomImage = nullptr);
    // The drawables of the 3 x 3 levels, ordered cell by cell.
    std::vector<TDrawEntry> CollectDrawables();
    // While a picture of a whole level is drawn (the flag set, the picture as the view buffer): each of
    // these draws itself into it in order; one that fails to draw leaves the others to draw.
    void DrawIntoWholeLevelPicture(const std::vector<TDrawableObject*>& drawables);

    // The level's drawables draw through these.
    void DrawImage(const TOrlumImage* image, double x, double y) override;
    // A character with its head texts; the player's own texts when it is this renderer's player.
    void DrawCharacter(TServerPlayer& who) override;
    void DrawSprite(TSheet sheet, int sprite, double x, double y, bool centred = false) override;
    void DrawOwnSprite(const TSurfaceOwner& image, int sprite, double x, double y, bool centred = false) override;
    void DrawSpriteShifted(int sprite, int shiftPixels, double x, double y) override;
    void DrawShadowText(const std::string& text, double x, double y) override;
    void DrawImageEffect(const TSurfaceOwner& image, int srcX, int srcY, int width, int height, double x, double y,
                         const std::array<double, 4>& color, double zoom, bool effect, bool screen) override;
    bool WholeLevelPicture() const override;
    void DrawNPC(TLevelNPC& npc) override;
    void DrawCarriedCharacter(TLevelNPC& npc) override;
    void DrawAnimationOnly(TServerPlayer& who) override;
    int ViewerTick() const override;
    const TAdventureLevel* CellLevel() const override;
    bool WaterAt(double x, double y) const override;
    bool LavaAt(double x, double y) const override;
    void DrawTilesetPart(int left, int top, int width, int height, double x, double y) override;

    // Body colouring scratch image.
    TSurface WorkImage{48, 48};

private:
    void DrawEntry(const TDrawEntry& e);
    // Pieces of a character: its animation frame, what it carries (at x, y over the ground line) and,
    // for this renderer's player, the texts over and under it.
    void DrawAnimationFrame(TServerPlayer& who);
    void DrawCarriedObject(TServerPlayer& who, double x, double y, double ground);
    void DrawOwnTexts(TPlayer& p, TRgb apColor);
    void UpdateImages();
    TWorldMapPicture FMapPicture;
};

// TPlayer.RenderFrame: the frame onto DrawTarget or the back buffer, zoomed as RenderFrame says.
void RenderPlayerFrame(TPlayer& player, double zoom = 1, TSurface* zoomImage = nullptr);
