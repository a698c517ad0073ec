// Varnok's windows, offscreen, against the independent test server (tests/admin/admin_server.py).
#include "../net/PeerProcess.h"
#include "AdminTestSupport.h"
#include "TempHome.h"
#include "UAdminSettings.h"
#include "UAdminWiring.h"
#include "UAdminWindows.h"
#include "UChatWindow.h"
#include "UDBAccountsList.h"
#include "UEditAccount.h"
#include "UEditAccountPlayer.h"
#include "UFlagList.h"
#include "UGameFiles.h"
#include "UGetAccountsList.h"
#include "UMessageBrowser.h"
#include "UMessageEditor.h"
#include "UPlayerStats.h"
#include "URTFMessage.h"
#include "URemoteFrame.h"
#include "USettingsStore.h"
#include "USendFrame.h"
#include "UStartFrame.h"
#include "UWarpFrame.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMessageBox>
#include <QSystemTrayIcon>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace admin;

namespace {

// A key given twice keeps its last value, because QJsonObject::insert replaces an existing entry.
QJsonObject Obj(std::initializer_list<std::pair<QString, QJsonValue>> fields) {
    QJsonObject o;
    for (const auto& [k, v] : fields) o.insert(k, v);
    return o;
}

// The windows of one Varnok, a private home, a program folder and the test server.
class Varnok : public ::testing::Test {
protected:
    // Declared first, so it is destroyed last: Folder is built from Home.Root, and the store, the
    // login and the history live on the paths set up for this test. The test's own name keeps the
    // homes of different tests apart.
    TTempHome Home{::testing::UnitTest::GetInstance()->current_test_info()->name()};
    std::filesystem::path Folder = Home.Root / "game";
    // W holds a plain pointer to this object, so a test changes options by assigning to it in
    // place. The windows do not own it.
    TAdminSettings Settings;
    // Must outlive Login, which is built on a reference to it. The declaration order takes care of
    // that, since members are destroyed in reverse.
    std::unique_ptr<TSettingsStore> Store;
    std::unique_ptr<TAdminLogin> Login;
    std::unique_ptr<TAdminHistory> History;
    TAdminWindows W;
    std::unique_ptr<TPeerProcess> Server;

    // The order matters: the program folder is set before AdminConfigPath() is asked, the store
    // exists before the login that refers to it, and W has its settings, login and path before the
    // windows are created from it.
    void SetUp() override {
        std::filesystem::create_directories(Folder);
        SetProgramFolder(Folder.string());
        Store = std::make_unique<TSettingsStore>(AdminSettingsGroup);
        Login = std::make_unique<TAdminLogin>(*Store, nullptr);
        History = std::make_unique<TAdminHistory>(TAdminHistory::DefaultFolder());
        W.Settings = &Settings;
        W.Login = Login.get();
        W.ConfigPath = AdminConfigPath();
        CreateAdminWindows(W, *History);
    }
    // The server process ends first, then the windows are freed while the settings, login and
    // history they point to are still alive. Tests that never logged in have a null Server, which
    // reset() accepts.
    void TearDown() override {
        Server.reset();
        FreeAdminWindows(W);
    }

    template <class T>
    T* Find(QWidget* window, const char* name) {
        // Looks through all descendants for this object name and this type. A child with the right
        // name but another type counts as missing: the failure names it and null is returned.
        T* child = window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }

    // Lets Varnok run its timer ticks until the condition holds (at most a few seconds).
    template <class Done>
    bool RunUntil(Done done, int ms = 5000) {
        QElapsedTimer timer;
        timer.start();
        while (!done()) {
            // The limit is tested after the condition, so a condition that already holds succeeds
            // without a single tick. A timeout only returns false, which is why callers wrap the
            // call in ASSERT_TRUE.
            if (timer.elapsed() > ms) return false;
            QApplication::processEvents(QEventLoop::AllEvents, 10);
            // Tests also wait for the connection to end, so the loop must go on turning without
            // ticking a session that has none.
            if (W.Remote->Session().HasConnection()) W.Remote->Tick();
            usleep(2000);
        }
        return true;
    }
    void Flush() {
        // Several rounds, because one tick may queue window events whose handling queues output
        // for the next tick. Nothing is waited for here; use RunUntil when an answer from the
        // server is needed.
        for (int i = 0; i < 3; ++i) {
            W.Remote->Tick();
            QApplication::processEvents();
        }
    }

    QJsonObject Command(const QJsonObject& cmd) {
        // Talks to the test server process over its control channel, not through Varnok's session.
        // A refusal prints both the command and the reply but does not stop the test.
        const QJsonObject reply = Server->Command(cmd);
        EXPECT_TRUE(reply.value("ok").toBool()) << QJsonDocument(cmd).toJson().toStdString()
                                                << QJsonDocument(reply).toJson().toStdString();
        return reply;
    }
    // The next n lines the server received.
    std::vector<std::string> Received(int n) {
        // Pushes out what Varnok has queued before the server is asked. The read consumes its
        // lines, so each call continues where the last one stopped, and asking for more lines than
        // were sent fails after the timeout.
        Flush();
        const QJsonObject reply = Command(Obj({{"cmd", "read"}, {"count", n}, {"timeout", 5}}));
        std::vector<std::string> lines;
        for (const QJsonValue& v : reply.value("lines").toArray()) lines.push_back(TPeerProcess::Bytes(v));
        return lines;
    }

    // Starts the server, fills the login dialog and presses OK; the server accepts the login.
    void LogIn(bool demo = false, std::function<void(TStartFrame*)> boxes = nullptr) {
        // The return type has to stay void: ASSERT_TRUE leaves a function with a plain return, and
        // it leaves only LogIn, not the test that called it.
        std::vector<std::string> args;
        if (demo) args.push_back("--demo");
        Server = std::make_unique<TPeerProcess>("../admin/admin_server.py", args);
        ASSERT_TRUE(Server->Started());
        TStartFrame* start = W.Start;
        Find<QLineEdit>(start, "ServerBox")->setText("127.0.0.1");
        // The port is the one the started server process reports, so the server must be running
        // before the dialog is filled.
        Find<QLineEdit>(start, "PortBox")->setText(QString::number(Server->Port));
        Find<QLineEdit>(start, "AccountBox")->setText("chief");
        Find<QLineEdit>(start, "PasswordBox")->setText("Pa55-word!");
        Find<QLineEdit>(start, "NicknameBox")->setText("Chief");
        // Runs after the standard entries and before OK, so a test can overwrite or clear any of
        // them.
        if (boxes) boxes(start);
        start->show();
        Find<QPushButton>(start, "OKButton")->click();
        ASSERT_TRUE(W.Remote->Session().HasConnection());
        // The login line has to leave Varnok before the server is told to accept it.
        Flush();
        ASSERT_TRUE(Command(Obj({{"cmd", "accept"}, {"timeout", 10}})).value("ok").toBool());
    }

    QString LogText() { return Find<QTextEdit>(W.Remote, "LogView")->toPlainText(); }
};

}  // namespace

// The login lines as a table of boxes and options; nothing else is sent, and nothing of them is shown.
TEST_F(Varnok, LoginLinesTable) {
    struct Case {
        const char* name;
        bool sendTimes, ignoreMass, away, emptyNickname;
        std::vector<std::string> lines;
    };
    const std::string login = B({33}) + "QSERV021" + B({37}) + "chief" + B({42}) + "Pa55-word!";
    const std::string away = "\" " + B({44}) + "Chief - away";
    // Numbers are offset by 32 as well. In the second case W ends in 47, which is 32 + 15 from
    // RespawnTimeBox, and Z ends in 62, which is 32 + 30, the value kept when the box holds "x".
    const Case cases[] = {
        {"every time kept", false, false, true, false, {login, away}},
        {"times sent, mass messages ignored", true, true, true, false,
         {login, "W" + B({32, 32, 32, 47}), "X" + B({32, 32, 32, 42}), "Y" + B({32, 32, 34, 76}),
          "Z" + B({32, 32, 32, 62}), "\"A!", away}},
        {"no away, empty nickname", false, false, false, true, {login, "\" " + B({37}) + "chief"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Assigned in place because the windows hold its address; FillBoxes then brings the dialog
        // in line with the fresh options, so nothing typed in the previous case remains.
        Settings = TAdminSettings();
        Settings.IgnoreMassMessages = c.ignoreMass;
        Settings.AttachAway = c.away;
        W.Start->FillBoxes();
        LogIn(false, [&c](TStartFrame* s) {
            // A ticked "Keep" box holds its time back. The first case shows it: RespawnTimeBox
            // says 15 there too, yet no W line is sent.
            for (const char* keep : {"RespawnTimeKeep", "HorseLifetimeKeep", "APIncrementTimeKeep", "BaddyRespawnTimeKeep"})
                s->findChild<QCheckBox*>(keep)->setChecked(!c.sendTimes);
            s->findChild<QLineEdit*>("RespawnTimeBox")->setText("15");
            s->findChild<QLineEdit*>("BaddyRespawnTimeBox")->setText("x");  // not a number: keeps 30
            // With no nickname the account name is sent in its place: byte 37 is 32 + 5, followed
            // by "chief".
            if (c.emptyNickname) s->findChild<QLineEdit*>("NicknameBox")->clear();
        });
        EXPECT_EQ(Received(static_cast<int>(c.lines.size())), c.lines);
        // Here the read is meant to fail: no further line within the short timeout is the proof
        // that nothing else was sent. It goes to Server directly because the fixture's Command
        // would count the refusal as a failure.
        EXPECT_FALSE(Server->Command(Obj({{"cmd", "read"}, {"count", 1}, {"timeout", 0.2}})).value("ok").toBool());
        EXPECT_EQ(LogText().indexOf("Pa55"), -1);
        // Ends the session and the server process, so the next case logs in again from a
        // disconnected state.
        W.Remote->Session().Disconnect();
        Server.reset();
    }
}

namespace {
QJsonObject PlayerJson(int id, const char* account, const char* nick, const char* level = "onlinestartlocal.orlum") {
    return Obj({{"id", id}, {"account", account}, {"nick", nick}, {"level", level}});
}
}  // namespace

TEST_F(Varnok, PlayersComeAndGoWithTheCountAndTheTip) {
    LogIn();
    // Takes the login and nickname lines off the server's queue. Without this a later Received(1)
    // would return one of them instead of the line under test.
    Received(2);
    Command(Obj({{"cmd", "add_player"}, {"player", PlayerJson(5, "ann", "Ann")}}));
    // The id 300 does not fit in one byte, and the level has a folder and a capital letter; the
    // list is expected to show "cave.orlum", without the folder and in lower case.
    Command(Obj({{"cmd", "add_player"}, {"player", PlayerJson(300, "bob", "Bob", "levels/Cave.orlum")}}));
    QLabel* count = Find<QLabel>(W.Remote, "CountLabel");
    ASSERT_TRUE(RunUntil([&] { return count->text() == "Current session count: 2"; }));
    EXPECT_EQ(W.Remote->findChild<QSystemTrayIcon*>()->toolTip(), "Orlum: 2 player(s)");
    QTreeWidget* list = W.PlayerStats->List();
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_TRUE(Find<QPushButton>(W.PlayerStats, "AdminToAllButton")->isEnabled());
    Command(Obj({{"cmd", "remove_player"}, {"id", 5}}));
    ASSERT_TRUE(RunUntil([&] { return count->text() == "Current session count: 1"; }));
    EXPECT_EQ(W.Remote->findChild<QSystemTrayIcon*>()->toolTip(), "Orlum: 1 player(s)");
    ASSERT_EQ(list->topLevelItemCount(), 1);
    EXPECT_EQ(list->topLevelItem(0)->text(ColumnLevel), "cave.orlum");
    EXPECT_EQ(list->topLevelItem(0)->text(ColumnId), "300");
}

// "To all" is its own choice, never a player id: a player whose id is 0 gets a message to him.
TEST_F(Varnok, AdminMessagesGoToThePlayerChosenOrToAll) {
    LogIn();
    Received(2);
    Command(Obj({{"cmd", "add_player"}, {"player", PlayerJson(0, "zed", "Zed")}}));
    Command(Obj({{"cmd", "add_player"}, {"player", PlayerJson(7, "ann", "Ann")}}));
    // The captions checked below contain the nicknames, so both players must have reached the
    // session before a window is opened for them.
    ASSERT_TRUE(RunUntil([&] { return W.Remote->Session().Players().size() == 2; }));
    struct Case {
        std::function<void()> open;
        QString caption;
        std::string line;
    };
    // A message to one player starts with "`" and the two-byte id, where 0 is an ordinary id; the
    // message to all starts with "_" and carries no id at all.
    const Case cases[] = {
        {[&] { W.SendFrame->OpenFor(0); }, "Send Message To Zed", "`" + Id2(0) + "hello"},
        {[&] { W.SendFrame->OpenFor(7); }, "Send Message To Ann", "`" + Id2(7) + "hello"},
        {[&] { Find<QPushButton>(W.PlayerStats, "AdminToAllButton")->click(); }, "Send Message To All", "_hello"},
    };
    for (const Case& c : cases) {
        c.open();
        ASSERT_TRUE(W.SendFrame->isVisible());
        EXPECT_EQ(W.SendFrame->windowTitle(), c.caption);
        W.SendFrame->Box()->setPlainText("hello");
        Find<QPushButton>(W.SendFrame, "SendButton")->click();
        EXPECT_EQ(Received(1), std::vector<std::string>{c.line}) << c.caption.toStdString();
        EXPECT_FALSE(W.SendFrame->isVisible());
    }
}

TEST_F(Varnok, ChatArrivesOnlyWhileTheWindowIsShown) {
    LogIn();
    Received(2);
    Command(Obj({{"cmd", "add_player"}, {"player", PlayerJson(5, "ann", "Ann")}}));
    ASSERT_TRUE(RunUntil([&] { return W.Remote->Session().FindPlayer(5) != nullptr; }));
    QTextEdit* chat = W.Chat->View();
    Command(Obj({{"cmd", "toall"}, {"id", 5}, {"text", "unheard"}}));
    // Lets the first line arrive while the chat is still hidden. If it were still on its way when
    // the window is shown, the test could no longer tell the two states apart.
    Flush();
    QApplication::processEvents();
    W.Chat->show();
    Command(Obj({{"cmd", "toall"}, {"id", 5}, {"text", "hello <b>all</b>"}}));
    ASSERT_TRUE(RunUntil([&] { return !chat->toPlainText().isEmpty(); }));
    EXPECT_EQ(chat->toPlainText(), "ann:Ann: hello <b>all</b>");
    // The administrator's own line goes out trimmed and shows under the nickname.
    W.Chat->LineBox()->setText("  hi there  ");
    W.Chat->SendLine();
    // Byte 40 is 32 + 8, the length of "hi there" once the two blanks on either side are gone.
    EXPECT_EQ(Received(1), std::vector<std::string>{"&" + B({40}) + "hi there"});
    EXPECT_EQ(chat->toPlainText(), "ann:Ann: hello <b>all</b>\nChief: hi there");
}

TEST_F(Varnok, ServerFlagsFillTheWindowAndGoBack) {
    LogIn();
    Received(2);
    Command(Obj({{"cmd", "flags"}, {"flags", QJsonArray{"a=1", "quest done"}}}));
    Find<QPushButton>(W.Remote, "ServerflagsButton")->click();
    EXPECT_EQ(Received(1), std::vector<std::string>{"d"});
    // The button only sends the request "d"; the window appears when the server's answer has come
    // in, hence the wait.
    ASSERT_TRUE(RunUntil([&] { return W.FlagList->isVisible(); }));
    EXPECT_EQ(W.FlagList->Box()->toPlainText(), "a=1\nquest done");
    W.FlagList->Box()->setPlainText("a=2\n\nnew");
    Find<QPushButton>(W.FlagList, "SendButton")->click();
    // The blank line is dropped, so two flags remain: bytes 32 and 34 hold the count 2, and each
    // 35 is 32 + 3, the length of "a=2" and of "new".
    EXPECT_EQ(Received(1), std::vector<std::string>{"e" + B({32, 34, 35}) + "a=2" + B({35}) + "new"});
    EXPECT_FALSE(W.FlagList->isVisible());
}

TEST_F(Varnok, AccountsArriveSortedAndComeBackAsTheServerExpects) {
    LogIn(true);
    Received(2);
    W.AccountsList->show();
    Find<QPushButton>(W.AccountsList, "GetListButton")->click();
    W.GetAccounts->Pattern()->setText(" t% ");
    W.GetAccounts->Conditions()->setText("adminlevel>0");
    W.GetAccounts->GetList();
    // The blanks around the pattern are trimmed: 34 is 32 + 2 for "t%", and 44 is 32 + 12 for
    // "adminlevel>0".
    EXPECT_EQ(Received(1), std::vector<std::string>{"h" + B({34}) + "t%" + B({44}) + "adminlevel>0"});
    ASSERT_TRUE(RunUntil([&] { return !W.AccountsList->Names().empty(); }));
    EXPECT_EQ(W.AccountsList->Names(), (std::vector<std::string>{"Ada", "rhea", "tomas", "wren"}));
    EXPECT_FALSE(Find<QPushButton>(W.AccountsList, "EditButton")->isEnabled());

    // The account, unchanged and with a new e-mail.
    QListView* view = W.AccountsList->List();
    // Rows count from zero, so row 2 is "tomas" in the sorted list checked above. Choosing a row
    // is also what enables the Edit button.
    view->setCurrentIndex(view->model()->index(2, 0));
    EXPECT_TRUE(Find<QPushButton>(W.AccountsList, "EditButton")->isEnabled());
    Find<QPushButton>(W.AccountsList, "EditButton")->click();
    EXPECT_EQ(Received(1), std::vector<std::string>{"mtomas"});
    ASSERT_TRUE(RunUntil([&] { return W.EditAccount->isVisible(); }));
    Find<QPushButton>(W.EditAccount, "ApplyButton")->click();
    // The server works out the bytes it expects for its stored account, so the test compares whole
    // lines without repeating the format. This command takes no line off the queue, which leaves
    // Varnok's answer for the next Received.
    const std::string unchanged =
        TPeerProcess::Bytes(Command(Obj({{"cmd", "expected_account"}, {"name", "tomas"}})).value("hex"));
    EXPECT_EQ(Received(1), std::vector<std::string>{"n" + unchanged});
    Find<QPushButton>(W.AccountsList, "EditButton")->click();
    // Drops the repeated "mtomas" request, so that the next line read is the changed account.
    Received(1);
    ASSERT_TRUE(RunUntil([&] { return W.EditAccount->isVisible(); }));
    // The blanks are typed on purpose: the server is asked for its expected bytes with the trimmed
    // address.
    Find<QLineEdit>(W.EditAccount, "EmailBox")->setText(" tom@example.net ");
    Find<QPushButton>(W.EditAccount, "ApplyButton")->click();
    const std::string changed = TPeerProcess::Bytes(
        Command(Obj({{"cmd", "expected_account"}, {"name", "tomas"}, {"email", "tom@example.net"}})).value("hex"));
    EXPECT_EQ(Received(1), std::vector<std::string>{"n" + changed});

    // The stored player, sent back unchanged, and with two chests filled.
    Find<QPushButton>(W.AccountsList, "EditPlayerButton")->click();
    EXPECT_EQ(Received(1), std::vector<std::string>{"j" + B({37}) + "tomas" + B({32})});
    ASSERT_TRUE(RunUntil([&] { return W.EditAccountPlayer->isVisible(); }));
    EXPECT_EQ(W.EditAccountPlayer->Box("XBox")->text(), "12");
    EXPECT_EQ(Find<QListWidget>(W.EditAccountPlayer, "ChestsList")->item(0)->text(), "(10, 2) in cave_a.orlum");
    Find<QPushButton>(W.EditAccountPlayer, "ApplyButton")->click();
    const std::string stored =
        TPeerProcess::Bytes(Command(Obj({{"cmd", "expected_account_player"}, {"name", "tomas"}})).value("hex"));
    EXPECT_EQ(Received(1), std::vector<std::string>{"l" + stored});
    EXPECT_FALSE(W.EditAccountPlayer->isVisible());
}

TEST_F(Varnok, WarpSendsHalfTiles) {
    LogIn(true);
    Received(2);
    ASSERT_TRUE(RunUntil([&] { return W.Remote->Session().Players().size() == 3; }));
    W.Warp->OpenFor(2);
    Find<QLineEdit>(W.Warp, "XBox")->setText("30.5");
    Find<QLineEdit>(W.Warp, "YBox")->setText("30");
    Find<QPushButton>(W.Warp, "WarpButton")->click();
    const std::vector<std::string> lines = Received(1);
    ASSERT_EQ(lines.size(), 1u);
    // Bytes 32 and 34 hold the player id 2. Coordinates travel in half tiles plus 32: 30.5 becomes
    // 61 and then 93, 30 becomes 60 and then 92. The level was not typed here, it comes with the
    // player.
    EXPECT_EQ(lines[0], "r" + B({32, 34, 93, 92}) + "onlinestartlocal.orlum");
    // The new position comes back from the server, so this also checks that the half tile survives
    // the way in.
    ASSERT_TRUE(RunUntil([&] { return W.Remote->Session().FindPlayer(2)->X == 30.5; }));
}

TEST_F(Varnok, PrivateMessagesBothWaysWriteTheHistory) {
    LogIn(true);
    Received(2);
    ASSERT_TRUE(RunUntil([&] {
        TServerPlayer* p = W.Remote->Session().FindPlayer(1);
        // The player may not have arrived at the first rounds, so the null check comes before the
        // question about unread messages.
        return p && p->HasUnread();
    }));
    W.PlayerStats->show();
    Received(1);  // the nickname without " - away"
    EXPECT_EQ(W.PlayerStats->RowIds().front(), 1);  // staff with an unread message comes first
    W.PlayerStats->OpenPlayer(1);
    ASSERT_EQ(W.Messages->Open().size(), 1u);
    TMessageEditor* read = W.Messages->Open().front();
    const QString shown = read->Browser()->toPlainText();
    EXPECT_NE(shown.indexOf("Welcome back!"), -1);
    EXPECT_NE(shown.indexOf("www.example.org/map"), -1);
    // The text of the script in the message must not turn up in the view, while the greeting and
    // the link's address do.
    EXPECT_EQ(shown.indexOf("alert"), -1);
    EXPECT_FALSE(W.Remote->Session().FindPlayer(1)->HasUnread());
    // Reply: a typed line holding a comma is quoted and arrives as one line.
    Find<QPushButton>(read, "Button4")->click();
    read->Editor()->setPlainText("thanks, Rhea\nsee you");
    Find<QPushButton>(read, "Button4")->click();
    // The two typed lines become two quoted fields joined by a comma, so the comma inside "thanks,
    // Rhea" cannot be taken for a line break.
    EXPECT_EQ(Received(1), std::vector<std::string>{"<" + B({32, 33, 32, 33}) + "\"thanks, Rhea\",\"see you\""});
    EXPECT_EQ(W.Messages->Pool().size(), 1u);  // the read window is kept for the next read

    const std::vector<THistoryEntry> entries = History->Read("rhea");
    // The newest entry comes first: the reply just sent is entry 0 with "You ", the message read
    // before it is entry 1 with "Opposite ".
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].Message, "\"thanks, Rhea\",\"see you\"");
    EXPECT_EQ(entries[0].Header.substr(0, 4), "You ");
    EXPECT_EQ(entries[1].Header.substr(0, 9), "Opposite ");
    W.History->ShowHistory(*W.Remote->Session().FindPlayer(1));
    EXPECT_EQ(W.History->windowTitle(), "History: (Admin) Rhea");
    EXPECT_TRUE(W.History->View()->toPlainText().startsWith("chief ("));

    // A second window to the same single player shows the open one.
    TMessageEditor* first = W.Messages->OpenSend({3});
    EXPECT_EQ(W.Messages->OpenSend({3}), first);
    // Adding a second recipient makes it a different message, so the open window for player 3
    // alone is not reused.
    EXPECT_NE(W.Messages->OpenSend({3, 2}), first);
}

TEST_F(Varnok, ServerTextIsNeverMarkup) {
    LogIn();
    Received(2);
    W.Chat->show();
    Command(Obj({{"cmd", "admin_message"}, {"text", "<b>restart</b>\u00a7at <i>noon</i>"}}));
    Command(Obj({{"cmd", "log"}, {"text", "Server: <a href='x'>link</a> & <img src=x>"}}));
    // Waits for the later of the two texts; by then the admin message, sent before it, has arrived
    // as well.
    ASSERT_TRUE(RunUntil([&] { return LogText().contains("link"); }));
    EXPECT_EQ(LogText(), "Admin Msg: <b>restart</b>\nat <i>noon</i>\nServer: <a href='x'>link</a> & <img src=x>");
    EXPECT_EQ(W.Chat->View()->toPlainText(), "Admin Msg: <b>restart</b>\nat <i>noon</i>");
}

// When the server closes, the disconnect box shows the server's last word, then the login dialog.
TEST_F(Varnok, ServerClosingEndsTheSession) {
    LogIn(true);
    Received(2);
    ASSERT_TRUE(RunUntil([&] { return W.Remote->Session().Players().size() == 3; }));
    W.PlayerStats->show();
    Command(Obj({{"cmd", "disconnect_text"}, {"text", "<b>Server going down</b>"}}));
    // Lets the farewell text reach Varnok before the connection is closed, since the disconnect
    // box is to show it.
    Flush();
    Command(Obj({{"cmd", "close"}}));
    ASSERT_TRUE(RunUntil([&] { return !W.Remote->Session().HasConnection(); }));
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"<b>Server going down</b>"});
    EXPECT_TRUE(W.Start->isVisible());
    EXPECT_FALSE(W.Remote->isVisible());
    EXPECT_FALSE(W.PlayerStats->isVisible());
    EXPECT_EQ(W.PlayerStats->List()->topLevelItemCount(), 0);
    EXPECT_EQ(Find<QLabel>(W.Remote, "CountLabel")->text(), "Current session count: 0");
}

// After a login the password is nowhere in clear; without a notification area the main window stays
// shown, and closing it asks before it ends Varnok.
TEST_F(Varnok, PasswordStaysHiddenAndTheWindowIsTheWayOut) {
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    LogIn(true);
    Received(2);
    // Waits until the server's own log text is shown, so the captured output covers the traffic
    // after the login and not just the login itself.
    ASSERT_TRUE(RunUntil([&] { return LogText().contains("markup"); }));
    const std::string out = ::testing::internal::GetCapturedStdout() + ::testing::internal::GetCapturedStderr();
    const std::string password = "Pa55-word!";
    EXPECT_EQ(out.find(password), std::string::npos);
    EXPECT_EQ(LogText().indexOf(QString::fromStdString(password)), -1);
    EXPECT_EQ(ReadAll((Folder / "controlconfig.txt").string()).find(password), std::string::npos);
    // Proves that the file was really written; without this the missing password would also be
    // true of an empty file. The account name check on the settings below does the same.
    EXPECT_NE(ReadAll((Folder / "controlconfig.txt").string()).find("nickname=Chief"), std::string::npos);
    EXPECT_EQ(Home.SettingsText().find(password), std::string::npos);
    EXPECT_NE(Home.SettingsText().find("accountname=chief"), std::string::npos);

    // The rest applies only without a notification area, so the test stops here if the main window
    // has a tray icon.
    ASSERT_FALSE(W.Remote->HasTray());
    EXPECT_TRUE(W.Remote->isVisible());
    EXPECT_NE(Find<QLabel>(W.Remote, "HintLabel")->text().indexOf("Close this window"), -1);
    // Answers are used up in order: the first close gets No and must leave everything running, the
    // second gets Yes and must request the end.
    Fakes().Shell.Answers = {TMsgResult::No, TMsgResult::Yes};
    W.Remote->close();
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Log out and end Varnok?"});
    EXPECT_TRUE(W.Remote->isVisible());
    EXPECT_FALSE(ApplicationEndRequested());
    W.Remote->close();
    EXPECT_TRUE(ApplicationEndRequested());
    ResetGlobals();
}

// Without a notification area, closing the main window asks once, and Yes logs out and ends Varnok.
// Varnok's own wiring answers here: its end of the program closes every window once more, which must
// not bring the question back.
TEST_F(Varnok, YesToTheCloseQuestionEndsVarnok) {
    LogIn(true);
    Received(2);
    ASSERT_FALSE(W.Remote->HasTray());
    // The recording fakes have to go first, so that the questions reach the real wiring and open
    // real message boxes.
    TRecordingFakes::UninstallAll();
    TAdminWiring wiring;
    ASSERT_TRUE(MissingAdminInterfaces().empty());

    std::vector<QString> questions;
    QTimer answer;
    // Varnok's question blocks in a nested event loop, where timers still fire, so this one can
    // find the box and press Yes. Every question is recorded, which makes a second one visible in
    // the final comparison.
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) return;
        questions.push_back(box->text());
        box->button(QMessageBox::Yes)->click();
    });
    answer.start(20);
    QTimer watchdog;
    watchdog.setSingleShot(true);
    // Ends the event loop if Varnok does not. The code 3 differs from the expected 0, so a hang
    // becomes a failed check instead of a test that never returns.
    QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(3); });
    watchdog.start(5000);
    // Posted, not called directly, so that the close happens once exec() is running and there is a
    // loop to end.
    QTimer::singleShot(0, W.Remote, [this] { W.Remote->close(); });
    const bool quitOnLastWindow = QApplication::quitOnLastWindowClosed();
    // Otherwise Qt itself would end the loop with code 0 when the last window closes, and the test
    // would pass without Varnok having asked for the end. The setting is application-wide, so the
    // old value is put back afterwards.
    QApplication::setQuitOnLastWindowClosed(false);
    const int code = QApplication::exec();
    QApplication::setQuitOnLastWindowClosed(quitOnLastWindow);
    answer.stop();
    watchdog.stop();
    EXPECT_EQ(code, 0);
    EXPECT_EQ(questions, std::vector<QString>{"Log out and end Varnok?"});
    EXPECT_TRUE(ApplicationEndRequested());
    EXPECT_FALSE(W.Remote->isVisible());
    ResetGlobals();
}

TEST_F(Varnok, ViewsKeepAHundredLines) {
    for (int i = 0; i < 101; ++i) {
        W.Remote->AddLogLine("Line: " + std::to_string(i));
        W.Chat->AddLine("a name of twenty-five chars", std::to_string(i));
    }
    const QStringList log = LogText().split('\n');
    ASSERT_EQ(log.size(), 100);
    EXPECT_EQ(log.front(), "Line: 1");
    const QStringList chat = W.Chat->View()->toPlainText().split('\n');
    ASSERT_EQ(chat.size(), 100);
    // The long name is cut to 19 characters and a dot, 20 in all, before the colon and the text.
    EXPECT_EQ(chat.back(), "a name of twenty-fi.: 100");
}
