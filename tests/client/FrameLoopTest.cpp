#include "ClientFixture.h"
#include "UClientWindows.h"

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <stdexcept>

namespace {
// A shown main window whose frame steps record themselves.
class FrameTest : public ClientTest {
protected:
    std::vector<std::string> log;
    bool sparring = false, hasLevel = true, paused = false, gone = false;

    void SetUp() override {
        ClientTest::SetUp();
        new TAdventure();
        CreateClientWindows();
        auto rec = [this](const char* name) { return [this, name] { log.push_back(name); }; };
        ClientHooks.CountMusicTick = rec("music");
        ClientHooks.PlayerInSparringZone = [this] { return sparring; };
        ClientHooks.ClearSoundFlags = rec("soundflags");
        ClientHooks.DebuggerPaused = [this] { return paused; };
        ClientHooks.PollDownloads = rec("downloads");
        ClientHooks.AnimateSurfaces = rec("animate");
        ClientHooks.ReadNetwork = rec("read");
        ClientHooks.PlayerHasLevel = [this] { return hasLevel; };
        ClientHooks.PlayerTick = rec("tick");
        ClientHooks.HasPlayer = [] { return true; };
        ClientHooks.PlayerPosition = [](double& x, double& y, int& d) {
            x = 30.5;
            y = 31;
            d = 2;
        };
        ClientHooks.FlushOutput = rec("flush");
        ClientHooks.UpdateDebugger = rec("debugger");
        ClientHooks.PlayerGone = [this] { return gone; };
        ClientHooks.DrawFrame = rec("draw");
        ClientHooks.PlayerListBlink = rec("blink");
        Adventure->show();
    }
    void TearDown() override {
        FreeClientWindows();
        delete Adventure;
        ClientTest::TearDown();
    }
    std::vector<std::string> Frame() {
        log.clear();
        Adventure->DXTimer1Timer();
        return log;
    }
    using Steps = std::vector<std::string>;
};
}  // namespace

TEST_F(FrameTest, StepsRunInOrder) {
    EXPECT_EQ(Frame(), (Steps{"music", "soundflags", "downloads", "animate", "tick", "draw"}));
    SetOnline(true);
    TDebuggerFrameInstance->show();
    EXPECT_EQ(Frame(), (Steps{"music", "soundflags", "downloads", "animate", "read", "tick", "flush", "debugger",
                              "draw"}));
    // A paused debugger still lets the player tick and the frame draw, but reads and sends nothing.
    paused = true;
    EXPECT_EQ(Frame(), (Steps{"music", "soundflags", "tick", "debugger", "draw"}));
    paused = false;
    hasLevel = false;
    EXPECT_EQ(Frame(), (Steps{"music", "soundflags", "downloads", "animate", "read", "flush", "debugger", "draw"}));
    EXPECT_FALSE(InFrame);
}

TEST_F(FrameTest, BlinksEveryTenthFrame) {
    int blinks = 0;
    for (int i = 0; i < 30; ++i)
        for (const auto& s : Frame()) blinks += s == "blink";
    EXPECT_EQ(blinks, 3);
}

TEST_F(FrameTest, ReentryReturnsAtOnce) {
    std::vector<std::string> inner;
    ClientHooks.PlayerTick = [&] {
        log.push_back("tick");
        const size_t before = log.size();
        Adventure->DXTimer1Timer();  // a tick arriving from a message loop inside the frame
        inner.assign(log.begin() + static_cast<long>(before), log.end());
    };
    Frame();
    EXPECT_EQ(inner, (Steps{"music"}));
    EXPECT_EQ(log.back(), "draw");
}

TEST_F(FrameTest, ExceptionEndsOnlyThatFrame) {
    bool fail = true;
    ClientHooks.PlayerTick = [&] {
        log.push_back("tick");
        if (fail) throw std::runtime_error("broken script");
    };
    EXPECT_EQ(Frame(), (Steps{"music", "soundflags", "downloads", "animate", "tick"}));
    EXPECT_FALSE(InFrame);
    fail = false;
    EXPECT_EQ(Frame(), (Steps{"music", "soundflags", "downloads", "animate", "tick", "draw"}));
}

TEST_F(FrameTest, PauseTable) {
    const Steps idle{"music"};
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
        sparring = r.sparring;
        if (r.window)
            r.window->show();
        else
            Adventure->hide();
        const Steps got = Frame();
        EXPECT_EQ(got != idle, r.runs) << r.what;
        if (r.window)
            r.window->hide();
        else
            Adventure->show();
    }
    Adventure->Mode = 1;  // the editor draws on its own events
    EXPECT_EQ(Frame(), idle);
    Adventure->Mode = 0;
    EXPECT_NE(Frame(), idle);
}

TEST_F(FrameTest, PlayerGoneEndsTheProgram) {
    gone = true;
    EXPECT_EQ(Frame(), (Steps{"music", "soundflags", "downloads", "animate", "tick"}));
    EXPECT_TRUE(Terminating);
    EXPECT_TRUE(ApplicationEndRequested());
    EXPECT_EQ(ExitCode, 0);
    EXPECT_EQ(Frame(), Steps{"music"});
}

TEST_F(FrameTest, RecorderKeepsTheLast600Samples) {
    RecordingPositions = true;
    for (int i = 0; i < 800; ++i) Frame();  // 40 seconds
    EXPECT_EQ(RecordedPositions.size(), 1800u);
    EXPECT_DOUBLE_EQ(RecordedPositions[0], 30.5);
    EXPECT_DOUBLE_EQ(RecordedPositions[1], 31);
    EXPECT_DOUBLE_EQ(RecordedPositions[2], 2);
    paused = true;
    Frame();
    EXPECT_EQ(RecordedPositions.size(), 1800u);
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
    ClientHooks.PlayerTick = [&] {
        Adventure->close();  // e.g. from a message box's loop inside the frame
        closedInside = !Adventure->isVisible();
        log.push_back("tick");
    };
    Frame();
    EXPECT_FALSE(closedInside);
    EXPECT_EQ(log.back(), "draw");  // the frame finished
    EXPECT_FALSE(Terminating);
    QCoreApplication::processEvents();
    EXPECT_FALSE(Adventure->isVisible());
    EXPECT_TRUE(Terminating);
    EXPECT_TRUE(ApplicationEndRequested());
    EXPECT_EQ(ExitCode, 0);
    EXPECT_FALSE(Adventure->FrameTimer->isActive());
}

TEST_F(FrameTest, CloseQueryCanRefuse) {
    bool allow = false;
    ClientHooks.CloseQuery = [&] { return allow; };
    Adventure->close();
    EXPECT_TRUE(Adventure->isVisible());
    EXPECT_FALSE(Terminating);
    allow = true;
    Adventure->close();
    EXPECT_FALSE(Adventure->isVisible());
    EXPECT_TRUE(Terminating);
}

TEST_F(FrameTest, TimerDrivesFrames) {
    int frames = 0;
    ClientHooks.DrawFrame = [&] { ++frames; };
    Adventure->FrameTimer->start();
    QElapsedTimer t;
    t.start();
    while (frames < 3 && t.elapsed() < 2000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_GE(frames, 3);
}
