// Where the drawables of a level draw themselves: the play field of the player who looks (or the
// editor's view) passes itself to TDrawableObject::Draw while it draws. Positions are tiles of the
// drawable's own level.
#pragma once
#include <array>
#include <string>

class TAdventureLevel;
class TLevelNPC;
class TOrlumImage;
class TServerPlayer;
class TSurfaceOwner;

// Which shared sheet a sprite is drawn from: the sprites image or the bomb sheets that share its layout.
enum class TSheet { Sprites, Bomb1, Bomb2 };

class TLevelCanvas {
public:
    virtual ~TLevelCanvas() = default;
    // A whole display image with its top-left at (x, y).
    virtual void DrawImage(const TOrlumImage* image, double x, double y) = 0;
    // A character (another player, or an NPC shown as one) with its head texts.
    virtual void DrawCharacter(TServerPlayer& who) = 0;
    // Only the current animation frame of a character's animation (an animated NPC that is no character).
    virtual void DrawAnimationOnly(TServerPlayer& who) = 0;
    // A sprite with its top-left at (x, y) tiles, or centred on it.
    virtual void DrawSprite(TSheet sheet, int sprite, double x, double y, bool centred = false) = 0;
    // A sprite taken from an image of the sprites' layout (a baddy sheet, a horse, a laid sword).
    virtual void DrawOwnSprite(const TSurfaceOwner& image, int sprite, double x, double y, bool centred = false) = 0;
    // A sprite whose source rectangle is moved right by `shiftPixels`.
    virtual void DrawSpriteShifted(int sprite, int shiftPixels, double x, double y) = 0;
    virtual void DrawShadowText(const std::string& text, double x, double y) = 0;
    // A thrown NPC: by its own drawing, or as a carried character.
    virtual void DrawNPC(TLevelNPC& npc) = 0;
    virtual void DrawCarriedCharacter(TLevelNPC& npc) = 0;
    // A rectangle of an image with colour factors (red, green, blue, alpha) and zoom, at (x, y) tiles, or at
    // play-field pixels when `screen`; `effect` is the image's effect variant.
    virtual void DrawImageEffect(const TSurfaceOwner& image, int srcX, int srcY, int width, int height, double x,
                                 double y, const std::array<double, 4>& color, double zoom, bool effect,
                                 bool screen) = 0;
    // A picture of a whole level is being made (world map, screenshot): no labels.
    virtual bool WholeLevelPicture() const = 0;
    // The viewer's tick counter and the level of the cell being drawn (nullptr for none).
    virtual int ViewerTick() const = 0;
    virtual const TAdventureLevel* CellLevel() const = 0;
    // A rectangle of the tileset picture (pixels) with its top-left at (x, y): a chest's block.
    virtual void DrawTilesetPart(int left, int top, int width, int height, double x, double y) = 0;
};
