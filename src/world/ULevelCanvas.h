// Where the drawables of a level draw themselves: the play field of the player who looks (or the
// editor's view) passes itself to TDrawableObject::Draw. Positions are tiles of the drawable's own level.
#pragma once

class TOrlumImage;
class TServerPlayer;

class TLevelCanvas {
public:
    virtual ~TLevelCanvas() = default;
    // A whole display image with its top-left at (x, y).
    virtual void DrawImage(const TOrlumImage* image, double x, double y) = 0;
    // A character (another player, or an NPC shown as one) with its head texts.
    virtual void DrawCharacter(TServerPlayer& who) = 0;
};
