/*
 * Checks how level data is read from text and written back, how a link's destination follows from
 * its place at the board's edge, and how connected tiles are marked. A test builds one object,
 * feeds it lines or tiles and compares its fields; where it parses twice into the same object,
 * values of the first line can remain after the second.
 */
#include <gtest/gtest.h>

#include "ULevelModel.h"

TEST(LevelModel, SplitWords) {
    // Spaces separate words but a tab inside a word stays, so "b\tc" is one word. Runs of spaces
    // give no empty words.
    EXPECT_EQ(SplitWords("  a  b\tc   d \r\n"), (std::vector<std::string>{"a", "b\tc", "d"}));
    EXPECT_TRUE(SplitWords(" \t ").empty());
    EXPECT_EQ(TrimLineEnd("a b \r\n \n"), "a b");
}

TEST(LevelModel, LinkParsingAndFormatting) {
    TEditorLink link;
    link.ParseLine("C:\\Levels/Sub/Town-A.Orlum 10 0 3 1");
    EXPECT_EQ(link.LevelName, "town-a.orlum");
    EXPECT_EQ(link.X, 10);
    EXPECT_EQ(link.Y, 0);
    EXPECT_EQ(link.Width, 3);
    EXPECT_EQ(link.Height, 1);
    EXPECT_EQ(link.NewX, "playerx");
    EXPECT_EQ(link.NewY, "playery");

    // The link still holds the first line's values, so Y keeps its 0. The comma in 30,5 counts as
    // a decimal point, and -1 as destination becomes playery.
    link.ParseLine("a.orlum 2.5 x 4 5 30,5 -1");
    EXPECT_EQ(link.X, 3);   // rounded
    EXPECT_EQ(link.Y, 0);   // not a number: unchanged
    EXPECT_EQ(link.NewY, "playery");
    EXPECT_EQ(link.FormatLine(), "a.orlum 3 0 4 5 30.5 playery");

    EXPECT_THROW(link.ParseLine("a.orlum 1 2 3"), TConversionError);
}

TEST(LevelModel, EdgeLinks) {
    struct Case {
        int x, y, w, h;
        const char *newX, *newY;
    };
    // A strip leads to the opposite side: x 63 gives 0, x 0 gives 61. The 64 x 1 strip also starts
    // at x 0 but counts as the top edge; in the 1 x 1 corner x wins over y.
    const Case cases[] = {{63, 10, 1, 20, "0", "playery"},
                          {0, 0, 1, 64, "61", "playery"},
                          {0, 0, 64, 1, "playerx", "61"},
                          {0, 0, 1, 1, "61", "playery"},
                          {5, 63, 10, 1, "playerx", "0"}};
    for (const Case& c : cases) {
        TEditorLink link;
        link.SetEdgeLink(c.x, c.y, c.w, c.h);
        EXPECT_EQ(link.NewX, c.newX) << c.x << "," << c.y;
        EXPECT_EQ(link.NewY, c.newY) << c.x << "," << c.y;
        EXPECT_EQ(link.Width, c.w);
    }
}

TEST(LevelModel, ChestParsing) {
    struct Case {
        const char* item;
        int expected;
    };
    for (Case c : {Case{"goldensword", 14}, Case{"12", 12}, Case{"GoldenSword", 0}}) {
        TEditorChest chest;
        chest.ParseFields({"4", "5", c.item, "-1"});
        EXPECT_EQ(chest.Item, c.expected) << c.item;
        EXPECT_EQ(chest.X, 4);
        EXPECT_EQ(chest.SignIndex, -1);
    }
    TEditorChest chest;
    chest.ParseFields({"x", "5.5", "bow", "2"});
    EXPECT_EQ(chest.X, 0);
    EXPECT_EQ(chest.Y, 0);
    EXPECT_EQ(chest.FormatLine(), "0 0 bow 2");
    EXPECT_THROW(chest.ParseFields({"1", "2", "bow"}), TConversionError);
    // Item 30 is written as a number, where the bow above went out by name.
    chest.Item = 30;
    EXPECT_EQ(chest.FormatLine(), "0 0 30 2");

    auto clone = CloneChest(chest);
    EXPECT_EQ(clone->Item, 30);
    EXPECT_EQ(clone->X, 0);
    EXPECT_FALSE(clone->Opened);
}

TEST(LevelModel, FloodFill) {
    TEditorLevel level(7);
    TBoard mask;
    FloodFillMask(level, mask, 10, 10);
    for (auto t : mask.Tiles) ASSERT_EQ(t, 1);

    level.Board.SetTile(5 + 5 * 64, 1);
    TBoard single;
    FloodFillMask(level, single, 5, 5);
    int marked = 0;
    for (auto t : single.Tiles) marked += t;
    EXPECT_EQ(marked, 1);

    // A ring of tile 2 splits the board; only the inside is filled.
    TEditorLevel ring(0);
    // The ring covers 10 to 20 both ways, which leaves 11 to 19 inside: 9 x 9 = 81 tiles.
    for (int i = 10; i <= 20; ++i) {
        ring.Board.SetTile(i + 10 * 64, 2);
        ring.Board.SetTile(i + 20 * 64, 2);
        ring.Board.SetTile(10 + i * 64, 2);
        ring.Board.SetTile(20 + i * 64, 2);
    }
    TBoard inside;
    FloodFillMask(ring, inside, 15, 15);
    int count = 0;
    for (auto t : inside.Tiles) count += t;
    EXPECT_EQ(count, 9 * 9);
}
