// The world grids: the level names of "bigmap.txt" and "minimap.txt" in rows, which tell which levels
// neighbour each other.
#pragma once
#include <string>
#include <vector>

// The lines of a file up to the first empty one, split as comma texts into one list; `rowWidth` is
// the number of entries of the first line. False when the file cannot be read.
bool LoadTextListFile(const std::string& path, std::vector<std::string>& list, int& rowWidth);
// Reads BigMapFileName and MiniMapFileName into the world-grid globals (UGlobals.h); a grid already
// filled (a server-list entry, a script) is kept, and a missing file leaves its grid empty.
void LoadWorldGrids();
