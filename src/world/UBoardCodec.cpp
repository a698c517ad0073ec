/*
 * Packs a board into a stream of 13-bit codes and reads 13-bit or 12-bit streams back. The top bit
 * of a code marks a command: its low byte is a repeat count, and bit 0x100 says that two tiles
 * alternate. The one or two tile codes after it are what is repeated. EncodeBoard picks single
 * tiles, runs or pairs, and DecodeBoard remembers a command until its tiles have come.
 */
#include "UBoardCodec.h"

#include <cstdint>

namespace {

// Fewer than 8 bits stay in FBuffer between calls, so a new code makes at most 20 and the 32-bit
// buffer cannot overflow. Finish must come last: it writes the leftover bits, padded with zeros.
class TCodeWriter {
public:
    explicit TCodeWriter(std::string& out) : FOut(out) {}
    void Put(unsigned code) {
        FBuffer |= static_cast<uint32_t>(code & 0x1FFFu) << FCount;
        FCount += 13;
        while (FCount >= 8) {
            FOut += static_cast<char>(FBuffer & 0xFF);
            FBuffer >>= 8;
            FCount -= 8;
        }
    }
    void Finish() {
        if (FCount > 0) FOut += static_cast<char>(FBuffer & 0xFF);
        FBuffer = 0;
        FCount = 0;
    }

private:
    std::string& FOut;
    uint32_t FBuffer = 0;
    int FCount = 0;
};

}  // namespace

void EncodeBoard(std::string& out, const TBoard& board) {
    auto tile = [&](int i) { return static_cast<unsigned>(board.Tiles[i] & 0xFFF); };
    TCodeWriter writer(out);
    int i = 0;
    while (i < BoardTiles) {
        const unsigned a = tile(i);
        // Both shapes start only before the last three tiles, because the pair test reads tile i +
        // 3; a run begun earlier may still reach the board's end. Five tiles 7 become 0x1005, 7:
        // 26 bits instead of 65.
        if (i < BoardTiles - 3 && tile(i + 1) == a) {
            int length = 2;
            while (length < 64 && i + length < BoardTiles && tile(i + length) == a) ++length;
            writer.Put(0x1000u + length);
            writer.Put(a);
            i += length;
        } else if (i < BoardTiles - 3 && tile(i + 2) == a && tile(i + 3) == tile(i + 1)) {
            const unsigned b = tile(i + 1);
            int pairs = 2;
            while (pairs < 64 && i + 2 * pairs < BoardTiles - 1 && tile(i + 2 * pairs) == a &&
                   tile(i + 2 * pairs + 1) == b)
                ++pairs;
            writer.Put(0x1100u + pairs);
            writer.Put(a);
            writer.Put(b);
            i += 2 * pairs;
        } else {
            writer.Put(a);
            ++i;
        }
    }
    writer.Finish();
}

bool DecodeBoard(std::string_view data, size_t& pos, TBoard& board, int bits) {
    if (bits != 12) bits = 13;
    const uint32_t mask = (1u << bits) - 1;
    // With 12-bit codes the command bit is 0x800, so a plain tile is at most 2047 there.
    const uint32_t commandBit = 1u << (bits - 1);
    uint32_t buffer = 0;
    int buffered = 0;
    int count = 1;
    bool pairFlag = false;
    bool pending = false;
    uint16_t first = 0;
    int index = 0;
    auto write = [&](uint16_t t) {
        if (index < BoardTiles) board.Tiles[index++] = t;
    };
    while (index < BoardTiles) {
        while (buffered < bits) {
            if (pos >= data.size()) return false;  // the stream ended: the rest of the board stays as it was
            buffer |= static_cast<uint32_t>(static_cast<unsigned char>(data[pos++])) << buffered;
            buffered += 8;
        }
        const uint32_t code = buffer & mask;
        buffer >>= bits;
        buffered -= bits;
        if (code & commandBit) {
            count = static_cast<int>(code & 0xFF);
            // The pair flag is only ever set here; stored boards rely on a pair command of count 1
            // leaving it set until the next pair is written.
            if (code & 0x100) pairFlag = true;
        } else if (count == 1) {
            write(static_cast<uint16_t>(code));
        } else if (!pairFlag) {
            // A count of 0 uses up the tile code and writes nothing.
            for (int k = 0; k < count && index < BoardTiles; ++k) write(static_cast<uint16_t>(code));
            count = 1;
        } else if (!pending) {
            first = static_cast<uint16_t>(code);
            pending = true;
        } else {
            for (int k = 0; k < count && index < BoardTiles; ++k) {
                write(first);
                write(static_cast<uint16_t>(code));
            }
            pending = false;
            pairFlag = false;
            count = 1;
        }
    }
    return true;
}
