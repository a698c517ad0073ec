#include <gtest/gtest.h>

#include "UBoardCodec.h"

#include <random>

namespace {

// The n-bit codes of a stream, least significant bit first.
std::vector<unsigned> Codes(const std::string& bytes, int bits = 13) {
    std::vector<unsigned> codes;
    uint32_t buffer = 0;
    int have = 0;
    for (unsigned char b : bytes) {
        buffer |= static_cast<uint32_t>(b) << have;
        have += 8;
        while (have >= bits) {
            codes.push_back(buffer & ((1u << bits) - 1));
            buffer >>= bits;
            have -= bits;
        }
    }
    return codes;
}

std::string Pack(const std::vector<unsigned>& codes, int bits) {
    std::string out;
    uint64_t buffer = 0;
    int have = 0;
    for (unsigned c : codes) {
        buffer |= static_cast<uint64_t>(c) << have;
        have += bits;
        while (have >= 8) {
            out += static_cast<char>(buffer & 0xFF);
            buffer >>= 8;
            have -= 8;
        }
    }
    if (have > 0) out += static_cast<char>(buffer & 0xFF);
    return out;
}

TBoard Decoded(const std::string& stream, int bits, uint16_t fill = 9999, bool* complete = nullptr) {
    TBoard board;
    board.Fill(fill);
    size_t pos = 0;
    const bool whole = DecodeBoard(stream, pos, board, bits);
    if (complete) *complete = whole;
    return board;
}

}  // namespace

TEST(BoardCodec, OneTileBoardIsSixtyFourRuns) {
    TBoard board;
    std::string out;
    EncodeBoard(out, board);
    EXPECT_EQ(out.size(), 208u);
    auto codes = Codes(out);
    ASSERT_EQ(codes.size(), 128u);
    for (size_t i = 0; i < codes.size(); i += 2) {
        EXPECT_EQ(codes[i], 4160u);
        EXPECT_EQ(codes[i + 1], 0u);
    }
    EXPECT_EQ(Decoded(out, 13), board);
}

TEST(BoardCodec, AlternatingPairAndRandomBoard) {
    TBoard board;
    std::mt19937 gen(3);
    for (auto& t : board.Tiles) t = static_cast<uint16_t>(gen() % 4096);
    const uint16_t start[6] = {5, 7, 5, 7, 5, 7};
    std::copy(start, start + 6, board.Tiles.begin());
    board.Tiles[6] = 1;
    board.Tiles[7] = 2;
    std::string out;
    EncodeBoard(out, board);
    auto codes = Codes(out);
    ASSERT_GE(codes.size(), 3u);
    EXPECT_EQ(codes[0], 4355u);
    EXPECT_EQ(codes[1], 5u);
    EXPECT_EQ(codes[2], 7u);
    EXPECT_EQ(Decoded(out, 13), board);
    // A random board is nearly all single tiles: about 4096 codes.
    EXPECT_LE(out.size(), 6656u);
    EXPECT_GE(out.size(), 6600u);
}

TEST(BoardCodec, NoRunOrPairStartsInTheLastThreeTiles) {
    // Boards whose tail invites a run or pair right at the end.
    for (int variant = 0; variant < 3; ++variant) {
        TBoard board;
        for (int i = 0; i < BoardTiles; ++i) board.Tiles[i] = static_cast<uint16_t>(i % 3 + 100);
        if (variant == 0) board.Tiles[4093] = board.Tiles[4094] = board.Tiles[4095] = 7;
        if (variant == 1) board.Tiles[4092] = 1, board.Tiles[4093] = 2, board.Tiles[4094] = 1, board.Tiles[4095] = 2;
        if (variant == 2) board.Tiles[4094] = board.Tiles[4095] = 8;
        std::string out;
        EncodeBoard(out, board);
        auto codes = Codes(out);
        // Walk the codes and note where each command starts.
        int index = 0;
        for (size_t k = 0; k < codes.size() && index < BoardTiles; ++k) {
            if (codes[k] & 0x1000) {
                EXPECT_LT(index, 4093) << "variant " << variant;
                int count = codes[k] & 0xFF;
                index += (codes[k] & 0x100) ? 2 * count : count;
                k += (codes[k] & 0x100) ? 2 : 1;
            } else {
                ++index;
            }
        }
        EXPECT_EQ(Decoded(out, 13), board) << "variant " << variant;
    }
}

TEST(BoardCodec, TilesAreMaskedToTwelveBits) {
    TBoard board;
    board.Tiles[0] = 4096 + 17;
    std::string out;
    EncodeBoard(out, board);
    EXPECT_EQ(Decoded(out, 13).Tiles[0], 17);
}

TEST(BoardCodec, DecoderQuirksAndDamagedStreams) {
    struct Case {
        const char* name;
        std::vector<unsigned> codes;
        int bits;
        std::vector<std::pair<int, int>> expect;  // index, tile
        int untouchedFrom;                        // first index left as it was (-1: none)
    };
    const Case cases[] = {
        // A pair command of count 1 leaves the pair flag set; the next run command then takes a pair.
        {"pair flag stays", {0x1101, 3, 0x1002, 4, 5, 6}, 13, {{0, 3}, {1, 4}, {2, 5}, {3, 4}, {4, 5}, {5, 6}}, 6},
        // Count 0 writes nothing.
        {"count zero", {0x1000, 9, 0x1100, 1, 2, 8}, 13, {{0, 8}}, 1},
        {"twelve-bit codes", {0x802, 2047, 0x902, 1, 2, 3}, 12, {{0, 2047}, {1, 2047}, {2, 1}, {3, 2}, {4, 1}, {5, 2}, {6, 3}}, 7},
        // The stream ends after two tiles: the rest stays.
        {"truncated", {11, 12}, 13, {{0, 11}, {1, 12}}, 2},
    };
    for (const Case& c : cases) {
        bool complete = true;
        TBoard board = Decoded(Pack(c.codes, c.bits), c.bits, 9999, &complete);
        for (auto [index, tile] : c.expect) EXPECT_EQ(board.Tiles[index], tile) << c.name << " at " << index;
        if (c.untouchedFrom >= 0) EXPECT_EQ(board.Tiles[c.untouchedFrom], 9999) << c.name;
        // Every stream here ends before the board is full, and the decoder says so.
        EXPECT_FALSE(complete) << c.name;
    }
    // Runs past the end of the board are dropped, and the stream position stays behind the last byte used.
    std::vector<unsigned> overflow;
    for (int k = 0; k < 70; ++k) overflow.insert(overflow.end(), {0x10FF, 1});
    std::string stream = Pack(overflow, 13) + "tail";
    TBoard board;
    size_t pos = 0;
    EXPECT_TRUE(DecodeBoard(stream, pos, board, 13));
    EXPECT_EQ(board.Tiles[4095], 1);
    // 4096 tiles need 17 runs of 255: 34 codes = 442 bits = 56 bytes (rounded up).
    EXPECT_EQ(pos, 56u);
}
