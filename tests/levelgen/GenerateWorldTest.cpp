// A run of the level generator on disk: names, links, the grid file, existing levels, refusals and the
// all-or-nothing write.
#include <sys/resource.h>

#include <csignal>

#include "FileOverride.h"
#include "LevelGenTestSupport.h"
#include "UBoardCodec.h"
#include "UGenerateWorld.h"
#include "ULevelFiles.h"
#include "USignCodec.h"
#include "WorldChecker.h"

using namespace levelgen_test;
namespace fs = std::filesystem;

namespace {

// Fixture for runs on real files: a test writes its map as a PNG into the scratch folder, passes
// the path to GenerateWorld and reads the results back as bytes.
class GenerateWorldTest : public TScratchFolder {
protected:
    // Writes to the same map.png unless told otherwise, so a second call in one test replaces the
    // earlier image.
    std::string Image(const TMap& map, const std::string& name = "map.png") {
        const fs::path p = Folder / name;
        WriteBytes(p, map.Png());
        return p.string();
    }
};

// Builds a string from byte values one at a time, so it can hold 0x00, where a string literal
// converted to std::string would stop, and values above 0x7F without a narrowing error.
std::string Bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values) s += char(v);
    return s;
}

// The image is 128 x 64 pixels at one pixel per tile, which gives two levels side by side that
// link to each other.
TEST_F(GenerateWorldTest, TwoLevelsOfOpenGroundAreByteExact) {
    const TGenerateResult r = GenerateWorld(Image(TMap(128, 64)), Out(), "myworld_");
    ASSERT_TRUE(r.Ok) << r.Reason;
    // The levels come first and the grid file last; later tests rely on that order when they index
    // Files.
    EXPECT_EQ(r.Files, (std::vector<std::string>{Out() + "myworld_a-1.orlum", Out() + "myworld_b-1.orlum",
                                                 Out() + "bigmap.txt"}));
    EXPECT_TRUE(r.Report.empty());
    const std::string a = ReadBytes(Folder / "out/myworld_a-1.orlum");
    const std::string b = ReadBytes(Folder / "out/myworld_b-1.orlum");
    // 8 bytes of header, 208 of board, a 38-byte link line and 10 bytes that close the sections:
    // 264.
    ASSERT_EQ(a.size(), 264u);
    EXPECT_EQ(a.substr(0, 8), "OR-V1.03");
    // The board is a stream of 13-bit codes, lowest bits first. 0x1040 is the run flag 0x1000 with
    // a length of 64, and the next code, 0x7FF, is the tile to repeat. These eight bytes hold that
    // pair twice. 64 such runs fill 4096 tiles in 64 * 26 bits, or 208 bytes, so the links start
    // at byte 216.
    EXPECT_EQ(a.substr(8, 8), Bytes({0x40, 0xF0, 0xFF, 0x00, 0xC1, 0xFF, 0x03, 0x04}));
    // With no NPCs, chests or signs, the rest is bare end marks: "#" for the links, three 0xFF
    // bytes for the baddies, then "#" for the NPCs and "#" for the chests. Signs have no end mark.
    const std::string tail = "#\n" + Bytes({0xFF, 0xFF, 0xFF, 0x0A}) + "#\n#\n";
    // The right edge is a strip at x 63, 1 wide and 64 high, that leads to x 0 of the next level
    // and keeps the player's y. The way back below starts at x 0 and arrives at x 61.
    EXPECT_EQ(a.substr(216), "myworld_b-1.orlum 63 0 1 64 0 playery\n" + tail);
    EXPECT_EQ(b.substr(0, 216), a.substr(0, 216));
    EXPECT_EQ(b.substr(216), "myworld_a-1.orlum 0 0 1 64 61 playery\n" + tail);
    EXPECT_EQ(ReadBytes(Folder / "out/bigmap.txt"), "\"myworld_a-1.orlum\",\"myworld_b-1.orlum\"\r\n");
}

TEST_F(GenerateWorldTest, NamesLinksAndGridOfABigWorld) {
    // 640 x 700: ten columns and ten rows (the last 60 pixel rows make no level); row numbers get two digits.
    const TGenerateResult r = GenerateWorld(Image(TMap(640, 700)), Out("deep/er"), "Big_World-1.");
    ASSERT_TRUE(r.Ok) << r.Reason;
    // The prefix is lowered to small letters before it names anything, and the result reports the
    // form that was used.
    EXPECT_EQ(r.Prefix, "big_world-1.");
    // 10 x 10 levels and the grid file; index 99 is therefore the last level.
    ASSERT_EQ(r.Files.size(), 101u);
    EXPECT_EQ(fs::path(r.Files.front()).filename(), "big_world-1.a-01.orlum");
    EXPECT_EQ(fs::path(r.Files[99]).filename(), "big_world-1.j-10.orlum");
    // Column and row count from 0, so 1 and 0 become "b" and "1". The last argument is the number
    // of rows, which sets the digits: 3 rows need one, 12 need two.
    EXPECT_EQ(WorldLevelName("w_", 1, 0, 3), "w_b-1.orlum");
    EXPECT_EQ(WorldLevelName("w_", 1, 0, 12), "w_b-01.orlum");
    const std::string grid = ReadBytes(Folder / "deep/er/bigmap.txt");
    // Each grid row ends in CRLF, so cutting at the first one leaves the ten names of the top row.
    EXPECT_EQ(grid.substr(0, grid.find("\r\n")),
              "\"big_world-1.a-01.orlum\",\"big_world-1.b-01.orlum\",\"big_world-1.c-01.orlum\","
              "\"big_world-1.d-01.orlum\",\"big_world-1.e-01.orlum\",\"big_world-1.f-01.orlum\","
              "\"big_world-1.g-01.orlum\",\"big_world-1.h-01.orlum\",\"big_world-1.i-01.orlum\","
              "\"big_world-1.j-01.orlum\"");
    // A level inside the grid links to its four neighbours: left, right, up, down.
    TLevelFileContents c;
    ReadBinaryLevel(ReadBytes(Folder / "deep/er/big_world-1.c-02.orlum"), c);
    ASSERT_EQ(c.Links.size(), 4u);
    EXPECT_EQ(c.Links[0].FormatLine(), "big_world-1.b-02.orlum 0 0 1 64 61 playery");
    EXPECT_EQ(c.Links[1].FormatLine(), "big_world-1.d-02.orlum 63 0 1 64 0 playery");
    EXPECT_EQ(c.Links[2].FormatLine(), "big_world-1.c-01.orlum 0 0 64 1 playerx 61");
    EXPECT_EQ(c.Links[3].FormatLine(), "big_world-1.c-03.orlum 0 63 64 1 playerx 0");
    const auto [status, output] = CheckWorld((Folder / "deep/er").string());
    EXPECT_EQ(status, 0) << output;
    // The checker finds a missing link and a level that the grid does not list.
    TLevelFileContents lonely;
    std::string bytes;
    TLevelWriteReport report;
    WriteBinaryLevel(lonely, bytes, report);
    WriteBytes(Folder / "deep/er/big_world-1.c-02.orlum", bytes);
    WriteBytes(Folder / "deep/er/big_world-1.k-01.orlum", bytes);
    const auto [broken, problems] = CheckWorld((Folder / "deep/er").string());
    EXPECT_EQ(broken, 1) << problems;
    EXPECT_NE(problems.find("big_world-1.c-02.orlum has no link to its neighbour big_world-1.b-02.orlum"), std::string::npos) << problems;
    EXPECT_NE(problems.find("big_world-1.k-01.orlum"), std::string::npos) << problems;
}

// A binary level of the newest kind, as a designer saved it, with everything after its board.
std::string DesignerLevel(TLevelFileContents& c) {
    c.Board.Fill(7);
    TEditorLink custom;
    custom.LevelName = "house.orlum";
    custom.X = 30, custom.Y = 10, custom.Width = 2, custom.Height = 1;
    custom.NewX = "20", custom.NewY = "25";
    c.Links.push_back(custom);
    // 0xA7 stands for a line end inside a script, since a real newline would not fit the level's
    // line-based sections.
    c.NPCs.push_back({12, 13, "guard.png", "if (playerenters) {\xA7  say 1;\xA7}\xA7"});
    TEditorChest chest;
    // SignIndex 0 points to the sign that is appended by hand below.
    chest.X = 20, chest.Y = 21, chest.Item = 3, chest.SignIndex = 0;
    c.Chests.push_back(chest);
    std::string out;
    TLevelWriteReport report;
    WriteBinaryLevel(c, out, report);
    // A sign whose text ends in a lone "#" glyph (86): the game's sign codec would not carry it through.
    out += Bytes({32 + 5, 32 + 6}) + EncodeSignText("Hello") + Bytes({86 + 32}) + "\n";
    return out;
}

TEST_F(GenerateWorldTest, AnExistingLevelKeepsEveryByteAfterItsBoard) {
    TMap map(128, 64);
    map.Set(10, 20, 4);  // one water tile in the designer's level
    TLevelFileContents c;
    const std::string before = DesignerLevel(c);
    WriteBytes(Folder / "out/w_a-1.orlum", before);
    // Only the header differs, so the body of this older level also holds 13-bit codes and can be
    // compared with the same original bytes.
    const std::string oldV102 = "OR-V1.02" + before.substr(8);
    WriteBytes(Folder / "out/w_b-1.orlum", oldV102);
    const TGenerateResult r = GenerateWorld(Image(map), Out(), "w_");
    ASSERT_TRUE(r.Ok) << r.Reason;
    for (const char* name : {"w_a-1.orlum", "w_b-1.orlum"}) {
        const std::string after = ReadBytes(Folder / "out" / name);
        // Decoding starts behind the 8-byte header and moves each position to the end of its
        // board. The two ends may differ, because the stamped tile breaks up a run and makes the
        // new board longer.
        size_t oldEnd = 8, newEnd = 8;
        TBoard oldBoard, newBoard;
        ASSERT_TRUE(DecodeBoard(before, oldEnd, oldBoard, 13));
        ASSERT_TRUE(DecodeBoard(after, newEnd, newBoard, 13));
        EXPECT_EQ(after.substr(0, 8), "OR-V1.03") << name;
        // No edge links are added, and links, baddies, NPCs, chests and signs are the very same bytes.
        EXPECT_EQ(after.substr(newEnd), before.substr(oldEnd)) << name;
        // The board is the designer's, stamped.
        TBoard expected = oldBoard;
        // Tile (10, 20) has index 10 + 20 * 64 = 1290 and becomes 16 for water. Open ground leaves
        // the designer's tile 7 alone, so the second level's board stays as it was.
        if (std::string(name) == "w_a-1.orlum") expected.Tiles[10 + 20 * 64] = 16;
        EXPECT_EQ(newBoard, expected) << name;
    }
}

TEST_F(GenerateWorldTest, ATextLevelIsConvertedAndKeepsItsChests) {
    TLevelFileContents c;
    c.Board.Fill(5);
    TEditorChest chest;
    chest.X = 4, chest.Y = 5, chest.Item = 2, chest.SignIndex = -1;
    c.Chests.push_back(chest);
    c.Signs.push_back({3, 3, "A sign"});
    std::string text;
    TLevelWriteReport report;
    WriteTextLevel(c, text, report);
    WriteBytes(Folder / "out/w_a-1.orlum", text);
    const TGenerateResult r = GenerateWorld(Image(TMap(64, 64)), Out(), "w_");
    ASSERT_TRUE(r.Ok) << r.Reason;
    const std::string after = ReadBytes(Folder / "out/w_a-1.orlum");
    EXPECT_EQ(after.substr(0, 8), "OR-V1.03");
    TLevelFileContents read;
    ReadBinaryLevel(after, read);
    ASSERT_EQ(read.Chests.size(), 1u);
    EXPECT_EQ(read.Chests[0], chest);
    EXPECT_TRUE(read.Links.empty());
    // The fill of 5 survives because the map is all open ground.
    EXPECT_EQ(read.Board.Tiles[100], 5);
}

TEST_F(GenerateWorldTest, RefusalsLeaveTheFolderUntouched) {
    struct Case {
        const char* name;
        // Runs inside the loop, after the output folder has been emptied, so a case can place its
        // own obstacles there.
        std::function<std::string()> arrange;  // makes the case; returns the image path
        std::string prefix = "w_";
        bool withoutOverride = false;  // run without root's override of file permissions
        rlim_t sizeLimit = 0;          // largest file the run may write (0: no limit)
    };
    auto plain = [&] { return Image(TMap(128, 64)); };
    // Cases that name no prefix use the valid "w_", so that only the arranged condition can cause
    // the refusal. 27 columns are one more than the letters a to z can name.
    const Case cases[] = {
        {"empty image", [&] { WriteBytes(Folder / "map.png", ""); return (Folder / "map.png").string(); }},
        {"undecodable image", [&] { WriteBytes(Folder / "map.png", "\x89PNG not really"); return (Folder / "map.png").string(); }},
        {"missing image", [&] { return (Folder / "nothing.png").string(); }},
        {"smaller than a level", [&] { return Image(TMap(63, 200)); }},
        {"27 columns", [&] { return Image(TMap(27 * 64, 64)); }},
        {"bad prefix", plain, "my world"},
        {"path in prefix", plain, "../w_"},
        {"name taken by a folder", [&] { fs::create_directories(Folder / "out/w_b-1.orlum"); return plain(); }},
        {"grid taken by a link", [&] { fs::create_symlink("/etc/passwd", Folder / "out/bigmap.txt"); return plain(); }},
        {"image under a generated name", [&] { WriteBytes(Folder / "out/bigmap.txt", TMap(128, 64).Png()); return (Folder / "out/bigmap.txt").string(); }},
        {"unknown magic", [&] { WriteBytes(Folder / "out/w_b-1.orlum", "NOTALEVEL..."); return plain(); }},
        {"board ends early", [&] { WriteBytes(Folder / "out/w_a-1.orlum", "OR-V1.03" + std::string(100, '\x11')); return plain(); }},
        {"bad text board", [&] { WriteBytes(Folder / "out/w_a-1.orlum", "QLEVNW01\nBOARD x 0 64 0 AA\n"); return plain(); }},
        {"unwritable folder", [&] { fs::permissions(Folder / "out", fs::perms::owner_read | fs::perms::owner_exec); return plain(); },
         "w_", true},
        // The first level's temporary is written, the second's is too big: the first must go again.
        {"a write fails halfway", [&] {
             // The filler is kept as bytes after the board, far above the limit of 100000, while
             // the new first level needs only 258 bytes.
             WriteBytes(Folder / "out/w_b-1.orlum", "OR-V1.03" + std::string(208, '\0') + std::string(300000, 'x'));
             return plain();
         }, "w_", false, 100000},
    };
    // Writing past RLIMIT_FSIZE raises SIGXFSZ, which by default ends the process. When it is
    // ignored, the write fails with an error that the generator can report.
    std::signal(SIGXFSZ, SIG_IGN);
    for (const Case& c : cases) {
        fs::remove_all(Folder / "out");
        fs::create_directories(Folder / "out");
        WriteBytes(Folder / "out/keep.txt", "mine");
        const std::string image = c.arrange();
        const std::string imageBytes = fs::exists(image) ? ReadBytes(image) : std::string("<none>");
        // Taken after arrange, so the obstacles and the image count as content that must survive,
        // and a leftover temporary shows up as a difference.
        const auto before = FolderContents(Folder);
        TGenerateResult r;
        rlimit old{};
        getrlimit(RLIMIT_FSIZE, &old);
        if (c.sizeLimit) {
            rlimit limited = old;
            // Only the soft limit is lowered; the hard limit stays, so the old value can be
            // restored without privileges.
            limited.rlim_cur = c.sizeLimit;
            setrlimit(RLIMIT_FSIZE, &limited);
        }
        auto run = [&] { r = GenerateWorld(image, Out(), c.prefix); };
        // ASSERT_TRUE expands to a complete if/else of its own, so the else below belongs to this
        // if.
        if (c.withoutOverride) ASSERT_TRUE(RunWithoutFileOverride(run)) << c.name;
        else run();
        // Restored before the checks, so that the limit covers nothing but the run.
        setrlimit(RLIMIT_FSIZE, &old);
        EXPECT_FALSE(r.Ok) << c.name;
        EXPECT_FALSE(r.Reason.empty()) << c.name;
        EXPECT_TRUE(r.Files.empty()) << c.name;
        EXPECT_EQ(FolderContents(Folder), before) << c.name << ": " << r.Reason;
        EXPECT_EQ(fs::exists(image) ? ReadBytes(image) : std::string("<none>"), imageBytes) << c.name;
        // Gives the owner write access again after the unwritable case; without it, remove_all
        // could not delete keep.txt in the next round.
        fs::permissions(Folder / "out", fs::perms::owner_all, fs::perm_options::add);
    }
}

// The shapes put different terrain into the levels, and the path crosses all three columns of the
// lower row.
TEST_F(GenerateWorldTest, TheSameImageAlwaysGivesTheSameWorld) {
    TMap map(192, 128);
    map.Fill(10, 10, 40, 40, 2);  // a lake
    map.Fill(70, 20, 50, 30, 3);  // a plateau
    map.Fill(130, 70, 40, 40, 1);  // a grove
    map.Fill(0, 100, 190, 2, 5);   // a path
    const std::string image = Image(map);
    ASSERT_TRUE(GenerateWorld(image, Out("one"), "w_").Ok);
    ASSERT_TRUE(GenerateWorld(image, Out("two"), "w_").Ok);
    const auto first = FolderContents(Folder / "one");
    // Three columns by two rows make six levels, plus bigmap.txt.
    EXPECT_EQ(first.size(), 7u);
    EXPECT_EQ(FolderContents(Folder / "two"), first);
    // A second run over its own output reads every level back and changes no byte.
    ASSERT_TRUE(GenerateWorld(image, Out("one"), "w_").Ok);
    EXPECT_EQ(FolderContents(Folder / "one"), first);
}

}  // namespace
