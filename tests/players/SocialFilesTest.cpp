// The player's own files: message histories, profiles and the two account lists, in a temporary folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "UCommaList.h"
#include "UMessageLog.h"
#include "UOnlinePlayers.h"
#include "UServerPlayer.h"
#include "USocialFiles.h"
#include "UWire.h"

namespace {

// A constant time makes the message headers predictable, down to the byte.
int64_t FixedClock() { return 1700000000000; }

// Points the social files at a temporary folder and resets the global lists and flags they work
// with, so that no test sees what another one saved.
class SocialFilesTest : public ::testing::Test {
protected:
    std::filesystem::path Folder;
    void SetUp() override {
        // A writable array, because mkdtemp replaces the X characters in place.
        char tmpl[] = "/tmp/orlum_social_XXXXXX";
        Folder = mkdtemp(tmpl);
        // The folder itself is made by the code, as the settings folder would be.
        Folder /= "Orlum";
        SetSocialFolder(Folder.string());
        SetSocialClock(FixedClock);
        DontSavePMs = false;
        BuddyAccounts.clear();
        IgnoredAccounts.clear();
    }
    void TearDown() override {
        SetSocialClock(nullptr);
        DontSavePMs = false;
        std::error_code ec;
        // Folder was extended by "Orlum", so the temporary folder to remove is its parent. The
        // error code keeps a failed removal from throwing.
        std::filesystem::remove_all(Folder.parent_path(), ec);
        SetSocialFolder("");
    }
    // Binary, so that CR LF reaches the comparisons unchanged. A missing file gives an empty
    // string.
    std::string Read(const std::string& relative) const {
        std::ifstream in(Folder / relative, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    void Write(const std::string& relative, const std::string& bytes) const {
        std::filesystem::create_directories((Folder / relative).parent_path());
        std::ofstream(Folder / relative, std::ios::binary) << bytes;
    }
    // Uses the log's own formatting, so the expected headers agree with the written ones in
    // whatever time zone the test runs.
    static std::string Time() { return MessageLogTime(FixedClock()); }
};

TEST_F(SocialFilesTest, AccountNamesEscapeToSafeFileNames) {
    // Letters, digits and the underscore stay; other bytes become % and three decimal digits, so a
    // space (32) is %032. Byte 200 must be taken as unsigned, since a char may be negative.
    const std::string long223(223, 'x');
    struct {
        std::string Account, Escaped;
    } cases[] = {
        {"a b!", "a%032b%033"},
        {"Az_09", "Az_09"},
        {"../x", "%046%046%047x"},
        {std::string(1, char(200)), "%200"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(EscapedAccountName(c.Account), c.Escaped) << c.Account;
    // Long names are cut and carry a hash: same length, distinct for different accounts, never a path.
    const std::string a = EscapedAccountName(long223), b = EscapedAccountName(long223 + "y");
    // The first 183 characters stay readable, then comes ~ and the hash. The names compared here
    // share those 183, so the hash alone tells them apart.
    EXPECT_EQ(a.size(), MaxEscapedAccount);
    EXPECT_EQ(a.substr(0, 183), std::string(183, 'x'));
    EXPECT_EQ(a[183], '~');
    EXPECT_NE(a, b);
    // 201 dots would escape to 804 characters, so this goes through the cutting as well, and no
    // dot may be left in the result.
    EXPECT_EQ(EscapedAccountName(std::string(201, '.')).find('.'), std::string::npos);
    // Case is kept: two files on Linux.
    EXPECT_NE(EscapedAccountName("Bob"), EscapedAccountName("bob"));

    TServerPlayer p(5);
    // An empty account gives no file name, so neither call may write, nor even create its folder.
    p.Account = "";
    p.AppendMessageLog("You", "hello");
    p.SaveProfile(std::vector<std::string>(12, "f"));
    EXPECT_FALSE(std::filesystem::exists(Folder / "pms"));
    EXPECT_FALSE(std::filesystem::exists(Folder / "profiles"));
}

TEST_F(SocialFilesTest, MessageBlockBytesAndReadBack) {
    TServerPlayer p(5);
    p.Account = "a b!";
    // The text is a comma list of two lines. A line "---" would end the block when read, so it is
    // stored with a fourth dash, which is still there after reading back.
    p.AppendMessageLog("You", "hello,---");
    EXPECT_EQ(Read("pms/messages_a%032b%033.txt"), "You (" + Time() + "):\r\n\r\nhello\r\n----\r\n\r\n---\r\n");
    EXPECT_EQ(p.LoadMessageLog(), (std::vector<std::string>{"You (" + Time() + "):", "hello,----"}));
    // Newest first; an empty text writes nothing.
    p.AppendMessageLog("Opposite", "\"second, with comma\"");
    p.AppendMessageLog("Opposite", "   ");
    const auto pairs = p.LoadMessageLog();
    // A list of headers and texts in turn: two messages make four entries, and the blank one added
    // nothing. Entry 1 is the text of the newest.
    ASSERT_EQ(pairs.size(), 4u);
    // The quotes keep the comma inside one line of the message instead of splitting it in two.
    EXPECT_EQ(SplitCommaText(pairs[1]), std::vector<std::string>{"second, with comma"});
    // The folder holds private messages, so its owner alone has access to it.
    EXPECT_EQ(std::filesystem::status(Folder).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);
    p.DeleteMessageLog();
    EXPECT_TRUE(p.LoadMessageLog().empty());
}

TEST_F(SocialFilesTest, HistoryReaderEdgeCases) {
    // The smallest complete block: header, empty line, one line of text, empty line, separator.
    // The cases leave parts of it out; a block at the end of the file is the newest and so comes
    // first.
    const std::string block = "H1:\r\n\r\none\r\n\r\n---\r\n";
    struct {
        const char* Name;
        std::string Bytes;
        std::vector<std::string> Pairs;
    } cases[] = {
        {"last block without its separator", block + "H2:\r\n\r\ntwo\r\nthree\r\n\r\n", {"H2:", "two,three", "H1:", "one"}},
        {"header and empty line only", "H0:\r\n\r\n---\r\n" + block, {"H1:", "one"}},
        {"LF alone", "H1:\n\none\n\n---\n", {"H1:", "one"}},
        {"too short to be a block", "H1:\r\n\r\n", {}},
    };
    TServerPlayer p(5);
    p.Account = "ann";
    for (const auto& c : cases) {
        Write("pms/messages_ann.txt", c.Bytes);
        EXPECT_EQ(p.LoadMessageLog(), c.Pairs) << c.Name;
    }
}

TEST_F(SocialFilesTest, DontSavePmsWritesNothingButStillReads) {
    TServerPlayer p(5);
    p.Account = "ann";
    Write("pms/messages_ann.txt", "H1:\r\n\r\none\r\n\r\n---\r\n");
    Write("profiles/profile_ann.txt", "old\r\n");
    // Set after the fixture has put both files in place; what is read below must be this older
    // content.
    DontSavePMs = true;
    p.AppendMessageLog("You", "new");
    p.SaveProfile(std::vector<std::string>(18, "new"));
    EXPECT_EQ(p.LoadMessageLog().size(), 2u);
    EXPECT_EQ(p.LoadProfile(), std::vector<std::string>{"old"});
}

TEST_F(SocialFilesTest, ProfilesKeepTheirFieldsCleanAndBounded) {
    TServerPlayer p(5);
    p.Account = "ann";
    p.SaveProfile(std::vector<std::string>(9, "x"));  // nine lines: not a profile
    EXPECT_FALSE(std::filesystem::exists(Folder / "profiles/profile_ann.txt"));
    std::vector<std::string> fields = {"ann", "Ann\r\nInjected", std::string(300, 'q')};
    // More fields than a profile may have, to reach the limit on lines as well.
    fields.resize(100, "f");
    p.SaveProfile(fields);
    const auto lines = p.LoadProfile();
    ASSERT_EQ(lines.size(), MaxProfileLines);
    EXPECT_EQ(lines[0], "AnnInjected");
    EXPECT_EQ(lines[1], std::string(MaxProfileField, 'q'));
    // Written beside and renamed: no temporary is left.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Folder / "profiles"), {}), 1);
}

TEST_F(SocialFilesTest, AccountListsRoundTripAndEmptyListRemovesItsFile) {
    Write("ignoredaccounts.txt", "Bob\r\n\r\nEVE\nbad\x01name\n");
    LoadAccountLists();
    // Names are lowercased, empty lines skipped and control characters dropped, and both kinds of
    // line end are accepted.
    EXPECT_EQ(IgnoredAccounts, (std::vector<std::string>{"bob", "eve", "badname"}));
    // No buddy file was written: a missing file loads as an empty list, not as an error.
    EXPECT_TRUE(BuddyAccounts.empty());
    BuddyAccounts = {"carl"};
    SaveBuddyAccounts();
    EXPECT_EQ(Read("buddyaccounts.txt"), "carl\r\n");
    IgnoredAccounts.clear();
    SaveIgnoredAccounts();
    EXPECT_FALSE(std::filesystem::exists(Folder / "ignoredaccounts.txt"));
    std::string many;
    for (int i = 0; i < 10010; ++i) many += "n" + std::to_string(i) + "\n";
    EXPECT_EQ(ParseAccountList(many).size(), MaxAccountListNames);
}

TEST_F(SocialFilesTest, HistoryStaysUnderItsLimit) {
    TServerPlayer p(5);
    p.Account = "ann";
    // A file just under the limit: the next append drops the oldest blocks, never cuts one.
    std::string line(1000, 'm');
    std::string old;
    int blocks = 0;
    while (old.size() < MaxMessageLogBytes - 600) {
        // The number in the first line shows later which blocks survived; number 0 is the oldest.
        old += MessageLogBlock("Opposite", {"#" + std::to_string(blocks++), line}, FixedClock());
    }
    Write("pms/messages_ann.txt", old);
    p.AppendMessageLog("You", "newest");
    const std::string now = Read("pms/messages_ann.txt");
    EXPECT_LT(now.size(), MaxMessageLogBytes);
    // Starting with a full header proves that the file was cut between two blocks.
    EXPECT_TRUE(now.starts_with("Opposite ("));
    EXPECT_EQ(now.find("#0\r\n"), std::string::npos);
    const auto pairs = p.LoadMessageLog();
    EXPECT_EQ(pairs[1], "newest");
    EXPECT_EQ(pairs.size() % 2, 0u);

    // A message keeps at most 16 KB of text.
    TServerPlayer q(6);
    q.Account = "bea";
    q.AppendMessageLog("You", std::string(40000, 'z'));
    // A second account has a history of its own, so the text is measured without the blocks above.
    EXPECT_EQ(q.LoadMessageLog()[1].size(), MaxMessageBlockText);

    // A 2 MB file (written elsewhere) loads only its newest part, from a block start on.
    std::string big;
    while (big.size() < 2 * MaxMessageLogBytes) big += MessageLogBlock("Opposite", {"old", line}, FixedClock());
    big += MessageLogBlock("You", {"last"}, FixedClock());
    Write("pms/messages_ann.txt", big);
    const auto tail = p.LoadMessageLog();
    EXPECT_EQ(tail[1], "last");
    // A block holds at least the 1000 characters of the line, which bounds how many fit into the
    // part read. The 2 allows for the rounding and the short last block.
    EXPECT_LT(tail.size() / 2, MaxMessageLogRead / line.size() + 2);
    // Even entries are headers. If reading began in the middle of a block, a piece of text would
    // turn up here.
    for (size_t i = 0; i < tail.size(); i += 2) EXPECT_TRUE(tail[i].starts_with("Opposite (") || tail[i].starts_with("You ("));
}

// The histories of all accounts together stay within their bound: the ones written to longest ago go
// first, the one just written stays, and other files of the folder are not touched.
TEST_F(SocialFilesTest, AllHistoriesTogetherStayWithinTheirBound) {
    namespace fs = std::filesystem;
    // Eight more nearly full files than the bound has room for, so some have to go.
    const size_t files = MaxMessageLogFolderBytes / MaxMessageLogBytes + 8;
    fs::create_directories(Folder / "pms");
    const auto now = fs::file_time_type::clock::now();
    for (size_t i = 0; i < files; ++i) {
        const fs::path path = Folder / "pms" / ("messages_old" + std::to_string(i) + ".txt");
        std::ofstream(path).put('x');
        // Gives the file its size without writing the content. The time is set afterwards, because
        // resizing changes it.
        fs::resize_file(path, MaxMessageLogBytes - 1);
        fs::last_write_time(path, now - std::chrono::hours(files - i));  // old0 is the oldest
    }
    // Lacks the messages_ prefix, so it neither counts towards the total nor may be removed.
    Write("pms/notes.txt", "mine");
    TServerPlayer p(5);
    p.Account = "ann";
    // This append is what sets off the clearing.
    p.AppendMessageLog("Opposite", "hello");
    uintmax_t total = 0;
    for (const auto& e : fs::directory_iterator(Folder / "pms"))
        if (e.path().filename().string().starts_with("messages_")) total += e.file_size();
    EXPECT_LE(total, MaxMessageLogFolderBytes);
    EXPECT_TRUE(fs::exists(Folder / "pms/messages_ann.txt"));
    EXPECT_FALSE(fs::exists(Folder / "pms/messages_old0.txt"));
    // The last file was written one hour ago, the most recent of the old ones, so it outlives
    // old0.
    EXPECT_TRUE(fs::exists(Folder / ("pms/messages_old" + std::to_string(files - 1) + ".txt")));
    EXPECT_EQ(Read("pms/notes.txt"), "mine");
}

TEST_F(SocialFilesTest, SentMessagesAreLoggedForEachRecipient) {
    for (int id : {7, 300}) {
        OtherPlayers.push_back(std::make_unique<TServerPlayer>(id));
        OtherPlayers.back()->Account = "p" + std::to_string(id);
    }
    const std::string prefix = RecipientPrefix({7, 300});
    // Two characters per number, seven bits each, raised by 32: first the count 2, then the ids.
    // 300 is 2 * 128 + 44, giving 34 and 76. The length is passed so that all six bytes are
    // compared.
    EXPECT_EQ(prefix, std::string("\x20\x22\x20\x27\x22\x4c", 6));
    LogSentPrivateMessage(prefix + "hi,there");
    // Neither an automatic reply nor a prefix without text is logged, so both histories hold just
    // the first message.
    LogSentPrivateMessage(prefix + AutoReplyText);
    LogSentPrivateMessage(prefix);
    for (const auto& p : OtherPlayers)
        EXPECT_EQ(p->LoadMessageLog(), (std::vector<std::string>{"You (" + Time() + "):", "hi,there"})) << p->Account;
    // The list is global and would carry these two players into later tests.
    OtherPlayers.clear();
}

}  // namespace
