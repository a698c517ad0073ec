// The social windows in an online game: server lines through the dispatcher, the client's answers
// recorded with their exact bytes, the windows answering the lower layers as the program's own do.
#include "../net/GameServerPeer.h"
#include "RecordingClient.h"
#include "SocialFixture.h"

#include <QJsonArray>
#include <filesystem>
#include <QJsonDocument>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QLineEdit>

#include "UAdventureClient.h"
#include "UClientInterfaces.h"
#include "UGlobals.h"
#include "UMessageBrowser.h"
#include "UPlayerProps.h"
#include "UServerMessages.h"
#include "USocialFiles.h"
#include "UWire.h"

namespace {

// Feeds lines straight into a dispatcher of its own, so no socket is needed; only the last test
// drops the recording client and connects for real. Dispatcher and Windows are plain members and
// so still exist while TearDown uninstalls them.
class SocialOnlineTest : public SocialFixture {
protected:
    std::unique_ptr<TRecordingClient> Client;
    TServerMessages Dispatcher;
    TClientGameWindows Windows;

    void SetUp() override {
        SocialFixture::SetUp();
        Client = std::make_unique<TRecordingClient>();
        SetOnline(true);
        LoginStage = 6;
        // Puts the program's own window answers in place of the fakes, so that a server line
        // really changes the player list and opens windows. TearDown installs the fakes again
        // before Windows is destroyed.
        InstallInterface<TGameWindows>(&Windows);
        TPlayerListInstance->show();
    }
    void TearDown() override {
        // Runs while the client, the windows and the players still exist; the client is destroyed
        // further down and the rest in the base TearDown.
        ForgetOnlineGame();
        InstallInterface<TGameWindows>(&Fakes().Windows);
        SetOnline(false);
        LoginStage = 0;
        Client.reset();
        SocialFixture::TearDown();
    }
    // Builds a line as the dispatcher takes it: one byte with the id plus 32, then the payload. An
    // id of 5 would become the byte 37.
    void Line(int id, const std::string& payload) {
        Dispatcher.ServerLine(*Client, std::string(1, static_cast<char>(id + 32)) + payload);
    }
    // Lets a player enter by a server line instead of the fixture's Add, so the dispatcher creates
    // it. The result is null if it did not, which is why tests check it before use.
    TServerPlayer* Arrive(int id, const std::string& nick, const std::string& account) {
        Line(SvOtherPlayerProps, EncodeInt2(id) + PlayerPropEntry(PlayerPropNickname, FormatTextProp(nick)) +
                                      PlayerPropEntry(PlayerPropAccount, FormatTextProp(account)));
        return FindOtherPlayer(id);
    }
    // Searches the top-level widgets for a visible message editor that is not in send mode; null
    // if there is none. With several open it returns the first one found.
    static TMessageEditor* ShownReadWindow() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* m = dynamic_cast<TMessageEditor*>(w); m && m->isVisible() && !m->SendMode) return m;
        return nullptr;
    }
};

TEST_F(SocialOnlineTest, MessageArrivesIsReadAnsweredAndLogged) {
    TServerPlayer* amy = Arrive(20, "amy", "amy");
    TServerPlayer* zed = Arrive(21, "zed", "zed");
    ASSERT_TRUE(zed && amy);
    // Without unread messages the two stand in name order, amy directly above zed. The message
    // below must turn that order round.
    EXPECT_EQ(TPlayerListInstance->IndexOfPlayer(zed), TPlayerListInstance->IndexOfPlayer(amy) + 1);
    Line(SvPrivateMessage, EncodeInt2(21) + "\"hello there\"");
    EXPECT_EQ(zed->UnreadMessages, "\"hello there\"");
    // Unread first in its group.
    EXPECT_EQ(TPlayerListInstance->IndexOfPlayer(zed) + 1, TPlayerListInstance->IndexOfPlayer(amy));
    // One logged message takes two entries, a heading at 0 and the text at 1. That is why the log
    // has four entries after the reply.
    EXPECT_EQ(zed->LoadMessageLog().at(1), "\"hello there\"");

    TPlayerListInstance->ActivateRow(TPlayerListInstance->IndexOfPlayer(zed));
    TMessageEditor* read = ShownReadWindow();
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(zed->UnreadMessages.empty());
    EXPECT_TRUE(read->MessageBrowser->toPlainText().contains("hello there"));
    // Button4 has two roles in the same window: the first click turns reading into replying, the
    // second sends what was typed in between.
    read->findChild<QPushButton*>("Button4")->click();  // Reply
    read->findChild<QPlainTextEdit*>("RichEdit1")->setPlainText(QStringLiteral("fine, thanks\nand you?"));
    read->findChild<QPushButton*>("Button4")->click();  // Send
    // Each typed line becomes a quoted item, and commas join the items. The comma inside "fine,
    // thanks" stays within its quotes and so does not split the line.
    EXPECT_EQ(Client->LinesOf(ClPrivateMessage),
              std::vector<std::string>{EncodeInt2(1) + EncodeInt2(21) + "\"fine, thanks\",\"and you?\""});
    const std::vector<std::string> log = zed->LoadMessageLog();
    ASSERT_EQ(log.size(), 4u);
    // Newest first: the reply, then the message.
    EXPECT_TRUE(log[0].starts_with("You (")) << log[0];
    EXPECT_EQ(log[1], "\"fine, thanks\",\"and you?\"");
    EXPECT_TRUE(log[2].starts_with("Opposite (")) << log[2];
}

TEST_F(SocialOnlineTest, IgnoreInTheMessageWindowKeepsTheSavedHistoryAndTheBuddyMark) {
    TServerPlayer* bea = Arrive(23, "Bea", "Bea");
    ASSERT_NE(bea, nullptr);
    // Marked as a buddy before the ignore, so that the checks below can show that ignoring does
    // not take the mark away.
    SetPlayerBuddy(*bea, true);
    Line(SvPrivateMessage, EncodeInt2(23) + "\"buy my sword\"");
    ASSERT_TRUE(std::filesystem::exists(MessageLogPath(bea->Account)));
    TPlayerListInstance->ActivateRow(TPlayerListInstance->IndexOfPlayer(bea));
    TMessageEditor* read = ShownReadWindow();
    ASSERT_NE(read, nullptr);
    read->findChild<QPushButton*>("Button2")->click();  // Ignore
    EXPECT_FALSE(read->isVisible());
    EXPECT_TRUE(bea->Ignored);
    EXPECT_TRUE(bea->Buddy);
    EXPECT_TRUE(bea->UnreadMessages.empty());
    // Only the history in memory is emptied; the file checked above stays and is read again by
    // LoadMessageLog below.
    EXPECT_TRUE(bea->MessageHistory.empty());
    LoadAccountLists();  // both lists as saved
    // The account arrived as "Bea" but is listed as "bea": the lists hold it in lower case.
    EXPECT_EQ(IgnoredAccounts, std::vector<std::string>{"bea"});
    EXPECT_EQ(BuddyAccounts, std::vector<std::string>{"bea"});
    EXPECT_EQ(bea->LoadMessageLog().size(), 2u);  // the saved conversation stays
    Line(SvPrivateMessage, EncodeInt2(23) + "\"buy my shield\"");
    EXPECT_TRUE(bea->UnreadMessages.empty());  // ignored from now on
}

TEST_F(SocialOnlineTest, IgnoredPlayerGetsTheAutoReply) {
    TServerPlayer* ivy = Arrive(22, "Ivy", "Ivy");
    TPlayerListInstance->ListView1->selectionModel()->select(
        TPlayerListInstance->Model->index(TPlayerListInstance->IndexOfPlayer(ivy), 0), QItemSelectionModel::Select);
    // The selection comes first, then PrepareMenu, then the trigger, the same order as when a user
    // opens the menu on a selected row.
    TPlayerListInstance->PrepareMenu();
    TPlayerListInstance->IgnoreItem()->trigger();
    EXPECT_EQ(IgnoredAccounts, std::vector<std::string>{"ivy"});
    Line(SvPrivateMessage, EncodeInt2(22) + "psst");
    EXPECT_TRUE(ivy->UnreadMessages.empty());
    EXPECT_EQ(Client->LinesOf(ClPrivateMessage), std::vector<std::string>{EncodeInt2(1) + EncodeInt2(22) + AutoReplyText});
    // Neither the ignored message nor the automatic answer leaves an entry in the log.
    EXPECT_TRUE(ivy->LoadMessageLog().empty());
}

// A message goes to the server whatever its recipients; only one to at most 50 is logged as sent.
TEST_F(SocialOnlineTest, AMessageToMoreThanFiftyIsSentButNotLogged) {
    TServerPlayer* amy = Arrive(20, "amy", "amy");
    ASSERT_NE(amy, nullptr);
    // Tests both sides of the limit. The ids are 20 and then 101 upwards, to 149 for 50 recipients
    // and to 150 for 51; only 20 belongs to a player that exists here.
    for (int count : {50, 51}) {
        std::vector<int> ids{20};
        for (int i = 1; i < count; ++i) ids.push_back(100 + i);
        // Log and recorded lines are emptied in each round, or the entries of the round with 50
        // would still be there in the round with 51.
        amy->DeleteMessageLog();
        Client->Lines.clear();
        const std::string payload = RecipientPrefix(ids) + "\"hi all\"";
        SendPrivateMessageText(payload);
        EXPECT_EQ(Client->LinesOf(ClPrivateMessage), std::vector<std::string>{payload}) << count;
        EXPECT_EQ(amy->LoadMessageLog().size(), count <= 50 ? 2u : 0u) << count;
    }
}

TEST_F(SocialOnlineTest, ProfilesAreAskedForStoredShownAndSent) {
    TServerPlayer* gil = Arrive(23, "Gil", "gil");
    TPlayerListInstance->ListView1->selectionModel()->select(
        TPlayerListInstance->Model->index(TPlayerListInstance->IndexOfPlayer(gil), 0), QItemSelectionModel::Select);
    TPlayerListInstance->ProfileClick();
    EXPECT_EQ(Client->LinesOf(ClWantProfile).size(), 1u);
    // Writes each field behind one byte holding its length plus 32: "gil" gets the byte 35, an
    // empty field is a single space. One byte limits a field to 223 characters.
    auto profile = [](const std::vector<std::string>& fields) {
        std::string payload;
        for (const std::string& f : fields) payload += static_cast<char>(f.size() + 32) + f;
        return payload;
    };
    Line(SvProfile, profile({"gil", "Gil Green", "33", "male", "Hills", "", "gil@example.org", "http://g.org/",
                             "the well", "Slowly.", "3h", "12", "4", "5", "1700/60", "70", "90", "2", "false"}));
    const std::vector<std::string> stored = gil->LoadProfile();
    // Nineteen fields came in. The first is the account, which only says whose profile it is, so
    // eighteen are stored and the name is at 0.
    ASSERT_EQ(stored.size(), 18u);
    EXPECT_EQ(stored[0], "Gil Green");
    EXPECT_EQ(TProfileEditInstance->Player, gil);
    EXPECT_EQ(TProfileEditInstance->findChild<QLineEdit*>("Edit1")->text(), QStringLiteral("Gil Green"));
    EXPECT_EQ(TProfileEditInstance->findChild<QLineEdit*>("Edit12")->text(), QStringLiteral("1700/60"));

    // The own profile arrives (the account in any case), is stored and opens for editing; then it is
    // edited and sent.
    Line(SvProfile, profile({"ME", "Me Myself", "", "-", "", "", "", "http://", "", ""}));
    EXPECT_EQ(Local->LoadProfile().at(0), "Me Myself");
    EXPECT_EQ(TProfileEditInstance->Player, Local.get());
    EXPECT_EQ(TProfileEditInstance->findChild<QLineEdit*>("Edit1")->text(), QStringLiteral("Me Myself"));
    TProfileEditInstance->findChild<QLineEdit*>("Edit1")->setText(QStringLiteral("Me Too"));
    TProfileEditInstance->findChild<QLineEdit*>("Edit6")->setText(QStringLiteral("http://me.org/"));
    TProfileEditInstance->findChild<QPushButton*>("Button2")->click();
    const std::string sent = Client->LinesOf(ClProfile).at(0);
    // The length bytes can be checked by hand: \x22 is 34, so 2 characters for "me"; \x26 is 38,
    // so 6 for "Me Too"; \x2e is 46, so 14 for the address. Each \x20 is an empty field.
    EXPECT_EQ(sent, std::string("\x22me\x26Me Too\x20\x21-\x20\x20\x20\x2ehttp://me.org/\x20\x20"));
}

// The same over a real connection to the independent Python game server: a message it sends is logged
// and read, and the reply and the profile request reach it with their exact bytes.
TEST_F(SocialOnlineTest, AgainstTheTestServerMessagesAndProfileRequestsCarryTheirBytes) {
    Client.reset();
    UseTestServerLogin("me");
    TGameServerPeer server;
    ASSERT_TRUE(server.Started()) << "cannot start " << TPeerProcess::ScriptPath("game_server.py");
    // Packets read by the real client now reach this dispatcher, so the same windows and players
    // react as in the tests above.
    InstallInterface<TOnlineGame>(&Dispatcher);
    {
        TAdventureClient client;
        // Flushes first, so that the line has left the client before the server is asked for it.
        // The payload travels as hex because it may hold bytes that do not fit JSON text. A failed
        // ASSERT in here leaves only the lambda, not the test.
        auto expect = [&](int id, const std::string& payload) {
            ASSERT_TRUE(FlushClient(client));
            const QJsonObject line{{"id", id}, {"hex", TPeerProcess::Hex(payload)}};
            const QJsonObject got = server.Command({{"cmd", "expect"}, {"lines", QJsonArray{line}}, {"timeout", 10}});
            EXPECT_TRUE(got.value("ok").toBool()) << QJsonDocument(got).toJson().toStdString();
        };
        ASSERT_TRUE(FlushClient(client));  // the login line
        ASSERT_TRUE(server.Command({{"cmd", "accept"}, {"timeout", 20}}).value("ok").toBool());
        const std::string message = std::string(1, static_cast<char>(SvPrivateMessage + 32)) + EncodeInt2(21) + "\"hi me\"";
        QJsonArray ownProps;  // one pair: braces alone would copy the inner array
        ownProps.append(QJsonArray{0, "Me"});
        // The order matters: player 21 has to be known before the private message that names it as
        // the sender.
        const QJsonArray messages{
            QJsonObject{{"msg", "player_props"}, {"props", ownProps}},
            QJsonObject{{"msg", "other_player"}, {"id", 21}, {"props", QJsonArray{QJsonArray{0, "zed"}, QJsonArray{34, "zed"}}}},
            QJsonObject{{"msg", "line"}, {"hex", TPeerProcess::Hex(message)}}};
        const QJsonObject sent = server.Command({{"cmd", "send"}, {"messages", messages}});
        ASSERT_TRUE(sent.value("ok").toBool()) << QJsonDocument(sent).toJson().toStdString();
        // Reads packets until the message is stored. The player is tested first because it is
        // still missing until its own line has been handled.
        ASSERT_TRUE(PollUntil(client.Socket, POLLIN, [] { return FindOtherPlayer(21) && !FindOtherPlayer(21)->UnreadMessages.empty(); },
                              [&] { client.ReadPackets(); }));
        TServerPlayer* zed = FindOtherPlayer(21);
        EXPECT_EQ(zed->LoadMessageLog().at(1), "\"hi me\"");

        ReadPendingMessage(zed);
        TMessageEditor* read = ShownReadWindow();
        ASSERT_NE(read, nullptr);
        read->findChild<QPushButton*>("Button4")->click();  // Reply
        read->findChild<QPlainTextEdit*>("RichEdit1")->setPlainText(QStringLiteral("hi zed"));
        read->findChild<QPushButton*>("Button4")->click();  // Send
        expect(ClPrivateMessage, EncodeInt2(1) + EncodeInt2(21) + "\"hi zed\"");

        TPlayerListInstance->ListView1->selectionModel()->select(
            TPlayerListInstance->Model->index(TPlayerListInstance->IndexOfPlayer(zed), 0), QItemSelectionModel::Select);
        TPlayerListInstance->ProfileClick();
        expect(ClWantProfile, "zed");
        // Done inside the block, so the dispatcher is already replaced by the fake when the client
        // is destroyed at its end.
        InstallInterface<TOnlineGame>(&Fakes().OnlineGame);
    }
    // The login data are globals that outlive the test, so they are emptied for the ones that
    // follow.
    LoginAccount.clear();
    LoginPassword.clear();
}

}  // namespace
