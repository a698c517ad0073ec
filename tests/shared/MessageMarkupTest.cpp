// Markup of private messages: code sections, links and the tag filter, with what hostile senders try.
#include <gtest/gtest.h>

#include "UMessageMarkup.h"
#include "UMessageText.h"

namespace {

std::string Bracketed(std::string_view inner) { return "[" + std::string(inner) + "]"; }

// Tags match in any letter case, and an opening tag may differ in case from its closing one. A
// section left open takes the rest of the line with it, so that row ends after "kept ".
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
    // The comma stays outside the link, and only the href gains the http prefix; the shown text
    // stays as typed.
    EXPECT_EQ(AddLinks("see www.x.org, ok"), "see <a href=\"http://www.x.org\" target=_blank>www.x.org</a>, ok");
    // The link a sender writes passes the filter with its address only.
    EXPECT_EQ(FilterHtmlTags(AddLinks("www.x.org"), false), "<A href=\"http://www.x.org\">www.x.org</A>");
}

TEST(MessageMarkup, FilterKeepsAllowedTagsAndDropsTheRest) {
    // Kept tag names come out in upper case and kept attribute values in double quotes, whatever
    // quoting came in. A refused tag such as script, iframe or an img while images are off ends
    // the line there, so the text behind it goes too. A refused attribute costs only itself, and
    // an img with a file address vanishes alone: the t behind it stays.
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
    // Each line is linked, filtered and closed with a br; the link loses its target because
    // filtering comes after linking. The font name loses its quote and angle brackets, so it can't
    // end the face attribute early.
    EXPECT_EQ(MessageHtml({"<b>hi</b>", "www.a.b"}, "Sans\"><script>", false),
              "<font face=\"Sansscript\"><B>hi</B><br><A href=\"http://www.a.b\">www.a.b</A><br></font>");
}

std::string Repeated(std::string_view piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

int Count(std::string_view text, std::string_view piece) {
    int n = 0;
    for (size_t at = text.find(piece); at != std::string_view::npos; at = text.find(piece, at + 1)) ++n;
    return n;
}

// A view lays out at most MaxMarkupDepth nested elements and MaxMarkupTags tags; every word of text
// is still shown.
TEST(MessageMarkup, BoundedMarkupKeepsTheText) {
    // An end tag closes its element and whatever is open inside it, so in the row with b and i the
    // later i end tag finds nothing open and goes. Each li closes the one before, so 40 of them
    // don't nest. The too deep row feeds in 40 levels, so a MaxMarkupDepth above 40 would break
    // the row itself.
    const struct {
        const char* Name;
        std::string In, Out;
    } cases[] = {
        {"within the bounds", "<p>a<b class=x>b</b><br/><!-- c --></P>d", "<p>a<b class=x>b</b><br/><!-- c --></P>d"},
        {"an end tag of nothing open", "a</b>b</i>", "ab"},
        {"an end tag closes what is inside", "<b><i>x</b>y</i>", "<b><i>x</b>y"},
        {"items close their like", Repeated("<li>i", 40), Repeated("<li>i", 40)},
        {"no whole tag", "a < b <<c> d<", "a &lt; b &lt;<c> d&lt;"},
        {"too deep", Repeated("<b>", 40) + "x" + Repeated("</b>", 40),
         Repeated("<b>", MaxMarkupDepth) + "x" + Repeated("</b>", MaxMarkupDepth)},
        {"void elements open nothing", Repeated("<br>", 40) + "<i>y</i>", Repeated("<br>", 40) + "<i>y</i>"},
    };
    for (const auto& c : cases) EXPECT_EQ(BoundMarkup(c.In), c.Out) << c.Name;

    // A server's message of 60,000 bold tags, and as many flat ones: the text is all there.
    const std::string deep = BoundMarkup(Repeated("<b>", 60000) + "the end");
    EXPECT_EQ(deep, Repeated("<b>", MaxMarkupDepth) + "the end");
    const std::string flat = BoundMarkup(Repeated("<b>w</b> ", 30000));
    // Start and end tags share one budget: 30,000 words bring 60,000 tags, and the sum has to meet
    // the limit exactly.
    EXPECT_EQ(Count(flat, "<b>") + Count(flat, "</b>"), MaxMarkupTags);
    EXPECT_EQ(Count(flat, "w"), 30000);
    // A private message page keeps within the bounds too.
    const std::string page = MessageHtml({Repeated("<b>", 60000) + "hello"}, "Sans", false);
    // The filter writes tags in upper case; a count of the lower case form would be zero and pass
    // at any depth.
    EXPECT_LE(Count(page, "<B>"), MaxMarkupDepth);
    EXPECT_NE(page.find("hello<br>"), std::string::npos);
}

}  // namespace
