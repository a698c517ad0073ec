// The world map's values of the local player, gathered in one place from the model: the big-map
// picture, its scroll and the markers.
#pragma once
#include "UStatusDisplay.h"

class TPlayer;
class TImageAnimation;

// The world-map picture as a surface, made again only when the picture changes.
class TWorldMapPicture {
public:
    const TSurface* Surface(const TImageAnimation* picture);

private:
    TSurface FSurface{1, 1};
    const TImageAnimation* FFrom = nullptr;
    bool FMade = false;
};

// Everything the world map shows for `player`; `picture` holds the converted map picture.
TWorldMapState GatherWorldMap(const TPlayer& player, TWorldMapPicture& picture);
