/*
 * Tests that editor levels survive being written and read back in two formats: a binary one with a
 * version mark in its first eight bytes and a text one headed QLEVNW01. Random levels go through a
 * save, a load and a field-by-field comparison, while the other tests feed hand-made bytes or
 * lines to the readers and check exact output of the writers. A save returns a report, and much of
 * the checking is that values a format cannot hold are changed to ones it can and show up there.
 * Recording fakes stand in for the script engine that makes the NPC entries.
 */
#include <gtest/gtest.h>

#include "UBoardCodec.h"
#include "RecordingFakes.h"
#include "ULevelFiles.h"
#include "USignCodec.h"

#include <random>

namespace {

// Spells a tile as two digits of the 64-letter alphabet, high digit first: 1 gives "AB", 64 gives
// "BA" and 4095 gives "//". The argument must be within 0 to 4095, since a larger one would index
// past the alphabet.
std::string B64(int t) {
    static const char* a = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    return std::string{a[t / 64], a[t % 64]};
}

// Goes through at(), so a missing NPC throws and fails the test instead of reading past the list.
TNPCRecord NPCOf(const TEditorLevel& level, size_t i) { return level.NPCs.at(i)->Record(); }

// A level whose every value both formats can hold; `wholeNPCs` keeps NPC positions on whole tiles
// inside the board (what the binary format keeps).
TEditorLevel RandomLevel(uint32_t seed, bool wholeNPCs) {
    // The standard fixes the output of mt19937 for a given seed, so a seed named in a failure
    // trace rebuilds the same level.
    std::mt19937 gen(seed);
    // Both bounds are included. A negative lo works because the unsigned sum wraps and the cast
    // brings it back: for pick(-1, 8), a draw of 13 gives 13 % 10 = 3 and then 2. Each call takes
    // one number from the generator.
    auto pick = [&](int lo, int hi) { return static_cast<int>(lo + gen() % static_cast<unsigned>(hi - lo + 1)); };
    // The table has 38 characters, hence the index up to 37. It holds no blank, slash or '#',
    // which the link and image names made here could not carry through both formats.
    auto word = [&](int n) {
        std::string s;
        for (int i = 0; i < n; ++i) s += "abcdefghijklmnopqrstuvwxyz0123456789_-"[pick(0, 37)];
        return s;
    };
    TEditorLevel level(0);
    // About a third of the tiles span the full 12-bit range and the rest stay within 0 to 3, so
    // equal neighbours are common and the board coding meets both repeats and scattered values.
    for (auto& t : level.Board.Tiles) t = static_cast<uint16_t>(gen() % 3 == 0 ? pick(0, 4095) : pick(0, 3));
    // The count is drawn once, in the loop's initialiser; a draw in the condition would change the
    // bound on each pass. Zero is possible, so empty lists get tested too.
    for (int i = 0, n = pick(0, 5); i < n; ++i) {
        auto link = std::make_unique<TEditorLink>();
        link->LevelName = word(pick(1, 12)) + ".orlum";
        link->X = pick(0, 63);
        link->Y = pick(0, 63);
        link->Width = pick(1, 64);
        link->Height = pick(1, 64);
        link->NewX = gen() % 2 ? "playerx" : "30.5";
        link->NewY = gen() % 2 ? "playery" : std::to_string(pick(0, 63));
        level.Links.push_back(std::move(link));
    }
    // Has no '#', so that character enters a sign only as part of "#A". It also lacks the letters
    // of SIGNEND, so no random line can close the sign block early.
    const std::string signChars = "ABCxyz019 !?-.,>()\"':/~&<;";
    for (int i = 0, n = pick(0, 5); i < n; ++i) {
        std::string text;
        for (int k = 0, m = pick(1, 40); k < m; ++k) {
            int r = pick(0, 30);
            if (r == 0)
                text += "#A";
            else if (r == 1)
                text += "\n";
            else
                text += signChars[pick(0, static_cast<int>(signChars.size()) - 1)];
        }
        // Keeps the text from ending in blanks or line feeds, which the text writer drops, as
        // TextLayout shows; such a sign would not compare equal after reading.
        text += "end";
        auto sign = std::make_unique<TEditorSign>();
        // Drawn into named variables because the order in which function arguments are evaluated
        // is unspecified: two draws inside the Setup call could swap x and y under another
        // compiler.
        const int x = pick(0, 62), y = pick(0, 62);
        sign->Setup(x, y, text);
        level.Signs.push_back(std::move(sign));
    }
    for (int i = 0, n = pick(0, 5); i < n; ++i) {
        auto chest = std::make_unique<TEditorChest>();
        chest->X = pick(0, 62);
        chest->Y = pick(0, 62);
        chest->Item = pick(0, 24);
        chest->SignIndex = pick(-1, 8);
        level.Chests.push_back(std::move(chest));
    }
    for (int i = 0, n = pick(0, 5); i < n; ++i) {
        auto baddy = std::make_unique<TEditorBaddy>();
        int type = pick(0, 9);
        // Types 4 to 6 get empty verses because the binary format does not keep theirs.
        // BinaryEdgeValues shows the loss with type 5.
        bool verses = type < 4 || type > 6;
        const int x = pick(0, 63), y = pick(0, 63);
        baddy->Setup(x, y, type, verses ? "Halt " + word(5) : "", verses ? "Ouch" : "",
                     verses ? "Got you\\ again" : "");
        level.Baddies.push_back(std::move(baddy));
    }
    for (int i = 0, n = pick(0, 5); i < n; ++i) {
        TNPCRecord npc;
        // Sixteenths are exact in a double and, up to 62.5, need no more than the seven digits the
        // text format writes. The tenths used for y are not exact, but their short decimal form
        // reads back as the same double. That is why the comparison can ask for equality.
        npc.X = wholeNPCs ? pick(0, 63) : pick(-1000, 1000) / 16.0;
        npc.Y = wholeNPCs ? pick(0, 63) : pick(0, 640) / 10.0;
        npc.Image = gen() % 3 ? word(6) + ".gif" : "";
        // The script ends with the \xA7 line mark because the text reader puts one after each
        // script line; without it the script would come back one character longer.
        npc.Script = "// " + word(4) + "\xA7if (playerenters) {\xA7  message #A hi;\xA7}\xA7";
        level.NPCs.push_back(std::make_unique<TPlainNPC>(npc));
    }
    return level;
}

// The size assertions guard the indexing that follows. A failed one returns from this helper but
// not from the calling test, which goes on. A tolerance of 0 makes EXPECT_NEAR demand equal
// positions.
void ExpectSameLevel(const TEditorLevel& a, const TEditorLevel& b, bool baddies, double npcTolerance) {
    EXPECT_EQ(a.Board, b.Board);
    ASSERT_EQ(a.Links.size(), b.Links.size());
    for (size_t i = 0; i < a.Links.size(); ++i) EXPECT_EQ(*a.Links[i], *b.Links[i]);
    ASSERT_EQ(a.Signs.size(), b.Signs.size());
    for (size_t i = 0; i < a.Signs.size(); ++i) EXPECT_EQ(*a.Signs[i], *b.Signs[i]);
    ASSERT_EQ(a.Chests.size(), b.Chests.size());
    for (size_t i = 0; i < a.Chests.size(); ++i) EXPECT_EQ(*a.Chests[i], *b.Chests[i]);
    if (baddies) {
        ASSERT_EQ(a.Baddies.size(), b.Baddies.size());
        for (size_t i = 0; i < a.Baddies.size(); ++i) EXPECT_EQ(*a.Baddies[i], *b.Baddies[i]);
    }
    ASSERT_EQ(a.NPCs.size(), b.NPCs.size());
    for (size_t i = 0; i < a.NPCs.size(); ++i) {
        TNPCRecord x = NPCOf(a, i), y = NPCOf(b, i);
        EXPECT_NEAR(x.X, y.X, npcTolerance);
        EXPECT_NEAR(x.Y, y.Y, npcTolerance);
        EXPECT_EQ(x.Image, y.Image);
        EXPECT_EQ(x.Script, y.Script);
    }
}

}  // namespace

// The two levels of one seed differ in their NPC positions alone, before the baddies are cleared,
// because both branches of wholeNPCs take the same number of draws.
TEST(LevelFiles, RoundTripsThroughBothFormats) {
    for (uint32_t seed = 1; seed <= 30; ++seed) {
        SCOPED_TRACE(seed);
        TEditorLevel binary = RandomLevel(seed, true);
        std::string bytes;
        EXPECT_TRUE(binary.SaveBinary(bytes).Faithful());
        EXPECT_EQ(bytes.substr(0, 8), "OR-V1.03");
        TEditorLevel readBinary(0);
        readBinary.LoadFromStream(bytes);
        ExpectSameLevel(binary, readBinary, true, 0);

        TEditorLevel text = RandomLevel(seed, false);
        // The text format drops baddies and reports that, so leaving them in would make the save
        // unfaithful.
        text.Baddies.clear();
        // The name is what steers SaveToStream to the text format here, and the upper-case
        // extension has to count as well.
        text.FileName = "/some/Folder/Level.NW";
        std::string nw;
        EXPECT_TRUE(text.SaveToStream(nw).Faithful());
        EXPECT_EQ(nw.substr(0, 9), "QLEVNW01\n");
        // Starts from a board full of tile 5, so a tile the writer left out would show as 5 after
        // loading instead of passing as a default 0.
        TEditorLevel readText(5);
        EXPECT_TRUE(readText.LoadFromStream(nw).Ok);
        ExpectSameLevel(text, readText, false, 0);
    }
}

TEST(LevelFiles, TextLayout) {
    TEditorLevel level(0);
    level.Board.SetTile(0, 4095);
    auto link = std::make_unique<TEditorLink>();
    link->ParseLine("next.orlum 63 0 1 64 0 playery");
    level.Links.push_back(std::move(link));
    auto sign = std::make_unique<TEditorSign>();
    // The blank line inside the text must stay, while the blanks and line feeds at its end must
    // go.
    sign->Setup(2, 3, "Hello\n\nthere  \n\n");
    level.Signs.push_back(std::move(sign));
    // The literal is split because a hex escape swallows following hex digits, and 'b' is one. The
    // expected output shows the rest: an empty image becomes "-", 1/3 is cut to seven digits, \xA7
    // becomes a line feed, and the blanks after "a" stay.
    TNPCRecord npc{30.5, 1.0 / 3, "", "a  \xA7" "b"};
    level.NPCs.push_back(std::make_unique<TPlainNPC>(npc));
    std::string out;
    level.SaveNW(out);
    // Tile 0 is 4095, written "//"; the other 63 tiles of the row are 0 and take two 'A's each,
    // which makes 126.
    std::string row0 = "BOARD 0 0 64 0 //" + std::string(126, 'A') + "\n";
    EXPECT_EQ(out.substr(0, 9 + row0.size()), "QLEVNW01\n" + row0);
    EXPECT_NE(out.find("\nLINK next.orlum 63 0 1 64 0 playery\nSIGN 2 3\nHello\n\nthere\nSIGNEND\n"), std::string::npos);
    EXPECT_TRUE(out.ends_with("NPC - 30.5 0.3333333\na  \nb\nNPCEND\n")) << out.substr(out.size() - 60);
}

TEST(LevelFiles, TextReaderCases) {
    // Fills the board with 9 before reading, so a tile that still holds 9 afterwards was not
    // touched by a BOARD line.
    auto load = [](const std::string& body, int fill = 9) {
        auto level = std::make_unique<TEditorLevel>(fill);
        TLevelReadResult r = level->LoadNW("QLEVNW01\n" + body);
        return std::make_pair(std::move(level), r);
    };
    {
        auto [level, r] = load("");
        EXPECT_TRUE(r.Ok);
        EXPECT_EQ(level->Board.GetTile(100), 9);
    }
    {
        std::string tiles = B64(0) + B64(1) + B64(2) + B64(3);
        // The numbers are x, y, width and layer. The first row fits (10 + 4 = 14). The second
        // would reach 66. The third needs 6 characters for 3 tiles and has 4, so none of it is
        // used. The fourth stops inside its second pair, "A*", after setting one tile. In the
        // last, 1 + 2147483647 does not fit an int, so a bounds check that adds the two would
        // overflow.
        auto [level, r] = load("BOARD 10 5 4 0 " + tiles + "\nBOARD 62 6 4 0 " + tiles + "\nBOARD 0 7 3 0 " +
                               tiles.substr(0, 4) + "\nBOARD 0 8 4 0 AAA*AAAA\nBOARD 1 9 2147483647 0 AAAA\n");
        EXPECT_EQ(level->Board.GetTile(10 + 5 * 64), 0);
        EXPECT_EQ(level->Board.GetTile(13 + 5 * 64), 3);
        EXPECT_EQ(level->Board.GetTile(14 + 5 * 64), 9);
        EXPECT_EQ(level->Board.GetTile(62 + 6 * 64), 9);  // x + width > 64
        EXPECT_EQ(level->Board.GetTile(0 + 7 * 64), 9);   // too few characters
        EXPECT_EQ(level->Board.GetTile(0 + 8 * 64), 0);   // before the foreign character
        EXPECT_EQ(level->Board.GetTile(1 + 8 * 64), 9);
        EXPECT_EQ(level->Board.GetTile(1 + 9 * 64), 9);  // a width beyond every board
    }
    {
        // Blanks around SIGNEND do not stop it from closing the block, but a lower-case "signend"
        // is ordinary text. "SIGN 5" lacks its y, so it makes no sign.
        auto [level, r] = load("SIGN 1 2\nfirst\n\nlast\n\n\n  SIGNEND \nSIGN 3 4\nsignend\nSIGNEND\nSIGN 5\nx\nSIGNEND\n");
        ASSERT_EQ(level->Signs.size(), 2u);
        EXPECT_EQ(level->Signs[0]->Text, "first\n\nlast");
        EXPECT_EQ(level->Signs[1]->Text, "signend");
    }
    {
        // A y that is not a number reads as 0 here, unlike the numbers of a BOARD line, where that
        // ends the reading. The second NPC is dropped because its block is not closed before the
        // text ends.
        auto [level, r] = load("NPC pic.gif 1.5 x\nscript\nNPCEND\nNPC - 3 4\nopen\n");
        ASSERT_EQ(level->NPCs.size(), 1u);
        EXPECT_EQ(NPCOf(*level, 0), (TNPCRecord{1.5, 0, "pic.gif", "script\xA7"}));
    }
    {
        // A link needs its name and four numbers, though the arrival fields may be missing, and a
        // chest needs its sign index; the shorter lines are skipped. The LINK line inside the
        // baddy block belongs to that block and must not become a link.
        auto [level, r] = load("LINK a.orlum 1 2\nLINK b.orlum 1 2 3 4\nCHEST 1 2 bow\nCHEST 1 2 bow -1\n"
                               "BADDY 1 2 3\nLINK evil.orlum 1 1 1 1\nBADDYEND\n");
        ASSERT_EQ(level->Links.size(), 1u);
        EXPECT_EQ(level->Links[0]->LevelName, "b.orlum");
        ASSERT_EQ(level->Chests.size(), 1u);
        EXPECT_EQ(level->Chests[0]->SignIndex, -1);
    }
    {
        // A board line whose numbers do not convert ends the reading; earlier entries stay.
        auto [level, r] = load("LINK a.orlum 1 2 3 4\nBOARD x 0 64 0 AAAA\nLINK b.orlum 1 2 3 4\n");
        EXPECT_FALSE(r.Ok);
        EXPECT_FALSE(r.Error.empty());
        EXPECT_EQ(level->Links.size(), 1u);
    }
}

TEST(LevelFiles, BinaryVersionsAndSections) {
    TBoard board;
    board.Fill(1);
    std::string board12;
    {
        // A 12-bit board of tile 1: 64 runs of 64.
        std::vector<unsigned> codes;
        for (int k = 0; k < 64; ++k) codes.insert(codes.end(), {0x840, 1});
        uint64_t buffer = 0;
        int have = 0;
        for (unsigned c : codes) {
            // Packs the 12-bit codes low bits first. The pair 0x840, 1 comes out as the bytes 40
            // 18 00: 0x40 leaves at once, the remaining 8 joins 1 << 4 to make 0x18, and a zero
            // byte follows. The 128 codes fill exactly 192 bytes, so no bits are left in the
            // buffer at the end.
            buffer |= static_cast<uint64_t>(c) << have;
            have += 12;
            while (have >= 8) {
                board12 += static_cast<char>(buffer & 0xFF);
                buffer >>= 8;
                have -= 8;
            }
        }
    }
    std::string board13;
    EncodeBoard(board13, board);
    const std::string links = "a.orlum 1 2 3 4 playerx playery\n#\n";
    // Baddy positions and type are plain bytes, here 5, 6 and 1, and the list ends with three FF
    // bytes. The literal is split so that 'a' is not read as part of the hex escape.
    const std::string baddies = std::string("\x05\x06\x01" "a\\b\\c\n", 9) + "\xFF\xFF\xFF\n";
    const std::string npcs = std::string("\x25\x26pic.gif#s1\n#\n");
    // NPC, chest and sign numbers are stored with 32 added: 0x21 is 1, 0x22 is 2, 0x2A is 10 and
    // 0x1F is -1. The NPC bytes 0x25 and 0x26 above give 5 and 6 in the same way.
    const std::string chests = std::string("\x21\x22\x2A\x1F\n#\n");
    const std::string signs = "\x22\x23" + EncodeSignText("Hi") + "\n";
    struct Case {
        std::string magic;
        std::string body;
        // Expected entry counts, not section bytes like the local strings of the same names.
        size_t npcs, chests;
    };
    // The sections follow one another without names, so the reader must know from the magic which
    // ones exist. The two V3 magics have neither NPCs nor chests and OR-V1.00 has no chests;
    // expecting a missing section would make the reader take the next one for it. The signs come
    // last and have no end mark.
    const Case cases[] = {
        {"OR-V1.03", board13 + links + baddies + npcs + chests + signs, 1, 1},
        {"OR-V1.02", board13 + links + baddies + npcs + chests + signs, 1, 1},
        {"OR-V1.01", board12 + links + baddies + npcs + chests + signs, 1, 1},
        {"OR-V1.00", board12 + links + baddies + npcs + signs, 1, 0},
        {"V3-V1.04", board12 + links + baddies + signs, 0, 0},
        {"V3-V1.03", board12 + links + baddies + signs, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.magic);
        TEditorLevel level(0);
        level.LoadFromStream(c.magic + c.body);
        EXPECT_EQ(level.Board, board);
        ASSERT_EQ(level.Links.size(), 1u);
        ASSERT_EQ(level.Baddies.size(), 1u);
        EXPECT_EQ(*level.Baddies[0], (TEditorBaddy{5, 6, 1, "a", "b", "c"}));
        ASSERT_EQ(level.NPCs.size(), c.npcs);
        if (c.npcs) EXPECT_EQ(NPCOf(level, 0), (TNPCRecord{5, 6, "pic.gif", "s1"}));
        ASSERT_EQ(level.Chests.size(), c.chests);
        if (c.chests) {
            TEditorChest expected;
            expected.X = 1;
            expected.Y = 2;
            expected.Item = 10;
            expected.SignIndex = -1;
            EXPECT_EQ(*level.Chests[0], expected);
        }
        ASSERT_EQ(level.Signs.size(), 1u);
        EXPECT_EQ(*level.Signs[0], (TEditorSign{2, 3, "Hi"}));
    }
}

TEST(LevelFiles, BinaryEdgeValues) {
    TEditorLevel level(0);
    auto baddy = std::make_unique<TEditorBaddy>();
    // Position and type 10 are stored unshifted, so the entry starts with three line feed bytes. A
    // reader that split the section into lines before taking these bytes would lose the baddy.
    baddy->Setup(10, 10, 10, "v1", "v2", "v3");  // every byte a line feed
    level.Baddies.push_back(std::move(baddy));
    auto quiet = std::make_unique<TEditorBaddy>();
    quiet->Setup(1, 2, 5, "a", "b", "c");
    level.Baddies.push_back(std::move(quiet));
    level.NPCs.push_back(std::make_unique<TPlainNPC>(TNPCRecord{-3, 70, "x.gif", ""}));
    auto chest = std::make_unique<TEditorChest>();
    chest->SignIndex = -1;
    level.Chests.push_back(std::move(chest));
    auto sign = std::make_unique<TEditorSign>();
    sign->Setup(0, 0, "100%");
    level.Signs.push_back(std::move(sign));
    std::string out;
    TLevelWriteReport report = level.SaveBinary(out);
    // The quiet baddy's verses could not be kept, and say so; the NPC off the board keeps its place.
    EXPECT_EQ(report.Changes.size(), 1u);
    EXPECT_NE(out.find(std::string("\x1F\n#\n", 4)), std::string::npos);  // sign index -1 as byte 31

    TEditorLevel back(0);
    back.LoadFromStream(out);
    ASSERT_EQ(back.Baddies.size(), 2u);
    EXPECT_EQ(*back.Baddies[0], (TEditorBaddy{10, 10, 10, "v1", "v2", "v3"}));
    EXPECT_EQ(*back.Baddies[1], (TEditorBaddy{1, 2, 5, "", "", ""}));
    EXPECT_EQ(NPCOf(back, 0).X, 0);
    EXPECT_EQ(NPCOf(back, 0).Y, 63);
    EXPECT_EQ(back.Chests.at(0)->SignIndex, -1);
    EXPECT_EQ(back.Signs.at(0)->Text, "100%");

    // The NPC at x = -3 is stored as byte 29 (y 70 as 102); the editor reads it back within the board.
    size_t at = out.find("x.gif#");
    // Must hold before at - 2 is used, since the two position bytes sit directly before the image
    // name.
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(out.substr(at - 2, 2), std::string("\x1D\x66"));
}

// Positions off the board are stored as they are, as far as a byte holds them; the rest is drawn onto
// the board and reported.
TEST(LevelFiles, BinaryPositionsOffTheBoard) {
    struct Case {
        bool sign;         // a sign, else an NPC
        double x, y;       // the position in the level
        int fileX, fileY;  // what the file holds
    };
    // A byte holds value + 32, so -32 to 223 fit. Values outside go to the nearer edge of the
    // board, which is 63 for an NPC and 62 for a sign: 224 becomes 63 and 300 becomes 62. -22
    // would be byte 10, a line feed, and becomes 0 instead. Fractions go down, -2.5 to -3 and 0.5
    // to 0, yet 63.9999 counts as 64.
    const Case cases[] = {
        {false, -3, 70, -3, 70},   {false, -2.5, 0.5, -3, 0}, {false, -32, 223, -32, 223}, {false, -33, 224, 0, 63},
        {false, -22, 5, 0, 5},     {false, 5, -22, 5, 0},     {false, 1e9, -1e9, 63, 0},   {false, 63.9999, 0, 64, 0},
        {true, -2, 70, -2, 70},    {true, -32, 223, -32, 223}, {true, -33, 300, 0, 62},    {true, -22, 1, 0, 1},
        {true, 1, -22, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.sign ? "sign " : "NPC ") << c.x << ", " << c.y);
        TEditorLevel level(0);
        if (c.sign)
            level.Signs.push_back(std::make_unique<TEditorSign>(TEditorSign{int(c.x), int(c.y), "hi"}));
        else
            level.NPCs.push_back(std::make_unique<TPlainNPC>(TNPCRecord{c.x, c.y, "n.gif", ""}));
        std::string out;
        const bool kept = level.SaveBinary(out).Faithful();
        // Faithful exactly when the stored whole numbers equal the level's own, so -2.5 stored as
        // -3 has to be reported.
        EXPECT_EQ(kept, c.fileX == c.x && c.fileY == c.y);
        // Reads the raw contents because loading into a TEditorLevel moves NPCs onto the board,
        // which would hide what the file really holds.
        TLevelFileContents back;
        ReadBinaryLevel(out, back);
        // With exactly one entry in the two lists together, the choice by c.sign below can index
        // its list at 0.
        ASSERT_EQ(back.NPCs.size() + back.Signs.size(), 1u);
        const double backX = c.sign ? back.Signs[0].X : back.NPCs[0].X;
        const double backY = c.sign ? back.Signs[0].Y : back.NPCs[0].Y;
        EXPECT_EQ(backX, c.fileX);
        EXPECT_EQ(backY, c.fileY);
        if (c.sign) EXPECT_EQ(back.Signs[0].Text, "hi");
    }
}

// Every value a format cannot hold is written as something that reads back as written, and reported.
TEST(LevelFiles, UnwritableValuesAreClampedAndReported) {
    struct Case {
        const char* name;
        std::function<void(TEditorLevel&)> setup;
        bool binary, text;  // which writers must report it
    };
    // The flags differ where one format gives a character a meaning. '#' ends an image name in the
    // binary format, while a blank separates words in the text format. A chest sign index of -22
    // would be the line feed byte, but text can write it. Both baddy cases are true for text
    // because it drops baddies altogether.
    const Case cases[] = {
        {"tile above 4095", [](TEditorLevel& l) { l.Board.SetTile(5, 5000); }, true, true},
        {"link name with blank", [](TEditorLevel& l) { auto k = std::make_unique<TEditorLink>(); k->ParseLine("a 1 2 3 4"); k->LevelName = "my level"; l.Links.push_back(std::move(k)); }, true, true},
        {"link name with path", [](TEditorLevel& l) { auto k = std::make_unique<TEditorLink>(); k->ParseLine("a 1 2 3 4"); k->LevelName = "dir/Next.orlum"; l.Links.push_back(std::move(k)); }, true, true},
        {"empty link name", [](TEditorLevel& l) { auto k = std::make_unique<TEditorLink>(); k->ParseLine("a 1 2 3 4"); k->LevelName = ""; l.Links.push_back(std::move(k)); }, true, true},
        {"empty arrival", [](TEditorLevel& l) { auto k = std::make_unique<TEditorLink>(); k->ParseLine("a 1 2 3 4"); k->NewX = ""; l.Links.push_back(std::move(k)); }, true, true},
        {"sign beyond a byte", [](TEditorLevel& l) { auto s = std::make_unique<TEditorSign>(); s->Setup(300, -40, "x"); l.Signs.push_back(std::move(s)); }, true, false},
        {"sign with final #", [](TEditorLevel& l) { auto s = std::make_unique<TEditorSign>(); s->Setup(1, 1, "x #"); l.Signs.push_back(std::move(s)); }, true, false},
        {"sign line SIGNEND", [](TEditorLevel& l) { auto s = std::make_unique<TEditorSign>(); s->Setup(1, 1, "a\n SIGNEND\nb"); l.Signs.push_back(std::move(s)); }, false, true},
        {"chest between tiles", [](TEditorLevel& l) { auto c = std::make_unique<TEditorChest>(); c->X = 2.5; l.Chests.push_back(std::move(c)); }, true, true},
        {"chest item", [](TEditorLevel& l) { auto c = std::make_unique<TEditorChest>(); c->Item = 40; l.Chests.push_back(std::move(c)); }, true, false},
        {"chest sign index", [](TEditorLevel& l) { auto c = std::make_unique<TEditorChest>(); c->SignIndex = -22; l.Chests.push_back(std::move(c)); }, true, false},
        {"baddy x", [](TEditorLevel& l) { auto b = std::make_unique<TEditorBaddy>(); b->Setup(200, 1, 1, "", "", ""); l.Baddies.push_back(std::move(b)); }, true, true},
        {"baddy verse", [](TEditorLevel& l) { auto b = std::make_unique<TEditorBaddy>(); b->Setup(1, 1, 1, "a\\b", "c\nd", ""); l.Baddies.push_back(std::move(b)); }, true, true},
        {"NPC between tiles", [](TEditorLevel& l) { l.NPCs.push_back(std::make_unique<TPlainNPC>(TNPCRecord{1.5, 2, "", ""})); }, true, false},
        {"NPC position beyond 7 digits", [](TEditorLevel& l) { l.NPCs.push_back(std::make_unique<TPlainNPC>(TNPCRecord{12.345678, 2, "", ""})); }, true, true},
        {"NPC image with #", [](TEditorLevel& l) { l.NPCs.push_back(std::make_unique<TPlainNPC>(TNPCRecord{1, 2, "a#b.gif", ""})); }, true, false},
        {"NPC image with blank", [](TEditorLevel& l) { l.NPCs.push_back(std::make_unique<TPlainNPC>(TNPCRecord{1, 2, "a b.gif", ""})); }, false, true},
        {"NPC image -", [](TEditorLevel& l) { l.NPCs.push_back(std::make_unique<TPlainNPC>(TNPCRecord{1, 2, "-", ""})); }, false, true},
        {"NPC script line feed", [](TEditorLevel& l) { l.NPCs.push_back(std::make_unique<TPlainNPC>(TNPCRecord{1, 2, "", "a\nb"})); }, true, true},
        {"NPC script NPCEND", [](TEditorLevel& l) { l.NPCs.push_back(std::make_unique<TPlainNPC>(TNPCRecord{1, 2, "", "x\xA7NPCEND\xA7y"})); }, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TEditorLevel level(0);
        c.setup(level);
        std::string bin, nw;
        TLevelWriteReport binReport = level.SaveBinary(bin), textReport = level.SaveNW(nw);
        EXPECT_EQ(!binReport.Faithful(), c.binary);
        EXPECT_EQ(!textReport.Faithful(), c.text);
        // What was written is what the format holds: saving the read-back level changes nothing more.
        for (const std::string* file : {&bin, &nw}) {
            TEditorLevel back(0);
            back.LoadFromStream(*file);
            std::string again;
            // Saves again with the writer that made the file, chosen by comparing addresses,
            // because the other format may rightly report values of its own.
            TLevelWriteReport second = file == &bin ? back.SaveBinary(again) : back.SaveNW(again);
            EXPECT_TRUE(second.Faithful()) << (second.Faithful() ? "" : second.Changes[0]);
        }
    }
    // A script line "NPCEND" must not end the block early: the rest of the script stays in it.
    TEditorLevel level(0);
    // Written unchanged, the middle line would close the NPC block and the last would be read as a
    // real link. The writer turns it into "npcend", which the case-sensitive reader takes as
    // script text.
    level.NPCs.push_back(std::make_unique<TPlainNPC>(TNPCRecord{1, 2, "", "x\xA7NPCEND\xA7LINK a 1 2 3 4"}));
    std::string nw;
    level.SaveNW(nw);
    TEditorLevel back(0);
    back.LoadNW(nw);
    EXPECT_TRUE(back.Links.empty());
    ASSERT_EQ(back.NPCs.size(), 1u);
    EXPECT_EQ(NPCOf(back, 0).Script, "x\xA7npcend\xA7LINK a 1 2 3 4\xA7");
}

TEST(LevelFiles, TextLevelsReportLostBaddies) {
    TEditorLevel level(0);
    auto baddy = std::make_unique<TEditorBaddy>();
    // The verses imitate text format lines. If they reached the output as lines of their own, the
    // second could come back as a link, so the test also checks that no link appears.
    baddy->Setup(1, 2, 3, "BADDYEND", "LINK evil.orlum 1 2 3 4", "");
    level.Baddies.push_back(std::move(baddy));
    std::string nw;
    TLevelWriteReport report = level.SaveNW(nw);
    // One change for the lost baddy, not one for each of its verses.
    EXPECT_EQ(report.Changes.size(), 1u);
    TEditorLevel back(0);
    back.LoadNW(nw);
    EXPECT_TRUE(back.Baddies.empty());
    EXPECT_TRUE(back.Links.empty());
}

TEST(LevelFiles, TheScriptEngineMakesTheNPCEntries) {
    TEditorLevel level(0);
    level.LoadNW("QLEVNW01\nNPC a.gif 1 2\nx\nNPCEND\n");
    // The fake records what it was asked to make, and the count of one holds only if no NPCs from
    // tests run earlier in the same process are still in the record.
    const auto& made = Fakes().Scripts.MadeNPCs;
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].Image, "a.gif");
    EXPECT_EQ(Fakes().Scripts.MadeFor, std::vector<TAdventureLevel*>{nullptr});  // an editor level
    EXPECT_EQ(level.NPCs.size(), 1u);
}
