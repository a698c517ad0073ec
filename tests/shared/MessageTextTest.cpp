/*
 * Checks how links are found in a line of message text: the search passes over what stands inside
 * a tag, and AddLinks wraps each address it finds up to the next delimiter.
 */
#include "UMessageText.h"

#include <gtest/gtest.h>

TEST(MessageText, FindOutsideTagsSkipsTagText) {
    // The match inside the tag, at 9, is passed over; the one after the closing bracket, at 15,
    // counts.
    EXPECT_EQ(FindOutsideTags("www.", "<a title=www.x>www.y"), 15u);
    EXPECT_EQ(FindOutsideTags("www.", "<b www.x"), std::string_view::npos);  // an open tag to the end
    EXPECT_EQ(FindOutsideTags("x", "x<x>x", 1), 4u);
    EXPECT_EQ(FindOutsideTags("", "abc"), std::string_view::npos);
}

// An upper case prefix is left unlinked, and a lower case http prefix stays in the href but not in
// the shown text.
TEST(MessageText, AddLinksTable) {
    struct Case {
        const char* line;
        const char* linked;
    };
    const Case cases[] = {
        {"see www.x.org, then", "see <a href=\"http://www.x.org\" target=_blank>www.x.org</a>, then"},
        {"http://a.b/c?d=1 end", "<a href=\"http://a.b/c?d=1\" target=_blank>a.b/c?d=1</a> end"},
        {"<a href=\"http://in.tag\">x</a>", "<a href=\"http://in.tag\">x</a>"},
        {"HTTP://upper.case", "HTTP://upper.case"},
        {"two:www.a.b;www.c.d", "two:<a href=\"http://www.a.b\" target=_blank>www.a.b</a>;"
                                "<a href=\"http://www.c.d\" target=_blank>www.c.d</a>"},
        {"quote\"www.q\"", "quote\"<a href=\"http://www.q\" target=_blank>www.q</a>\""},
        {"plain", "plain"},
    };
    for (const Case& c : cases) EXPECT_EQ(AddLinks(c.line), c.linked) << c.line;
}
