/*
 * Feeds server lines to an admin session through HandleLine and checks what they do to its
 * players, its settings and the recording view. One table, Cases, drives two tests: the first
 * sends each line whole, the second sends it cut at each shorter length. Both build a fresh
 * TOnline for every line, so nothing carries over. The other tests cover ids that are not online,
 * hidden chat and the size limit on unread messages. Numbers travel as bytes with 32 added, so a
 * two-byte 5 is 32, 37.
 */
#include "AdminTestSupport.h"
#include "UPlayerProps.h"

#include <gtest/gtest.h>

using namespace admin;

namespace {

// A fixture with two players online: 5 ("Ann", account "ann") and 300 ("Bob", account "bob").
struct TOnline : TSessionFixture {
    // The players arrive through the same kind of line that the tests examine, so every test here
    // rests on AdmPlayerAdded working. Id 300 needs both bytes of Id2, being 2 * 128 + 44.
    TOnline() {
        Session.HandleLine(TSessionFixture::Line(AdmPlayerAdded, Id2(5) + Text("ann") + " " + Text("Ann")));
        Session.HandleLine(TSessionFixture::Line(AdmPlayerAdded, Id2(300) + Text("bob") + " " + Text("Bob")));
        // Adding the two players was already reported to the view. Without this, a check for
        // exactly "added 7", "counts 3" would find the earlier calls in front.
        View.Calls.clear();
    }
};

struct TLineCase {
    int Id;
    std::string Payload;
    // What the whole line does to a fresh fixture.
    void (*Check)(TOnline&);
};

// After three texts come single bytes with 32 added: "!" is 1 for Banned, the space is 0 for
// LoadOnly and 35 is admin level 3. The ban reason is the last text.
std::string AccountRecord() {
    return Text("carl") + Text("pw") + Text("c@x.org") + "! " + B({35}) + Text("main") + Text("2024-01-01") +
           Text("spam");
}
// Lists carry their count in front: 32, 34 announces two weapons and 32, 33 one chest, while the
// flags have a one-byte count, 33 for one. The text "!" plus byte 40 is itself a property stream,
// id 1 with the value 8.
std::string AccountPlayerRecord() {
    return B({32, 33}) + Text("carl") + Text("main") + Text("!" + B({40})) + B({32, 34}) + Text("bow") +
           Text("bomb") + B({32, 33}) + Text(B({42, 98}) + "cave.orlum") + B({33}) + Text("door=open") +
           Text("first,second");
}

const std::vector<TLineCase>& Cases() {
    // In a property payload the byte before a value is the property id plus 32: a space is id 0,
    // the nickname, and "4" is id 20, the level. The flags case gives its second flag a length
    // byte of 20, below 32, which reads as an empty flag and not as an error.
    static const std::vector<TLineCase> cases = {
        {SvOtherPlayerProps, Id2(5) + " " + Text("Anna"),
         [](TOnline& f) { EXPECT_EQ(f.Session.FindPlayer(5)->Nickname, "Anna"); }},
        {AdmPlayerProps, Id2(300) + "4" + Text("cave.orlum"),
         [](TOnline& f) { EXPECT_EQ(f.Session.FindPlayer(300)->Level, "cave.orlum"); }},
        {SvToAll, Id2(5) + Text("hello all"), [](TOnline& f) { EXPECT_EQ(f.View.Chat, std::vector<std::string>{"ann:Ann|hello all"}); }},
        {SvDisconnectMessage, "bye now", [](TOnline& f) { EXPECT_EQ(f.Settings.DisconnectText, "bye now"); }},
        {SvAdminMessage, "one\xA7two",
         [](TOnline& f) {
             // Byte 0xA7 in the payload has to come out as a line break, in the chat and in the
             // log alike.
             EXPECT_EQ(f.View.Chat, std::vector<std::string>{"Admin Msg|one\ntwo"});
             EXPECT_EQ(f.View.Log, std::vector<std::string>{"Admin Msg: one\ntwo"});
         }},
        {SvPrivateMessage, Id2(300) + "hi,there",
         [](TOnline& f) {
             EXPECT_EQ(f.Session.FindPlayer(300)->UnreadMessages, "hi,there");
             EXPECT_EQ(f.Session.FindPlayer(300)->LastActivity, FixedClockMs());
         }},
        {AdmPlayerAdded, Id2(7) + Text("cy") + " " + Text("Cy") + "!" + B({40}),
         [](TOnline& f) {
             // A failed ASSERT leaves only this lambda. That keeps the null player from being
             // read, and the loop over the cases still goes on.
             ASSERT_NE(f.Session.FindPlayer(7), nullptr);
             EXPECT_EQ(f.Session.FindPlayer(7)->FullHearts, 8);
             // The view hears of the player first and of the new count second, and the count
             // includes the newcomer: two plus one.
             EXPECT_EQ(f.View.Calls, (std::vector<std::string>{"added 7", "counts 3"}));
         }},
        {AdmPlayerLeft, Id2(5),
         [](TOnline& f) {
             EXPECT_EQ(f.Session.FindPlayer(5), nullptr);
             EXPECT_EQ(f.View.Calls, (std::vector<std::string>{"leaving 5", "counts 1"}));
         }},
        {AdmPlayerUnused, Id2(5), [](TOnline& f) { EXPECT_TRUE(f.View.Calls.empty()); }},
        {AdmPlayerAccount, Id2(5) + "anne", [](TOnline& f) { EXPECT_EQ(f.Session.FindPlayer(5)->Account, "anne"); }},
        {AdmServerFlags, B({32, 34}) + Text("a=1") + B({20}),
         [](TOnline& f) { EXPECT_EQ(f.View.Flags, (std::vector<std::string>{"a=1", ""})); }},
        {AdmAccountNames, Text("zed") + Text("Amy") + Text("bob"),
         [](TOnline& f) { EXPECT_EQ(f.View.Names, (std::vector<std::string>{"Amy", "bob", "zed"})); }},
        {AdmAccountPlayer, AccountPlayerRecord(),
         [](TOnline& f) {
             ASSERT_EQ(f.View.AccountPlayers.size(), 1u);
             const TServerAccountPlayer& p = f.View.AccountPlayers[0];
             EXPECT_EQ(p.Account, "carl");
             EXPECT_EQ(p.Weapons, (std::vector<std::string>{"bow", "bomb"}));
             EXPECT_EQ(p.OpenedChests.size(), 1u);
             EXPECT_EQ(p.Flags, std::vector<std::string>{"door=open"});
             // Comments stay one comma text, unlike the weapons and flags, which are split into
             // lists.
             EXPECT_EQ(p.Comments, "first,second");
         }},
        {AdmAccount, AccountRecord(),
         [](TOnline& f) {
             ASSERT_EQ(f.View.Accounts.size(), 1u);
             const TServerAccount& a = f.View.Accounts[0];
             EXPECT_EQ(a.Email, "c@x.org");
             EXPECT_TRUE(a.Banned);
             EXPECT_FALSE(a.LoadOnly);
             EXPECT_EQ(a.AdminLevel, 3);
             EXPECT_EQ(a.BanReason, "spam");
         }},
        {AdmLogLine, "<b>not bold</b>", [](TOnline& f) { EXPECT_EQ(f.View.Log, std::vector<std::string>{"<b>not bold</b>"}); }},
    };
    return cases;
}
}  // namespace

TEST(AdminDispatch, EveryIdDoesItsPart) {
    for (const TLineCase& c : Cases()) {
        TOnline f;
        f.Session.HandleLine(TSessionFixture::Line(c.Id, c.Payload));
        SCOPED_TRACE(c.Id);
        c.Check(f);
    }
}

// Every line cut at every length: nothing is read beyond it, a record missing a required field is
// dropped whole, and the online list stays consistent.
TEST(AdminDispatch, EveryCutOfEveryLine) {
    for (const TLineCase& c : Cases()) {
        const std::string line = TSessionFixture::Line(c.Id, c.Payload);
        // The cuts run from the empty line to one byte short of the whole. The fixture is built
        // inside this loop because even a cut line may add or remove a player.
        for (size_t cut = 0; cut < line.size(); ++cut) {
            TOnline f;
            f.Session.HandleLine(std::string_view(line).substr(0, cut));
            SCOPED_TRACE(testing::Message() << "id " << c.Id << " cut " << cut);
            // A record that is read has its required fields whole; only its optional tail may be missing.
            for (const TServerAccount& a : f.View.Accounts) EXPECT_EQ(a.Email + a.AdminWorlds, "c@x.orgmain");
            // "(" is byte 40, so this is the world "main" followed by the property stream exactly
            // as sent.
            for (const TServerAccountPlayer& p : f.View.AccountPlayers) EXPECT_EQ(p.World + p.Properties, "main!(");
            // A cut list of names may still deliver some of them. Flags come with a count, and a
            // list that falls short of it must not reach the view at all.
            EXPECT_LE(f.View.Names.size(), 3u);
            EXPECT_TRUE(f.View.Flags.empty());
            // Two players are online, and a line adds at most one.
            EXPECT_LE(f.Session.Players().size(), 3u);
        }
    }
    // The account record needs the bytes after its three texts.
    TOnline f;
    f.Session.HandleLine(TSessionFixture::Line(AdmAccount, Text("carl") + Text("pw") + Text("c@x.org")));
    // The three single bytes are there but the admin worlds are not, so this record is dropped
    // too. An empty text for them is enough, since it still brings its length byte; what follows
    // it may be missing.
    f.Session.HandleLine(TSessionFixture::Line(AdmAccount, Text("carl") + Text("pw") + Text("c@x.org") + "!  "));
    EXPECT_TRUE(f.View.Accounts.empty());
    f.Session.HandleLine(TSessionFixture::Line(AdmAccount, Text("carl") + Text("pw") + Text("c@x.org") + "!  " + Text("")));
    EXPECT_EQ(f.View.Accounts.size(), 1u);
}

TEST(AdminDispatch, StrangersAndHiddenChatDoNothing) {
    TOnline f;
    f.View.ChatShown = false;
    for (const std::string& line : {
             // This sender is online, so only ChatShown keeps the text out. The last line of the
             // list is built by hand to start with a byte below 32, and in two parts because
             // "\x05c" would read as one hex escape.
             TSessionFixture::Line(SvToAll, Id2(5) + Text("unseen")),
             TSessionFixture::Line(SvToAll, Id2(99) + Text("stranger")),
             TSessionFixture::Line(SvPrivateMessage, Id2(99) + "who?"),
             TSessionFixture::Line(SvOtherPlayerProps, Id2(99) + " " + Text("X")),
             TSessionFixture::Line(AdmPlayerAccount, Id2(99) + "x"),
             TSessionFixture::Line(AdmPlayerLeft, Id2(99)),
             TSessionFixture::Line(90, "unknown"),
             std::string(1, '\x05') + "control",
         })
        f.Session.HandleLine(line);
    EXPECT_TRUE(f.View.Chat.empty());
    EXPECT_TRUE(f.View.Calls.empty());
    EXPECT_EQ(f.Session.Players().size(), 2u);
    // A chat line whose length byte is below 32 carries no text, even while chat is shown.
    f.View.ChatShown = true;
    f.Session.HandleLine(TSessionFixture::Line(SvToAll, Id2(5) + "\x1f"));
    EXPECT_TRUE(f.View.Chat.empty());
}

TEST(AdminDispatch, UnreadMessagesKeepTheNewest) {
    TOnline f;
    // The last message has 40003 bytes and is kept whole, while together with the one before it
    // the text would pass 80000. Older messages are therefore dropped entirely and never cut in
    // the middle.
    const std::string big(40000, 'm');
    f.Session.HandleLine(TSessionFixture::Line(SvPrivateMessage, Id2(5) + "old"));
    f.Session.HandleLine(TSessionFixture::Line(SvPrivateMessage, Id2(5) + big));
    f.Session.HandleLine(TSessionFixture::Line(SvPrivateMessage, Id2(5) + big + "new"));
    EXPECT_EQ(f.Session.FindPlayer(5)->UnreadMessages, big + "new");
    // Taking the unread text also clears it, which the next line checks.
    EXPECT_EQ(f.Session.TakeUnread(*f.Session.FindPlayer(5)), big + "new");
    EXPECT_FALSE(f.Session.FindPlayer(5)->HasUnread());
}
