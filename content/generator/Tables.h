// Reading the readable source tables of content/tables.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Art.h"

namespace gen {

// Splits a line into blank-separated words; "#" starts a comment.
std::vector<std::string> Words(const std::string& line);
std::vector<std::string> ReadLines(const std::string& path);
std::string ReadFile(const std::string& path);

struct TileDef {
  std::string name;
  int number = 0;
  ArtCall art;        // for a block: the whole block's picture
  int col = 0, row = 0;  // position inside its block
  bool blockOrigin = true;
};

struct TileTable {
  std::map<std::string, int> byName;                    // tile name -> number
  std::map<std::string, std::vector<int>> blockTiles;   // block name -> its tiles in number order
  std::map<std::string, std::vector<std::vector<int>>> blockColumns;  // block -> columns top to bottom
  std::vector<std::pair<int, ArtCall>> pictures;        // top-left tile -> art of tile or block
};
TileTable LoadTiles(const std::string& path);
// Pixel position of a tile in the tileset.
inline int TileX(int t) { return ((t % 16) + 16 * (t / 512)) * 16; }
inline int TileY(int t) { return ((t / 16) % 32) * 16; }

struct SpriteDef {
  int number = 0, x = 0, y = 0, w = 0, h = 0;
  ArtCall art;
  std::vector<std::string> sheets;
};
std::vector<SpriteDef> LoadSprites(const std::string& path);
int32_t SpriteCell(const SpriteDef& s);

// "arrays.dat" from arrays.txt.
std::string BuildArrays(const std::string& path, const TileTable& tiles, const std::vector<SpriteDef>& sprites);

}  // namespace gen
