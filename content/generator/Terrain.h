// The level generator's terrain in the tileset: every tile number its stamps place gets a picture
// drawn from where the stamps put it (groves of big trees, lakes, plateaus, paths and shallows), and
// a group by what the player does on it, for arrays.txt:
//   terrain.walk     walkable ground, shores, paths and shallows
//   terrain.swim     lake water
//   terrain.shallow  shallows and marsh (also walkable; their ground type is shallow water)
// Tiles in no group block (tree crowns and trunks, cliff faces).
#pragma once
#include "Output.h"
#include "Tables.h"

namespace gen {

// Adds every stamped tile that tiles.txt does not name itself. Throws when tiles.txt puts one of its
// own tiles on a stamped number that is not meant for it, or when two places of one tile ask for
// different pictures.
void AddTerrainTiles(TileTable& tiles);

// The art "terrain": the picture of the stamped tile args[0].
void DrawTerrain(Canvas& c, int x, int y, const ArtCall& call);

// "levelgen.png", the level generator's sample map, from levels/levelgen.txt.
void WriteLevelGenMap(Output& out, const std::string& src);

}  // namespace gen
