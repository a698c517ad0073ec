// The board bit stream of binary level files: n-bit codes (13 or 12), least significant bit first,
// with run and pair commands.
#pragma once
#include "ULevelModel.h"

#include <cstddef>
#include <string>
#include <string_view>

// Appends the board as 13-bit codes. Tiles are written masked to 12 bits.
void EncodeBoard(std::string& out, const TBoard& board);
// Reads a board stream of n-bit codes (12 or 13) from data[pos]; pos is left just behind the last byte
// used. A stream that ends early leaves the remaining tiles unchanged; tiles that would run past the
// board are dropped. True when all 4096 tiles were read, false when the stream ended before.
bool DecodeBoard(std::string_view data, size_t& pos, TBoard& board, int bits);
