#pragma once
#include <string>

#include "Output.h"
#include "Tables.h"

namespace gen {

void CopyFont(Output& out, const std::string& src);
// "headsconfig.txt", "objects.dat" and the world grids.
void WriteTextFiles(Output& out, const std::string& src);
void WriteAnimations(Output& out, const std::string& src);
void WriteSounds(Output& out);
void WriteLevels(Output& out, const std::string& src, const TileTable& tiles);

}  // namespace gen
