#include "WindowsFixture.h"

#include "UDesCipher.h"
#include "UServerListClient.h"
#include "UGameConnection.h"
#include "../net/PeerProcess.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTreeWidget>

#include "UImageAnimation.h"
#include "UPlayerRender.h"

namespace {
TServerEntry Entry(const std::string& name, const std::string& host = "127.0.0.1", const std::string& port = "14900") {
    return {name, "English", "First line\nsecond line", "http://" + name + ".example/", "1.0", "7", host, port};
}
}  // namespace

TEST_F(WindowsTest, ReplyBecomesRowsAndDetails) {
    PutGameFolder();
    Start();
    TServerListFrame& w = *TServerListFrameInstance;
    w.ServerListReceived({Entry("Aldmoor"), {"short", "x"}, Entry("Brightfen")});
    // Rows only for entries of more than five fields; each row knows its entry.
    ASSERT_EQ(w.ListView1->topLevelItemCount(), 2);
    EXPECT_EQ(w.ListView1->topLevelItem(1)->text(0), QStringLiteral("Brightfen"));
    EXPECT_EQ(w.ListView1->topLevelItem(1)->text(1), QStringLiteral("7"));
    EXPECT_EQ(w.Edit1->text(), QStringLiteral("Aldmoor"));
    EXPECT_EQ(w.RichEdit1->toPlainText(), QStringLiteral("First line"));
    w.ListView1->setCurrentItem(w.ListView1->topLevelItem(1));
    EXPECT_EQ(w.SelectedIndex, 2);
    EXPECT_EQ(w.Edit1->text(), QStringLiteral("Brightfen"));
    EXPECT_EQ(w.Edit4->text(), QStringLiteral("http://Brightfen.example/"));
    EXPECT_TRUE(w.Button1->isEnabled());
    // One more entry by itself, and a new whole list keeps the selection while it is inside.
    w.ServerEntryReceived(Entry("Cinder"));
    EXPECT_EQ(w.ListView1->topLevelItemCount(), 3);
    w.ServerListReceived({Entry("Dunmere"), Entry("Eastwatch"), Entry("Fallow")});
    EXPECT_EQ(w.SelectedIndex, 2);
    EXPECT_EQ(w.Edit1->text(), QStringLiteral("Fallow"));
    // Without a web host there is no account page.
    EXPECT_FALSE(w.SpeedButton2->isVisible());
    EXPECT_EQ(AccountPageAddress(), "");
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Orlum Server List"));
}

TEST_F(WindowsTest, ConnectTakesAccountMapsAndServer) {
    PutGameFolder();
    RecentAccounts = "";
    Start();
    TServerListFrame& w = *TServerListFrameInstance;
    for (const char* a : {"a1", "a2", "a3", "a4", "Alice"}) w.accountbox->addItem(QString::fromLatin1(a));
    TServerEntry twelve = Entry("Maps");
    for (const char* f : {"world.txt", "world.png", "13.1875", "8"}) twelve.push_back(f);
    w.ServerListReceived({twelve});
    const TMapScale miniBefore = MiniMapScale;
    w.accountbox->setEditText(QStringLiteral("ALICE"));
    w.passedit->setText(QStringLiteral("pw"));
    w.Button1Click();
    // The account moves to the top in its new writing; five at most.
    EXPECT_EQ(RecentAccounts, "ALICE,a1,a2,a3,a4");
    EXPECT_EQ(LoginAccount, "ALICE");
    EXPECT_EQ(LoginPassword, "pw");
    EXPECT_EQ(BigMapFileName, "world.txt");
    EXPECT_EQ(BigMapImageName, "world.png");
    EXPECT_EQ(BigMapScale.X, 1688);
    EXPECT_EQ(BigMapScale.Y, 1024);
    EXPECT_EQ(MiniMapScale.X, miniBefore.X);  // twelve fields: the mini-map stays
    EXPECT_EQ(ServerHost, "127.0.0.1");
    EXPECT_EQ(ServerPort, "14900");
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(Adventure->isVisible());
    EXPECT_NE(LocalPlayer, nullptr);
    EXPECT_EQ(keyring.at("Client/alice:pass"), "pw");

    // Scales that are no finite numbers leave the scales alone.
    twelve[10] = "nan";
    twelve[11] = "1e300";
    w.ServerListReceived({twelve});
    w.Button1Click();
    EXPECT_EQ(BigMapScale.X, 1688);
}

TEST_F(WindowsTest, EntriesWithoutAProperHostOrPortCannotConnect) {
    PutGameFolder();
    Start();
    TServerListFrame& w = *TServerListFrameInstance;
    struct {
        std::string Host, Port;
    } bad[] = {{"", "14900"}, {"evil host", "14900"}, {"a\x01" "b", "14900"}, {"h", "0"}, {"h", "65536"},
               {"h", "12ab"}, {"h", "-5"}, {"h", ""}};
    for (const auto& b : bad) {
        ServerHost.clear();
        w.ShowOverGame();
        w.ServerListReceived({Entry("Bad", b.Host, b.Port)});
        w.Button1Click();
        EXPECT_EQ(ServerHost, "") << b.Host << ":" << b.Port;
        EXPECT_TRUE(w.isVisible());
    }
    TServerEntry seven = Entry("Seven");
    seven.pop_back();
    w.ServerListReceived({seven});
    EXPECT_FALSE(w.Button1->isEnabled());
}

TEST_F(WindowsTest, SecondServerDuringAGameIsNoFirstStart) {
    PutGameFolder();
    Start();
    ServerHost = "127.0.0.1";
    ServerPort = "1";  // nothing listens: the connection stays current and unconnected
    OpenGameConnection();
    ASSERT_NE(CurrentClient(), nullptr);
    BigMapLevels = {"a", "b"};
    TServerListFrame& w = *TServerListFrameInstance;
    w.ServerListReceived({Entry("Other")});
    w.Button1Click();
    EXPECT_EQ(CurrentClient(), nullptr);
    EXPECT_TRUE(BigMapLevels.empty());
    EXPECT_EQ(Fakes().OnlineGame.Resets, 1);
}

// Connecting from the list during a game makes a new local player: the profile window showing the
// old one lets go of it, so painting its icon and Send read nothing freed.
TEST_F(WindowsTest, ConnectDuringAGameLeavesNoProfileOnTheFreedPlayer) {
    PutGameFolder();
    Start();
    ConnectFrame->Button2->click();  // training
    ASSERT_NE(LocalPlayer, nullptr);
    TProfileEdit& profile = *TProfileEditInstance;
    profile.EditOwnProfile(true);
    ASSERT_EQ(profile.Player, LocalPlayer);
    TServerListFrame& w = *TServerListFrameInstance;
    w.ServerListReceived({Entry("Other", "127.0.0.1", "1")});
    w.Button1Click();
    ASSERT_NE(LocalPlayer, nullptr);
    EXPECT_EQ(profile.Player, nullptr);
    profile.PaintBox1->repaint();
    profile.findChild<QPushButton*>("Button2")->click();
    EXPECT_EQ(profile.Player, nullptr);
}

// A dropped connection leaves none behind, yet the world maps of its server stay loaded: connecting
// from the list to another server loads the new server's grid and picture all the same.
TEST_F(WindowsTest, ConnectAfterADropLoadsTheNewServersMaps) {
    PutGameFolder();
    Put("old.png", MakePalettePng(8, 8, {0x000000, 0x0000FF}, [](int, int) { return 1; }));
    Put("new.png", MakePalettePng(24, 16, {0x000000, 0xFF0000}, [](int, int) { return 1; }));
    Put("new.txt", "c.orlum,d.orlum,e.orlum\n");
    Start();
    // What the dropped server left: its grid and its picture, and no connection.
    ASSERT_EQ(CurrentClient(), nullptr);
    BigMapLevels = {"a.orlum", "b.orlum"};
    MiniMapLevels = {"a.orlum"};
    SetWorldMapPicture(LoadFirstFrame((root / "old.png").string()));
    ASSERT_NE(RenderImages.MapAnimation, nullptr);
    TServerListFrame& w = *TServerListFrameInstance;
    TServerEntry entry = Entry("Next");
    for (const char* f : {"new.txt", "new.png", "1", "1"}) entry.push_back(f);
    w.ServerListReceived({entry});
    w.Button1Click();
    EXPECT_EQ(BigMapLevels, (std::vector<std::string>{"c.orlum", "d.orlum", "e.orlum"}));
    EXPECT_NE(MiniMapLevels, std::vector<std::string>{"a.orlum"});
    ASSERT_NE(RenderImages.MapAnimation, nullptr);
    EXPECT_EQ(RenderImages.MapAnimation->Width, 24);
}

TEST_F(WindowsTest, ServerListCloseBoxAtStartAndDuringAGame) {
    PutGameFolder();
    Start();
    TServerListFrameInstance->ShowOverGame();
    Adventure->show();  // during a game: only hidden
    TServerListFrameInstance->close();
    ASSERT_NE(TServerListFrameInstance, nullptr);
    EXPECT_FALSE(Terminating);
    Adventure->hide();  // at start: the program ends
    TServerListFrameInstance->ShowOverGame();
    TServerListFrameInstance->close();
    EXPECT_TRUE(Terminating);
    EXPECT_EQ(TServerListFrameInstance, nullptr);
}

TEST_F(WindowsTest, RefusedListServerAtStartIsFatalDuringAGameSilent) {
    PutGameFolder();
    int port = 0;
    {
        const int s = ListeningSocket();
        port = Sockets::LocalPort(s);
        Sockets::CloseSocket(s);
    }
    {
        TSettingsStore service(QStringLiteral("Service"));
        service.Write(QStringLiteral("listserverport"), QString::number(port));
    }
    Start();
    TServerListFrame& w = *TServerListFrameInstance;
    Adventure->show();
    w.RequestServerList();
    ASSERT_TRUE(WaitFor([&] { return !w.Client; }, [&] { w.Timer1Timer(); }, 10));
    EXPECT_TRUE(boxes.empty());
    EXPECT_FALSE(Terminating);
    Adventure->hide();
    w.RequestServerList();
    ASSERT_TRUE(WaitFor([&] { return !w.Client; }, [&] { w.Timer1Timer(); }, 10));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Caption, "Connection failed");
    EXPECT_EQ(boxes[0].Text, "The connection could not be established!");
    EXPECT_EQ(boxes[0].Icon, TMsgIcon::Error);
    EXPECT_TRUE(Terminating);
}

TEST_F(WindowsTest, LongPasswordWithoutKeyringIsToldOnceAtConnect) {
    PutGameFolder();
    SetOptionsKeyring(nullptr);  // no keyring at all: the sealed form holds 23 characters
    Start();
    SetOptionsKeyring(nullptr);
    TServerListFrame& w = *TServerListFrameInstance;
    w.ServerListReceived({Entry("Long", "", "0")});
    w.accountbox->setEditText(QStringLiteral("bob"));
    w.passedit->setText(QStringLiteral("a-password-of-thirty-chars-xyz"));
    w.Button1Click();
    w.Button1Click();
    int told = 0;
    for (const auto& b : boxes) told += b.Text == SealTextTooLongMessage;
    EXPECT_EQ(told, 1);
    EXPECT_EQ(SettingsText().find("a-password-of-thirty"), std::string::npos);
}

// A list server that answers with a corrupt packet and closes while the "Decompression error!" box is
// open: the window's timer goes on firing inside the box and must neither poll nor free the client the
// outer tick is still inside. At start (through RequestServerList) and during a game.
TEST_F(WindowsTest, CorruptListPacketWithTheServerGoneWhileTheBoxIsOpen) {
    PutGameFolder();
    Start();
    TServerListFrame& w = *TServerListFrameInstance;
    for (bool duringGame : {false, true}) {
        SCOPED_TRACE(duringGame ? "during a game" : "at start");
        boxes.clear();
        TPeerProcess server("list_server.py", {"--mode", "corrupt"});
        ASSERT_TRUE(server.Started());
        {
            TSettingsStore service(QStringLiteral("Service"));
            service.Write(QStringLiteral("listserverport"), QString::number(server.Port));
        }
        if (duringGame)
            Adventure->show();
        else
            Adventure->hide();
        int ticksInside = 0;
        Fakes().Shell.OnBox = [&] {
            // The user reads the box; the server is gone meanwhile.
            QElapsedTimer t;
            t.start();
            while (t.elapsed() < 400) {
                const int before = w.Timer1->isActive() ? 1 : 0;
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
                ticksInside += before;
                QThread::msleep(10);
            }
        };
        w.RequestServerList();
        ASSERT_TRUE(WaitFor([&] { return !w.Client; }, [&] { QCoreApplication::processEvents(); }, 15));
        Fakes().Shell.OnBox = nullptr;
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].Text, "Decompression error!");
        EXPECT_GT(ticksInside, 0);  // the timer did run while the box was open
        EXPECT_FALSE(w.Timer1->isActive());
        EXPECT_FALSE(Terminating);  // the list server answered: nothing failed
    }
}
