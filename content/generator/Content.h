#pragma once
#include <string>

#include "Output.h"
#include "Tables.h"

namespace gen {

void CopyFont(Output& out, const std::string& src);
// "headsconfig.txt", "objects.dat" and the world grids.
void WriteTextFiles(Output& out, const std::string& src, const TileTable& tiles);
void WriteAnimations(Output& out, const std::string& src);
void WriteSounds(Output& out);
#include <map>
#include <vector>
std::map<char, std::string> LoadLegend(const std::string& src);
// The tiles of a few rows of map characters, row by row.
std::vector<int> MapTiles(const std::vector<std::string>& rows, const std::map<char, std::string>& legend,
                          const TileTable& tiles, const std::string& what);
void WriteLevels(Output& out, const std::string& src, const TileTable& tiles);

}  // namespace gen
