// The board bit stream: any bytes decode into the 64 x 64 board and nothing beyond it.
#include "UBoardCodec.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);
    const int bits = (data[0] & 1) ? 12 : 13;
    TBoard board;
    size_t pos = 0;
    DecodeBoard(input, pos, board, bits);
    if (pos > input.size()) std::abort();
    // Whatever was decoded encodes and decodes back to itself.
    std::string encoded;
    EncodeBoard(encoded, board);
    TBoard back;
    size_t p = 0;
    DecodeBoard(encoded, p, back, 13);
    for (int i = 0; i < BoardTiles; ++i)
        if (back.Tiles[i] != (board.Tiles[i] & 0xFFF)) std::abort();
    if (p != encoded.size()) std::abort();
    return 0;
}
