/*
 * Turns rows of comma-separated names into one flat list, row after row, with the first row's
 * width as the column count. Each of the two grids is read into a local list first, so a failed
 * read leaves its globals as they were.
 */
#include "UWorldGrid.h"

#include <algorithm>
#include <fstream>

#include "UCommaList.h"
#include "UGameFiles.h"
#include "UGlobals.h"

bool LoadTextListFile(const std::string& path, std::vector<std::string>& list, int& rowWidth) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    list.clear();
    rowWidth = 0;
    bool first = true;
    while (in) {
        std::string line = ReadStreamLine(in);
        // Without this, a blank line ending in CR LF would not count as the empty line that ends
        // the list.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) break;
        const std::vector<std::string> items = SplitCommaText(line);
        if (first) rowWidth = int(items.size());
        first = false;
        list.insert(list.end(), items.begin(), items.end());
    }
    return true;
}

namespace {
void LoadGrid(const std::string& fileName, std::vector<std::string>& levels, int& columns, int& rows) {
    if (!levels.empty()) return;
    const std::string path = FindGameFile(fileName);
    if (path.empty()) return;
    std::vector<std::string> list;
    int width = 0;
    if (!LoadTextListFile(path, list, width)) return;
    levels = std::move(list);
    // At least 1, so an empty file does not divide by zero below. An incomplete last row is not
    // counted: 8 names in 3 columns give 2 rows.
    columns = std::max(1, width);
    rows = static_cast<int>(levels.size()) / columns;
}
}  // namespace

void LoadWorldGrids() {
    LoadGrid(BigMapFileName, BigMapLevels, BigMapColumns, BigMapRows);
    LoadGrid(MiniMapFileName, MiniMapLevels, MiniMapColumns, MiniMapRows);
}
