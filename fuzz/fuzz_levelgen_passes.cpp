// The level generator's passes and level building in memory, on small palette images made from the
// input: the first byte chooses the size, the palette and whether a level already exists; then an
// optional existing level file; then rectangles painted in palette indexes.
#include "UBoardCodec.h"
#include "UGenerateWorld.h"
#include "ULevelFiles.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    size_t pos = 0;
    const uint8_t shape = data[pos++];
    const int columns = 1 + (shape & 3) % 3, rows = 1 + (shape >> 2 & 3) % 3;
    static const int spare[4] = {0, 5, 31, 63};  // pixels beyond the last whole level
    TMapImage image;
    image.Width = columns * BoardSize + spare[shape >> 4 & 3];
    image.Height = rows * BoardSize + (shape & 0x10 ? 7 : 0);
    image.Bits.assign(size_t(image.Width) * size_t(image.Height), 0);
    // Sixteen colours: the twelve classes and four near misses, or whatever the input says.
    for (int i = 0; i < 16; ++i) {
        const TRGB c = TerrainClassColors[size_t(i % TerrainClassCount)];
        image.Palette[size_t(i)] = i < TerrainClassCount ? c : TRGB{uint8_t(c.R ^ 16), uint8_t(c.G ^ 15), c.B};
    }
    if (shape & 0x80) {
        for (int i = 0; i < 16 && pos + 3 <= size; ++i, pos += 3) image.Palette[size_t(i)] = {data[pos], data[pos + 1], data[pos + 2]};
    }
    std::map<std::string, std::string> existing;
    if (shape & 0x40 && pos < size) {
        const size_t length = std::min<size_t>(size - pos - 1, size_t(data[pos]) * 8);
        existing["w_a-1.orlum"] = std::string(reinterpret_cast<const char*>(data + pos + 1), length);
        pos += 1 + length;
    }
    for (; pos + 5 <= size; pos += 5) {
        const int index = data[pos] & 15;
        const int x = data[pos + 1] % image.Width, y = data[pos + 2] % image.Height;
        const int w = data[pos + 3] % 64 + 1, h = data[pos + 4] % 64 + 1;
        for (int j = y; j < std::min(image.Height, y + h); ++j)
            for (int i = x; i < std::min(image.Width, x + w); ++i) image.Bits[size_t(i + j * image.Width)] = uint8_t(index);
    }

    const TWorldFiles world = BuildWorld(image, "w_", existing);
    if (!world.Ok) {
        // Only a damaged existing level may stop the run.
        if (existing.empty() || world.Error.find("w_a-1.orlum") == std::string::npos) std::abort();
        return 0;
    }
    if (world.Files.size() != size_t(columns * rows + 1) || world.Files.back().first != "bigmap.txt") std::abort();
    for (size_t i = 0; i + 1 < world.Files.size(); ++i) {
        const std::string& bytes = world.Files[i].second;
        if (bytes.compare(0, 8, BinaryLevelMagic) != 0) std::abort();
        TBoard board;
        size_t p = 8;
        if (!DecodeBoard(bytes, p, board, 13)) std::abort();
        for (uint16_t t : board.Tiles)
            if (t > MaxFileTile) std::abort();
    }
    return 0;
}
