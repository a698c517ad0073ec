#include "ClientFixture.h"
#include "UAdventureClient.h"
#include "UAdventureLevel.h"
#include "UClientWindows.h"
#include "UOnlinePlayers.h"
#include "UPeer.h"
#include "UPlayer.h"
#include "USockets.h"
#include "USounds.h"

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <poll.h>
#include <stdexcept>

namespace {
// A shown main window with a local player standing in a level. What a frame did shows in the counters
// it moves: the music's frames (every tick), the player's ticks, the script runs of the player's frame
// (the recording scripts) and the frames drawn (BlinkCounter).
class FrameTest : public ClientTest {
public:
    // The client connected to a listener on 127.0.0.1 and online; all of it is undone when it goes.
    struct TConnection {
        int Listener = -1, Server = -1;
        TAdventureClient* Client = nullptr;
        ~TConnection() {
            SetOnline(false);
            if (Client) SetCurrentClient(nullptr);
            delete Client;
            if (Server >= 0) ::close(Server);
            if (Listener >= 0) ::close(Listener);
        }
    };
    static void Connect(TConnection& c) {
        c.Listener = ListeningSocket();
        ASSERT_GE(c.Listener, 0);
        sockaddr_in sa{};
        socklen_t len = sizeof sa;
        ASSERT_EQ(getsockname(c.Listener, reinterpret_cast<sockaddr*>(&sa), &len), 0);
        ServerHost = "127.0.0.1";
        ServerPort = std::to_string(ntohs(sa.sin_port));
        c.Client = new TAdventureClient();
        ASSERT_EQ(CurrentClient(), c.Client);
        SetOnline(true);
        c.Server = ::accept(c.Listener, nullptr, nullptr);
        ASSERT_GE(c.Server, 0);
    }
    struct TSteps {
        int Music = 0, Ticks = 0, Draws = 0;
        bool operator==(const TSteps&) const = default;
    };

protected:
    std::shared_ptr<TAdventureLevel> Level = std::make_shared<TAdventureLevel>("frame.orlum");
    std::unique_ptr<TPlayer> Player;

    void SetUp() override {
        ClientTest::SetUp();
        new TAdventure();
        CreateClientWindows();
        Player = std::make_unique<TPlayer>();
        Player->Level = Level.get();
        Player->NeighbourLevels[4] = Level.get();
        Player->X = 30.5;
        Player->Y = 31;
        SetLocalPlayer(Player.get());
        Adventure->show();
    }
    void TearDown() override {
        SetLocalPlayer(nullptr);
        Player.reset();
        FreeClientWindows();
        delete Adventure;
        ClientTest::TearDown();
    }
    // Runs one frame and tells what it did.
    TSteps Frame() {
        const int music = MusicCounter, ticks = Player->TickCount, blink = BlinkCounter;
        Adventure->DXTimer1Timer();
        return {MusicCounter - music, Player->TickCount - ticks, (BlinkCounter - blink + 10) % 10};
    }
    static constexpr TSteps Idle{1, 0, 0}, Whole{1, 1, 1};
};

void PrintTo(const FrameTest::TSteps& s, std::ostream* os) {
    *os << "music " << s.Music << ", ticks " << s.Ticks << ", draws " << s.Draws;
}
}  // namespace

TEST_F(FrameTest, AFrameCountsTheMusicTicksThePlayerAndDraws) {
    EXPECT_EQ(Frame(), Whole);
    // A paused debugger holds the player still, only the script step goes on; the frame still draws.
    Fakes().Scripts.Paused = true;
    Fakes().Scripts.Runs.clear();
    EXPECT_EQ(Frame(), (TSteps{1, 0, 1}));
    EXPECT_EQ(Fakes().Scripts.Runs.size(), 1u);
    Fakes().Scripts.Paused = false;
    // A player without a level does not tick; the frame still draws.
    Player->Level = nullptr;
    EXPECT_EQ(Frame(), (TSteps{1, 0, 1}));
    EXPECT_FALSE(InFrame);
}

TEST_F(FrameTest, BlinksEveryTenthFrame) {
    BlinkCounter = 0;
    for (int i = 0; i < 25; ++i) Frame();
    EXPECT_EQ(BlinkCounter, 5);
}

TEST_F(FrameTest, ReentryReturnsAtOnce) {
    TSteps inner{};
    Fakes().Scripts.OnRun = [&] {
        Fakes().Scripts.OnRun = nullptr;
        inner = Frame();  // a tick arriving from a message loop inside the frame
    };
    EXPECT_EQ(Frame(), (TSteps{2, 1, 1}));
    EXPECT_EQ(inner, (TSteps{1, 0, 0}));
}

TEST_F(FrameTest, ExceptionEndsOnlyThatFrame) {
    bool fail = true;
    Fakes().Scripts.OnRun = [&] {
        if (fail) throw std::runtime_error("broken script");
    };
    EXPECT_EQ(Frame(), (TSteps{1, 1, 0}));
    EXPECT_FALSE(InFrame);
    fail = false;
    EXPECT_EQ(Frame(), Whole);
}

TEST_F(FrameTest, PauseTable) {
    struct Row {
        const char* what;
        QWidget* window;  // shown for the row; nullptr: the main window is hidden instead
        bool sparring;
        bool runs;
    };
    const Row rows[] = {
        {"help", TOptionsInstance, false, false},     {"help, sparring", TOptionsInstance, true, true},
        {"load level", TLoadLevelInstance, false, false}, {"load level, sparring", TLoadLevelInstance, true, true},
        {"web address", TOpenURLInstance, false, false}, {"web address, sparring", TOpenURLInstance, true, true},
        {"hidden", nullptr, false, false},            {"hidden, sparring", nullptr, true, true},
        {"player list", TPlayerListInstance, false, true},
        {"reconnect", TReconnectFrameInstance, false, false}, {"reconnect, sparring", TReconnectFrameInstance, true, false},
    };
    for (const auto& r : rows) {
        Level->SparringZone = r.sparring;
        if (r.window)
            r.window->show();
        else
            Adventure->hide();
        EXPECT_EQ(Frame() != Idle, r.runs) << r.what;
        if (r.window)
            r.window->hide();
        else
            Adventure->show();
    }
    Level->SparringZone = false;
    Adventure->Mode = 1;  // the editor draws on its own events
    EXPECT_EQ(Frame(), Idle);
    Adventure->Mode = 0;
    EXPECT_NE(Frame(), Idle);
}

TEST_F(FrameTest, PlayerGoneEndsTheProgram) {
    Player->Gone = true;
    EXPECT_EQ(Frame(), (TSteps{1, 1, 0}));
    EXPECT_TRUE(Terminating);
    EXPECT_TRUE(ApplicationEndRequested());
    EXPECT_EQ(ExitCode, 0);
    EXPECT_EQ(Frame(), Idle);
}

TEST_F(FrameTest, RecorderKeepsTheLast600Samples) {
    RecordingPositions = true;
    for (int i = 0; i < 800; ++i) Frame();  // 40 seconds
    EXPECT_EQ(RecordedPositions.size(), 1800u);
    EXPECT_DOUBLE_EQ(RecordedPositions[0], 30.5);
    EXPECT_DOUBLE_EQ(RecordedPositions[1], 31);
    EXPECT_DOUBLE_EQ(RecordedPositions[2], 2);
    Fakes().Scripts.Paused = true;
    RecordedPositions.clear();
    Frame();
    EXPECT_TRUE(RecordedPositions.empty());
}

TEST_F(FrameTest, CounterTimerMovesTheSecondsBytes) {
    ReceivedBytes = 1234;
    Adventure->Timer1Timer();
    EXPECT_EQ(BytesPerSecond, 1234);
    EXPECT_EQ(ReceivedBytes, 0);
    Adventure->Timer1Timer();
    EXPECT_EQ(BytesPerSecond, 0);
}

TEST_F(FrameTest, CloseDuringAFrameRunsAfterIt) {
    bool closedInside = true;
    Fakes().Scripts.OnRun = [&] {
        Fakes().Scripts.OnRun = nullptr;
        Adventure->close();  // e.g. from a message box's loop inside the frame
        closedInside = !Adventure->isVisible();
    };
    EXPECT_EQ(Frame(), Whole);  // the frame finished
    EXPECT_FALSE(closedInside);
    EXPECT_FALSE(Terminating);
    QCoreApplication::processEvents();
    EXPECT_FALSE(Adventure->isVisible());
    EXPECT_TRUE(Terminating);
    EXPECT_TRUE(ApplicationEndRequested());
    EXPECT_EQ(ExitCode, 0);
    EXPECT_FALSE(Adventure->FrameTimer->isActive());
}

TEST_F(FrameTest, ClosingWithoutEditorLevelsEndsTheProgram) {
    Adventure->close();
    EXPECT_FALSE(Adventure->isVisible());
    EXPECT_TRUE(Terminating);
    EXPECT_FALSE(Adventure->FrameTimer->isActive());
}

TEST_F(FrameTest, TimerDrivesFrames) {
    Adventure->FrameTimer->start();
    QElapsedTimer t;
    t.start();
    while (Player->TickCount < 3 && t.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_GE(Player->TickCount, 3);
}

TEST_F(FrameTest, NoPacketIsReadWhileTheDebuggerHoldsAScript) {
    TConnection c;
    ASSERT_NO_FATAL_FAILURE(Connect(c));
    const int peer = c.Server;
    ASSERT_EQ(::write(peer, "\x7f\x7f\x01", 3), 3);  // the start of a packet still on its way
    ::usleep(50 * 1000);
    ReceivedBytes = 0;
    Fakes().Scripts.Paused = true;
    Frame();
    EXPECT_EQ(ReceivedBytes, 0);
    Fakes().Scripts.Paused = false;
    Frame();
    EXPECT_EQ(ReceivedBytes, 3);
}

// After the server's packets a frame reads the other clients' datagrams; the walk marks of the level's
// players start each frame cleared.
TEST_F(FrameTest, AFrameReadsThePeerChannelAfterTheServer) {
    TConnection c;
    ASSERT_NO_FATAL_FAILURE(Connect(c));
    TAdventureClient* client = c.Client;
    ASSERT_GT(client->UdpPort, 0u);

    const int udp = Sockets::OpenUdp(0);
    ASSERT_GE(udp, 0);
    TServerPlayer walker(7);
    walker.SetPeerAddress(0x7F000001u);
    walker.UDPPort = Sockets::LocalPort(udp);
    walker.WalkedThisTick = true;
    LevelPlayers.push_back(&walker);
    Fakes().OnlineGame.Known = {&walker};
    TPeer me(Player->PlayerId);
    const std::string datagram = EncodeDatagram(7, me, "6hi");
    uint32_t loopback = 0;
    ASSERT_TRUE(Sockets::ParseDottedAddress("127.0.0.1", loopback));
    ASSERT_TRUE(Sockets::SendDatagram(udp, loopback, static_cast<uint16_t>(client->UdpPort), datagram.data(), datagram.size()));
    pollfd p{client->UdpSocket, POLLIN, 0};
    ASSERT_EQ(poll(&p, 1, 5000), 1);

    Frame();
    ASSERT_EQ(Fakes().OnlineGame.PeerLines.size(), 1u);
    EXPECT_EQ(Fakes().OnlineGame.PeerLines[0], std::make_pair(static_cast<TPeer*>(&walker), std::string("6hi")));
    EXPECT_FALSE(walker.WalkedThisTick);

    LevelPlayers.clear();
    Sockets::CloseSocket(udp);
}
