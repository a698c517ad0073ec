// Drawing a character onto the play field: its animation frame with the body colours, the ground
// overlay, the jump shadow, what it carries and the texts over and under it.
#pragma once
#include <array>
#include <optional>

#include "UPlayFieldGeometry.h"
#include "USurface.h"

class TImageAnimation;

// The colours of the colour slots and where they go in a body image's palette.
extern const TRgb ColorTable[20];
extern const int ColorSlots[6];
// Where the coloured pixels of a body part lie: offset from the part's top left corner and size.
struct TColouredPart {
    int DX = 0, DY = 0, Width = 0, Height = 0;
};
// Writes what lies inside the body image of the part, recoloured with the six colour slots, into
// `work` at (0, 0) with the work image's key colour for transparent pixels. Only that rectangle of
// `work` is meaningful; it is returned, or nullopt when nothing of the part lies in the image.
std::optional<TColouredPart> ColorizeBody(const TImageAnimation& body, const std::array<int, 6>& colors, int srcX,
                                          int srcY, int width, int height, TSurface& work);
