/*
 * Checks the lines that the Send methods queue for the server, which messages enter the history,
 * and which calls are refused. The session is first connected to a local listener; each sender
 * then builds one line, and TakeQueued hands the lines over for comparison. Sent text starts with
 * the byte for the line's id, and a refused call returns false and leaves the queue empty.
 */
#include "AdminTestSupport.h"
#include "UCommaList.h"
#include "UWire.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace admin;

TEST(AdminSenders, ExactLines) {
    TSessionFixture f;
    ASSERT_TRUE(f.Connect());
    f.Session.HandleLine(TSessionFixture::Line(AdmPlayerAdded, B({32, 37}) + Text("ann")));
    TServerAccount account;
    account.Name = "carl";
    account.Email = "c@x.org";
    account.Banned = true;
    account.AdminLevel = 2;
    // Longer than the 220 characters a ban reason may have, so both account lines below must show
    // it cut.
    account.BanReason = std::string(300, 'r');
    TServerAccountPlayer stored;
    stored.Account = "carl";
    stored.World = "main";
    stored.Properties = "!(";
    stored.Weapons = {"bow"};
    stored.OpenedChests = {B({42, 98}) + "cave.orlum"};
    stored.Comments = "a,b";
    struct Case {
        bool sent;
        std::string line;
    };
    // The senders run while this array is being filled. Elements of a braced list are evaluated
    // from first to last, so the queue has the order of the table. Warp positions travel as halves
    // plus 32: 30.5 gives 61 + 32 = 93, while 200 is held at 63 and becomes 126 + 32 = 158.
    const Case cases[] = {
        {f.Session.SendWarp(5, 30.5, 30, " onlinestartlocal.orlum "), "r" + B({32, 37, 93, 92}) + "onlinestartlocal.orlum"},
        {f.Session.SendWarp(5, 200, -4, "x"), "r" + B({32, 37, 158, 32}) + "x"},
        {f.Session.SendToAll("  " + std::string(250, 'c') + "  ").has_value(), "&" + B({232}) + std::string(200, 'c')},
        {f.Session.SendPrivateMessage({5, 300}, JoinCommaText({"hello, world", "second"})),
         "<" + B({32, 34, 32, 37, 34, 76}) + "\"hello, world\",second"},
        {f.Session.SendDisconnect(300), "]" + B({34, 76})},
        {f.Session.SendUpdateLevels({"a.orlum", "b.orlum"}), "^" + B({32, 34}) + Text("a.orlum") + Text("b.orlum")},
        {f.Session.SendMessageToPlayer(5, "<b>x</b>"), "`" + B({32, 37}) + "<b>x</b>"},
        {f.Session.SendServerFlags({"a=1", "b"}), "e" + B({32, 34}) + Text("a=1") + Text("b")},
        {f.Session.SendAccount(account, true), "f" + Text("carl") + Text("") + Text("c@x.org") + "! " + B({34}) +
                                                   Text("all") + Text(std::string(220, 'r'))},
        {f.Session.SendAccount(account, false), "n" + Text("carl") + Text("") + Text("c@x.org") + "! " + B({34}) +
                                                    Text("all") + Text(std::string(220, 'r'))},
        {f.Session.SendDeleteAccount("carl"), "gcarl"},
        {f.Session.SendGetAccounts(" a% ", " adminlevel>0 "), "h" + Text("a%") + Text("adminlevel>0")},
        {f.Session.SendGetAccountPlayer("carl"), "j" + Text("carl") + Text("")},
        {f.Session.SendAccountPlayer(stored), "l" + Text("carl") + Text("main") + Text("!(") + B({32, 33}) + Text("bow") +
                                                  B({32, 33}) + Text(B({42, 98}) + "cave.orlum") + B({32}) + Text("a,b")},
        {f.Session.SendGetAccount("carl"), "mcarl"},
        {f.Session.SendCommand("restart"), "orestart"},
        {f.Session.SendGetServerFlags(), "d"},
    };
    const std::vector<std::string> queued = TakeQueued(f.Session);
    // The sizes must agree before the loop, which uses one index for both lists.
    ASSERT_EQ(queued.size(), std::size(cases));
    for (size_t i = 0; i < queued.size(); ++i) {
        EXPECT_TRUE(cases[i].sent) << i;
        EXPECT_EQ(queued[i], cases[i].line) << i;
    }
}

// A message to one player is logged as "You"; to more than 50, or the auto-reply, is not.
TEST(AdminSenders, SentMessagesInTheHistory) {
    const std::string folder = (std::filesystem::temp_directory_path() / ("varnok_sent_" + std::to_string(getpid()))).string() + "/";
    TAdminSettings settings;
    TRecordingView view;
    TAdminHistory history(folder);
    // Built by hand and not taken from the fixture, so that the history has a folder of its own to
    // read back from.
    TAdminSession session(settings, view, history, FixedClockMs);
    TSilentListener listener;
    ASSERT_TRUE(session.Connect("127.0.0.1", std::to_string(listener.Port)));
    session.HandleLine(TSessionFixture::Line(AdmPlayerAdded, B({32, 37}) + Text("ann")));
    // One more than the 50 receivers up to which a message is logged. The same id repeated is
    // enough, because the length of the list is what counts.
    std::vector<int> many(51, 5);
    EXPECT_TRUE(session.SendPrivateMessage(many, "to many"));
    EXPECT_TRUE(session.SendPrivateMessage({5}, AutoReplyText));
    EXPECT_TRUE(history.Read("ann").empty());
    // Id 9 is not online. The message still goes out, and ann's history still gets its entry.
    EXPECT_TRUE(session.SendPrivateMessage({5, 9}, "hi"));
    ASSERT_EQ(history.Read("ann").size(), 1u);
    EXPECT_EQ(history.Read("ann")[0].Message, "hi");
    std::filesystem::remove_all(folder);
}

TEST(AdminSenders, NothingIsCutOrSentBroken) {
    TSessionFixture f;
    ASSERT_TRUE(f.Connect());
    TServerAccount account;
    // A text's length byte is the length plus 32, so 223 is the longest that fits in a byte; 224
    // would need 256.
    account.Name = std::string(224, 'n');
    EXPECT_FALSE(f.Session.SendAccount(account, true));
    // Two base 128 digits count up to 16383, and this list has one flag more.
    EXPECT_FALSE(f.Session.SendServerFlags(std::vector<std::string>(16384, "f")));
    EXPECT_FALSE(f.Session.SendCommand("two\nlines"));
    EXPECT_FALSE(f.Session.SendUpdateLevels({}));
    EXPECT_FALSE(f.Session.SendToAll("   "));
    EXPECT_FALSE(f.Session.SendPrivateMessage({5}, ""));
    EXPECT_TRUE(TakeQueued(f.Session).empty());
    const std::vector<std::string> boxes = BoxTexts();
    // Six calls were refused but only three boxes appear, so some refusals, such as those for
    // empty input, pass without a word to the user.
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_NE(boxes[0].find("account name"), std::string::npos);
    EXPECT_NE(boxes[1].find("server flag"), std::string::npos);
    EXPECT_NE(boxes[2].find("message"), std::string::npos);
}
