/*
 * Splits comma texts into entries and joins entries back, checking that what the join writes is
 * read back unchanged by the split.
 */
#include <gtest/gtest.h>

#include "UCommaList.h"

TEST(CommaList, EntriesQuotesAndSeparators) {
    // A run of blanks counts as one separator, unlike a run of commas, which yields empty entries.
    EXPECT_EQ(SplitCommaText("a.orlum,b.orlum  c.orlum"),
              (std::vector<std::string>{"a.orlum", "b.orlum", "c.orlum"}));
    EXPECT_EQ(SplitCommaText("\"with blank.orlum\",\"say \"\"hi\"\"\",,x"),
              (std::vector<std::string>{"with blank.orlum", "say \"hi\"", "", "x"}));
    EXPECT_EQ(SplitCommaText("\"unterminated"), (std::vector<std::string>{"unterminated"}));
    // An empty cell keeps the cells after it in their places; a last comma ends in an empty cell.
    EXPECT_EQ(SplitCommaText(" a , ,b,"), (std::vector<std::string>{"a", "", "b", ""}));
    // The closing quote ends the entry even without a separator behind it.
    EXPECT_EQ(SplitCommaText("\"q\"r s"), (std::vector<std::string>{"q", "r", "s"}));
    EXPECT_EQ(SplitCommaText("  "), std::vector<std::string>{});
}

TEST(CommaList, JoinQuotesWhatTheSplitWouldBreak) {
    struct Case {
        std::vector<std::string> items;
        const char* joined;
    };
    // Blanks, tabs, commas and quotes inside an item put it in quotes, and an inner quote is
    // doubled; an empty item is written as two quotes.
    const Case cases[] = {
        {{"hello", "world"}, "hello,world"},
        {{"hello,world"}, "\"hello,world\""},
        {{"two words", "say \"hi\""}, "\"two words\",\"say \"\"hi\"\"\""},
        {{"a", "", "b"}, "a,\"\",b"},
        {{"tab\there"}, "\"tab\there\""},
        {{}, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(JoinCommaText(c.items), c.joined);
        EXPECT_EQ(SplitCommaText(c.joined), c.items);
    }
}
