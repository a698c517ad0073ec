// One run of the level generator: a palette image becomes a grid of linked levels and the world-grid
// file "bigmap.txt". Every 64 x 64 block of pixels is one level; the terrain passes stamp the boards.
#pragma once
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "UTerrainPasses.h"

// A world has at most this many columns: level names carry the column as one letter "a" to "z".
inline constexpr int MaxWorldColumns = 26;
inline constexpr const char* WorldGridFileName = "bigmap.txt";

// The prefix as level names use it: lower case. False, with the reason, when it holds anything but
// ASCII letters, digits, "_", "-" and "." (it goes into file names, link lines and the grid file).
bool NormalizeWorldPrefix(std::string& prefix, std::string& reason);

// prefix + the column's letter + "-" + the row number (two digits when there are more than 9 rows)
// + ".orlum".
std::string WorldLevelName(const std::string& prefix, int column, int row, int rows);

// The files of a world, built in memory.
struct TWorldFiles {
    bool Ok = false;
    std::string Error;                                       // why nothing can be written
    int Columns = 0, Rows = 0;
    std::vector<std::pair<std::string, std::string>> Files;  // name and bytes: the levels, then the grid
    std::vector<std::string> Report;                         // what the level writer had to change
};

// Builds the world of the image: new levels get their edge links; a level whose file already exists
// (`existing`: its bytes by level name) is stamped onto and keeps everything else. The image must be a
// valid size for a world (at least one level, at most MaxWorldColumns columns) and the prefix normalized.
TWorldFiles BuildWorld(TMapImage& image, const std::string& prefix,
                       const std::map<std::string, std::string>& existing);

struct TGenerateResult {
    bool Ok = false;
    std::string Reason;               // why the run stopped; nothing was written then
    std::string Prefix;               // the prefix as it was used
    std::vector<std::string> Files;   // the paths written, levels in row order, then the grid file
    std::vector<std::string> Report;  // lines the user should read
};

// The whole run: reads the image, checks it and the prefix, reads the levels already in the output
// folder, builds the world, and writes every file or none: all go into temporary files in the folder
// first, and only when all are written do they replace the old ones. `outputFolder` ends with "/".
TGenerateResult GenerateWorld(const std::string& imagePath, const std::string& outputFolder, std::string prefix);
