// Draws a generated world into one PNG: every level of its "bigmap.txt" side by side, with a tileset.
//
//   levelgen_draw_world <world folder> <tileset picture> <out.png> [pixels per tile, 1 to 16]
//
// The levels are read with the game's level readers; a level that is missing stays black.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "UFileWrite.h"
#include "UGameFiles.h"
#include "UImageAnimation.h"
#include "ULevelFiles.h"
#include "UPngWriter.h"
#include "UToolWiring.h"

namespace {

// The rows of quoted, comma-separated level names, up to the first empty line.
std::vector<std::vector<std::string>> ReadGrid(const std::string& text) {
    std::vector<std::vector<std::string>> rows;
    size_t pos = 0;
    while (pos < text.size()) {
        std::string line = ReadStreamLine(text, pos);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) break;
        std::vector<std::string> row;
        std::string name;
        bool quoted = false;
        for (char c : line + ",") {
            if (c == '"') quoted = !quoted;
            else if (c == ',' && !quoted) row.push_back(name), name.clear();
            else name += c;
        }
        rows.push_back(row);
    }
    return rows;
}

}  // namespace

int main(int argc, char** argv) {
    // Levels are read as the generator reads them: NPCs stay their file records, nothing is fetched.
    TToolWiring wiring;
    if (argc < 4 || argc > 5) {
        std::fprintf(stderr, "usage: %s <world folder> <tileset picture> <out.png> [pixels per tile]\n", argv[0]);
        return 2;
    }
    const std::string folder = std::string(argv[1]) + "/";
    const int scale = argc == 5 ? std::atoi(argv[4]) : 16;
    if (scale < 1 || scale > 16) {
        std::fprintf(stderr, "pixels per tile: 1 to 16\n");
        return 2;
    }
    std::string grid;
    if (!ReadWholeFile(folder + "bigmap.txt", grid)) {
        std::fprintf(stderr, "cannot read %sbigmap.txt\n", folder.c_str());
        return 1;
    }
    std::unique_ptr<TImageAnimation> tileset;
    try {
        tileset = LoadImageFile(argv[2]);
        tileset->NextFrame();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tileset: %s\n", e.what());
        return 1;
    }
    const auto rows = ReadGrid(grid);
    size_t columns = 0;
    for (const auto& r : rows) columns = std::max(columns, r.size());
    const int side = BoardSize * scale;
    const int width = int(columns) * side, height = int(rows.size()) * side;
    if (width == 0 || height == 0) {
        std::fprintf(stderr, "the world grid is empty\n");
        return 1;
    }
    std::vector<uint32_t> pixels(size_t(width) * size_t(height), 0);
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < rows[r].size(); ++c) {
            std::string bytes;
            if (!ReadWholeFile(folder + rows[r][c], bytes)) {
                std::fprintf(stderr, "missing level %s\n", rows[r][c].c_str());
                continue;
            }
            TEditorLevel level;
            level.LoadFromStream(bytes);
            for (int ty = 0; ty < BoardSize; ++ty)
                for (int tx = 0; tx < BoardSize; ++tx) {
                    const int tile = level.Board.Tiles[size_t(tx + ty * BoardSize)];
                    const int sx = ((tile % 16) + 16 * (tile / 512)) * 16, sy = ((tile / 16) % 32) * 16;
                    for (int j = 0; j < scale; ++j)
                        for (int i = 0; i < scale; ++i) {
                            const int x = int(c) * side + tx * scale + i, y = int(r) * side + ty * scale + j;
                            pixels[size_t(x) + size_t(y) * size_t(width)] =
                                tileset->PixelColor(sx + i * 16 / scale, sy + j * 16 / scale);
                        }
                }
        }
    if (WriteFileReplacing(argv[3], EncodePNG(width, height, pixels.data(), size_t(width)))) {
        std::fprintf(stderr, "cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
