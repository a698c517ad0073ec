// The generator's own level files: links with real numbers, NPC positions truncated toward zero, its
// sign code with "##" as one glyph, and a designer's chests kept, for text and older binary levels.
#include "LevelGenTestSupport.h"
#include "UBoardCodec.h"
#include "UGenerateWorld.h"
#include "ULevelGenFiles.h"

using namespace levelgen_test;

namespace {

class LevelGenFilesTest : public TScratchFolder {};

std::string Glyphs(std::initializer_list<int> glyphs) {
    std::string s;
    for (int g : glyphs) s += char(g + 32);
    return s;
}

// A board stream of 12-bit codes, as the older binary levels hold it: 64 runs of 64 tiles of `tile`.
std::string TwelveBitBoard(int tile) {
    std::string out;
    uint32_t bits = 0;
    int count = 0;
    auto put = [&](uint32_t code) {
        bits |= code << count;
        count += 12;
        while (count >= 8) {
            out += char(bits & 0xFF);
            bits >>= 8;
            count -= 8;
        }
    };
    for (int run = 0; run < 64; ++run) {
        put(0x800 | 64);
        put(uint32_t(tile));
    }
    if (count > 0) out += char(bits & 0xFF);
    return out;
}

// What the generator wrote after the level's board.
std::string AfterBoard(const std::string& file) {
    size_t pos = 8;
    TBoard board;
    EXPECT_EQ(file.substr(0, 8), "OR-V1.03");
    EXPECT_TRUE(DecodeBoard(file, pos, board, 13));
    return file.substr(pos);
}

// An existing text level and an older binary one go through the generator's own reader and writer.
TEST_F(LevelGenFilesTest, ExistingLevelsKeepRealLinksOneHashGlyphAndTheirChests) {
    const std::string text =
        "QLEVNW01\n"
        "LINK next.orlum 0 10 1.5 2,5 playerx 30,5\n"
        "LINK we,st.orlum 1 2 3 4\n"
        "LINK short.orlum 1 2\n"  // too few fields: dropped
        "CHEST 4 5 greenrupee -1\n"
        "SIGN 3 4\n##\nSIGNEND\n"
        "NPC - 20.99995 3\nx\nNPCEND\n";
    const std::string older = "OR-V1.01" + TwelveBitBoard(5) + "next.orlum 1.5 2 1.5 1 playerx playery\n#\n" +
                              "\xFF\xFF\xFF\n" + "#\n" + "#\n" + Glyphs({3, 4, 86}) + "\n";
    WriteBytes(Folder / "out/w_a-1.orlum", text);
    WriteBytes(Folder / "out/w_b-1.orlum", older);
    WriteBytes(Folder / "map.png", TMap(128, 64).Png());
    const TGenerateResult r = GenerateWorld((Folder / "map.png").string(), Out(), "w_");
    ASSERT_TRUE(r.Ok) << r.Reason;

    EXPECT_EQ(AfterBoard(ReadBytes(Folder / "out/w_a-1.orlum")),
              "next.orlum 0 10 1.5 2.5 playerx 30.5\nwe,st.orlum 1 2 3 4 playerx playery\n#\n\xFF\xFF\xFF\n" +
                  Glyphs({20, 3}) + "#x\xA7\n#\n" + Glyphs({4, 5, 0, -1}) + "\n#\n" + Glyphs({3, 4, 86}) + "\n");
    EXPECT_EQ(AfterBoard(ReadBytes(Folder / "out/w_b-1.orlum")),
              "next.orlum 1.5 2 1.5 1 playerx playery\n#\n\xFF\xFF\xFF\n#\n#\n" + Glyphs({3, 4, 86}) + "\n");
    EXPECT_EQ(r.Report, std::vector<std::string>{"w_a-1.orlum: NPC 1: position (20.99995, 3) written as (20, 3)."});
}

TEST(LevelGenFiles, SignCode) {
    const struct {
        std::string Text, Code, ReadBack;
    } cases[] = {
        {"##", Glyphs({86}), "##"},
        {"Hi #A", Glyphs({7, 34, 89, 91}), "Hi #A"},
        {"#h#4#.", Glyphs({74, 75, 87, 88, 67}), "#h#4#."},
        {"a#qb", Glyphs({26, 27}), "ab"},             // "#" before no key drops both
        {"ab#", Glyphs({26, 27}), "ab"},              // a final "#" is dropped
        {"50%\tof", Glyphs({57, 52, 40, 31}), "50of"},  // what the font lacks is dropped
        {"end \r\n \n", Glyphs({30, 39, 29}), "end"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LevelGen::EncodeSignText(c.Text), c.Code) << c.Text;
        EXPECT_EQ(LevelGen::DecodeSignText(c.Code), c.ReadBack) << c.Text;
    }
    // Picture glyphs that begin no key, and bytes of no glyph, give nothing; a two-glyph key's second
    // glyph is only taken when it is there.
    EXPECT_EQ(LevelGen::DecodeSignText(Glyphs({75, 0, 88}) + "\x1F\x81"), "A");
    EXPECT_EQ(LevelGen::DecodeSignText(Glyphs({74, 0})), "#hA");
}

TEST(LevelGenFiles, LinkLines) {
    const struct {
        std::vector<std::string> Words;
        bool Ok;
        std::string Line;
    } cases[] = {
        {{"a.orlum", "0", "10", "1.5", "2,5", "playerx", "30,5"}, true, "a.orlum 0 10 1.5 2.5 playerx 30.5"},
        {{"b,c.orlum", "x", "1e2", "0.00001", "0.1"}, true, "b,c.orlum 0 100 0 0.1 playerx playery"},
        {{"d.orlum", "1", "2", "3", "4", "-1", "-1"}, true, "d.orlum 1 2 3 4 playerx playery"},
        {{"e.orlum", "0.333333333333333333", "-7", "1", "1", "5"}, true, "e.orlum 0.333333333333333 -7 1 1 5 playery"},
        {{"f.orlum", "1", "2", "3"}, false, ""},
    };
    for (const auto& c : cases) {
        LevelGen::TEditorLink link;
        ASSERT_EQ(link.ParseFields(c.Words), c.Ok) << c.Words[0];
        if (!c.Ok) continue;
        EXPECT_EQ(link.FormatLine(), c.Line);
        // What is written reads back as the same line.
        LevelGen::TEditorLink back;
        ASSERT_TRUE(back.ParseFields(SplitWords(c.Line)));
        EXPECT_EQ(back.FormatLine(), c.Line);
    }
}

}  // namespace
