/*
 * Checks how private messages are filtered for display, stored per account in text files, read
 * back and exported. A message is a comma text, one item for each line: Append writes it as a
 * block with a header and a closing "---", and Read returns the blocks newest first. HistoryLines
 * then puts names in the headers and splits the messages, and HistoryRtf and HistoryPlainText both
 * render that same list of lines.
 */
#include "AdminTestSupport.h"
#include "UAdminHistory.h"
#include "UAdminHtml.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

using namespace admin;

namespace {
// The process id in the name keeps parallel runs apart. The folder is cleared before use in case
// an earlier run left files, and the destructor clears it even when an ASSERT ends the test early.
// The path ends in "/" because tests append names to it directly.
struct TFolder {
    std::string Path = (std::filesystem::temp_directory_path() / ("varnok_history_" + std::to_string(getpid()))).string() + "/";
    TFolder() { std::filesystem::remove_all(Path); }
    ~TFolder() { std::filesystem::remove_all(Path); }
};
}  // namespace

TEST(AdminHtml, FilterTable) {
    struct Case {
        const char* line;
        bool noImages;
        const char* shown;
    };
    // Script, object and applet elements go with their content, in any case of letters, and one
    // that is never closed takes the rest of the line with it. With noImages only "<img" itself
    // goes and the rest stays as text. Removing the inner pair from "<scr<script></script>ipt>"
    // leaves a new "<script>", so the filter has to look again after each removal.
    const Case cases[] = {
        {"<b>bold</b><script>alert(1)</script> after", false, "<b>bold</b> after"},
        {"a<OBJECT data=x>inside</object>b<Script src=y></SCRIPT>c", false, "abc"},
        {"keep <applet code=x> and the rest", false, "keep "},
        {"<img src=\"http://x/y.png\">pic", true, " src=\"http://x/y.png\">pic"},
        {"<img src=\"http://x/y.png\">pic", false, "<img src=\"http://x/y.png\">pic"},
        {"<scr<script></script>ipt>alert(1)</script>x", false, "x"},
        {"1<script>a</script>2<script>b</script>3", false, "123"},
        {"plain <i>text</i>", false, "plain <i>text</i>"},
    };
    for (const Case& c : cases) EXPECT_EQ(FilterMessageHtml(c.line, c.noImages), c.shown) << c.line;
    // A line built to rebuild an opening after every pass loses its markup altogether.
    std::string nested = "<script>";
    // Each round wraps the text so that removing the inner pair joins "<scr" and "ipt>" into
    // another opening. Twelve rounds make thirteen openings, one appearing after the other.
    for (int i = 0; i < 12; ++i) nested = "<scr" + nested + "</script>ipt>";
    EXPECT_EQ(FilterMessageHtml(nested + "</script>", false).find("<script"), std::string::npos);

    EXPECT_EQ(MessagePage({"see www.x.org", "<b>hi</b>"}, true),
              "<font face=\"Dialog\">see <a href=\"http://www.x.org\" target=_blank>www.x.org</a><br><b>hi</b><br></font>");
}

TEST(AdminHistory, FileNamesAndRoundTrip) {
    TFolder folder;
    TAdminHistory history(folder.Path + "Varnok/");  // made with its parents
    // A space becomes an underscore, and the Latin-1 byte E9 below becomes the UTF-8 pair C3 A9. A
    // name that cannot be a file name, such as one with a slash or of 201 characters, gives an
    // empty path.
    EXPECT_EQ(history.FileOf("big boss"), folder.Path + "Varnok/pms/messages_big_boss.txt");
    EXPECT_EQ(history.FileOf("caf\xE9"), folder.Path + "Varnok/pms/messages_caf\xC3\xA9.txt");
    for (const std::string bad : {std::string("a/b"), std::string("a\\b"), std::string("x\ty"), std::string(),
                                   std::string(201, 'a')})
        EXPECT_EQ(history.FileOf(bad), "") << bad;

    // The second item is "---", which would end the block early if written as it is. It goes into
    // the file as "----", and reading does not take the extra dash away again.
    history.Append("big boss", "Opposite", "hello,---", FixedClockMs());
    history.Append("big boss", "You", "\"one line, with a comma\"", FixedClockMs() + 1000);
    history.Append("big boss", "You", "   ", FixedClockMs());  // empty after trimming: nothing
    const std::string bytes = ReadAll(history.FileOf("big boss"));
    EXPECT_EQ(bytes, "Opposite (" + HistoryTime(FixedClockMs()) + "):\r\n\r\nhello\r\n----\r\n\r\n---\r\n"
                     "You (" + HistoryTime(FixedClockMs() + 1000) + "):\r\n\r\none line, with a comma\r\n\r\n---\r\n");
    struct stat st {};
    ASSERT_EQ(::stat((folder.Path + "Varnok/pms").c_str(), &st), 0);
    // The mask drops the file type bits, leaving rights for the owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    const std::vector<THistoryEntry> entries = history.Read("big boss");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].Header, "You (" + HistoryTime(FixedClockMs() + 1000) + "):");
    // The file holds the bare line; reading puts the quotes back, because the comma would
    // otherwise split it into two items.
    EXPECT_EQ(entries[0].Message, "\"one line, with a comma\"");
    EXPECT_EQ(entries[1].Message, "hello,----");
    EXPECT_TRUE(history.Read("nobody").empty());
    EXPECT_TRUE(TAdminHistory("").FileOf("x").empty());
}

TEST(AdminHistory, ReaderEdgeCases) {
    EXPECT_EQ(HistoryTime(0).size(), 19u);
    struct Case {
        std::string bytes;
        std::vector<std::string> messages;
    };
    // In the last case the CRs go with the line ends, and "b c" gets quotes for its space.
    const Case cases[] = {
        {"You (t):\n\n---\n", {}},                                    // only a header and an empty line
        {"You (t):\n\nhi\n\n---\nOpposite (t):\n\n---\nx\n", {"hi"}}, // a short block is skipped
        {"You (t):\n\nhi\n\n", {}},                                   // a last block without "---"
        {"Opposite (t):\r\n\r\na\r\nb c\r\n\r\n---\r\n", {"a,\"b c\""}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> messages;
        for (const THistoryEntry& e : ParseHistory(c.bytes)) messages.push_back(e.Message);
        EXPECT_EQ(messages, c.messages) << c.bytes;
    }
    // Of a file over 1 MB only the newest part counts, from its first block end on.
    const std::string block = HistoryBlock("You", "x", FixedClockMs());
    std::string big;
    while (big.size() <= MaxHistoryRead) big += HistoryBlock("Opposite", "old", FixedClockMs());
    big += block;
    const std::vector<THistoryEntry> entries = ParseHistory(big);
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries[0].Message, "x");
    // The "You" block is shorter than the "Opposite" ones, so dividing by its size gives an upper
    // bound on the count. The 2 leaves room for rounding and for the added block.
    EXPECT_LT(entries.size(), MaxHistoryRead / block.size() + 2);
}

TEST(AdminHistory, SavedAsRtfByteForByte) {
    const std::vector<THistoryEntry> entries = {
        {"You (2024-05-01 10:00:00):", "{braces},back\\slash"},
        {"Opposite (2024-05-01 09:59:00):", "caf\xE9"},
        {"Someone:", "x"},
    };
    const std::vector<THistoryLine> lines = HistoryLines(entries, "chief", "Ann");
    // Three headers plus two, one and one message lines. "You" becomes the own name and "Opposite"
    // the other player's; any other header turns into "unknown:" and loses what followed it.
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0].Text, "chief (2024-05-01 10:00:00):");
    EXPECT_EQ(lines[3].Text, "Ann (2024-05-01 09:59:00):");
    EXPECT_EQ(lines[5].Text, "unknown:");
    // Braces and backslashes are RTF syntax and need a backslash in front. The byte E9 is written
    // as \'e9 under code page 1252, while the plain text below carries it as UTF-8.
    EXPECT_EQ(HistoryRtf(lines),
              "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Sans;}}\r\n"
              "{\\colortbl ;\\red128\\green0\\blue128;\\red255\\green0\\blue0;}\r\n"
              "\\pard\\tx600\\f0\\fs22\r\n"
              "\\cf1\\b chief (2024-05-01 10:00:00):\\b0\\cf0\\par\r\n"
              "\\tab \\{braces\\}\\par\r\n"
              "\\tab back\\\\slash\\par\r\n"
              "\\cf2\\b Ann (2024-05-01 09:59:00):\\b0\\cf0\\par\r\n"
              "\\tab caf\\'e9\\par\r\n"
              "\\cf2\\b unknown:\\b0\\cf0\\par\r\n"
              "\\tab x\\par\r\n"
              "}\r\n");
    EXPECT_EQ(HistoryPlainText(lines),
              "chief (2024-05-01 10:00:00):\n\t{braces}\n\tback\\slash\nAnn (2024-05-01 09:59:00):\n\tcaf\xC3\xA9\n"
              "unknown:\n\tx\n");
}
