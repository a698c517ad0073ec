#include <gtest/gtest.h>

#include "UCommaList.h"

TEST(CommaList, EntriesQuotesAndSeparators) {
    EXPECT_EQ(SplitCommaText("a.orlum,b.orlum  c.orlum"),
              (std::vector<std::string>{"a.orlum", "b.orlum", "c.orlum"}));
    EXPECT_EQ(SplitCommaText("\"with blank.orlum\",\"say \"\"hi\"\"\",,x"),
              (std::vector<std::string>{"with blank.orlum", "say \"hi\"", "x"}));
    EXPECT_EQ(SplitCommaText("\"unterminated"), (std::vector<std::string>{"unterminated"}));
}
