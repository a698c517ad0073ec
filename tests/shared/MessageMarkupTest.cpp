// Markup of private messages: code sections, links and the tag filter, with what hostile senders try.
#include <gtest/gtest.h>

#include "UMessageMarkup.h"
#include "UMessageText.h"

namespace {

std::string Bracketed(std::string_view inner) { return "[" + std::string(inner) + "]"; }

TEST(MessageMarkup, CodeSections) {
    struct {
        std::string Line, Expanded;
    } cases[] = {
        {"a<orlummsg>x</orlummsg>b", "a[x]b"},
        {"<ORLUMMSG>one</OrlumMsg> and <orlummsg>two</orlummsg>", "[one] and [two]"},
        {"kept <orlummsg>open without close", "kept "},
        {"no codes", "no codes"},
    };
    for (const auto& c : cases) EXPECT_EQ(ExpandMessageSections(c.Line, Bracketed), c.Expanded) << c.Line;
}

TEST(MessageMarkup, LinksEndBeforePunctuation) {
    EXPECT_EQ(AddLinks("see www.x.org, ok"), "see <a href=\"http://www.x.org\" target=_blank>www.x.org</a>, ok");
    // The link a sender writes passes the filter with its address only.
    EXPECT_EQ(FilterHtmlTags(AddLinks("www.x.org"), false), "<A href=\"http://www.x.org\">www.x.org</A>");
}

TEST(MessageMarkup, FilterKeepsAllowedTagsAndDropsTheRest) {
    struct {
        const char* Name;
        std::string Line;
        bool Images;
        std::string Out;
    } cases[] = {
        {"bold then script", "<b>bold</b> text<script>alert(1)</script> more", true, "<B>bold</B> text"},
        {"< without >", "fine < not a tag", true, "fine "},
        {"image first without images", "<img src=\"http://h/x.png\">after", false, ""},
        {"image as a link", "<img src=\"http://h/x.png\" alt=\"pic\" onerror=\"x()\">", true,
         "<A href=\"http://h/x.png\">[pic]</A>"},
        {"image from a file", "<img src=\"file:///etc/passwd\">t", true, "t"},
        {"event handler", "<b onmouseover=\"x()\">b</b>", true, "<B>b</B>"},
        {"javascript link", "<a href=\"javascript:alert(1)\">x</a>", true, "<A>x</A>"},
        {"file link", "<a href='file:///etc/passwd'>x</a>", true, "<A>x</A>"},
        {"data link", "<a href=data:text/html,x>x</a>", true, "<A>x</A>"},
        {"style attribute", "<span style=\"background:url(http://h/)\">s</span>", true, "<SPAN>s</SPAN>"},
        {"font keeps its three", "<font color=red size=3 face=\"Sans\" style=x>f</font>", true,
         "<FONT color=\"red\" size=\"3\" face=\"Sans\">f</FONT>"},
        {"web link keeps href only", "<a href=\"https://x.org/a?b=1\" target=_blank onclick=y>x</a>", true,
         "<A href=\"https://x.org/a?b=1\">x</A>"},
        {"closing tag loses attributes", "<b>x</b onclick=y>", true, "<B>x</B>"},
        {"unknown tag", "a<iframe src=http://h>b", true, "a"},
    };
    for (const auto& c : cases) EXPECT_EQ(FilterHtmlTags(c.Line, c.Images), c.Out) << c.Name;
}

TEST(MessageMarkup, PageOfLines) {
    EXPECT_EQ(MessageHtml({"<b>hi</b>", "www.a.b"}, "Sans\"><script>", false),
              "<font face=\"Sansscript\"><B>hi</B><br><A href=\"http://www.a.b\">www.a.b</A><br></font>");
}

}  // namespace
