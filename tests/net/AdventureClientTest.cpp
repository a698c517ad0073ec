// The game-server connection against the independent Python server: the exact login line, the
// scramble byte of every later line, the request queues, and what closing does to the online state.
#include "PeerProcess.h"
#include "RecordingFakes.h"
#include "UAdventureClient.h"
#include "UGameConnection.h"
#include "UGameFiles.h"
#include "UGlobals.h"
#include "UOrlumAni.h"
#include "UWebClient.h"
#include "UWire.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

namespace {

class AdventureClient : public ::testing::Test {
protected:
    void SetUp() override {
        ResetGlobals();
        NetOptions = {};
        ScramblerSettings = {};
        LoginAccount = "alice";
        LoginPassword = std::string("p\xE4ss w0rd!");
        ServerHost.clear();
        ServerPort.clear();
    }
    void TearDown() override { SetCurrentClient(nullptr); }

    // Starts the Python server and connects a client to it.
    std::unique_ptr<TAdventureClient> Connect(TPeerProcess& peer) {
        EXPECT_TRUE(peer.Started()) << "cannot start " << TPeerProcess::ScriptPath();
        ServerHost = "127.0.0.1";
        ServerPort = std::to_string(peer.Port);
        auto client = std::make_unique<TAdventureClient>();
        EXPECT_TRUE(peer.Command({{"cmd", "accept"}}).value("ok").toBool());
        return client;
    }

    static void Flush(TAdventureClient& client) {
        client.FlushOutput();
        ASSERT_TRUE(PollUntil(
            client.Socket, POLLOUT, [&] { return client.SendQueue.empty() && client.PendingLines.empty(); },
            [&] { client.FlushOutput(); }));
    }

    static QJsonObject ReadLines(TPeerProcess& peer, int count) {
        return peer.Command({{"cmd", "read_lines"}, {"count", count}, {"scrambled", true}, {"timeout", 20}});
    }

    static std::vector<std::string> Lines(const QJsonObject& reply) {
        std::vector<std::string> out;
        for (const QJsonValue& v : reply.value("lines").toArray()) out.push_back(TPeerProcess::Bytes(v));
        return out;
    }

    // What the connection handed up: the windows' and the online game's records.
    std::vector<std::string>& Reconnects = Fakes().Windows.Reconnects;
    std::vector<std::string>& ServerLines = Fakes().OnlineGame.Lines;
    std::vector<std::string>& RawBlocks = Fakes().OnlineGame.RawBlocks;
    int& LoginsStarted = Fakes().OnlineGame.LoginsStarted;
    int& GameResets = Fakes().OnlineGame.Resets;
};

TEST_F(AdventureClient, LoginBytesAreExactAndEveryLaterLineCarriesItsScrambleByte) {
    TPeerProcess peer(ScramblerSettings.Seed, ScramblerSettings.Multiplier);
    auto client = Connect(peer);
    ASSERT_TRUE(client->Connected);
    EXPECT_EQ(CurrentClient(), client.get());
    EXPECT_TRUE(IsOnline());
    EXPECT_EQ(ServerAddress, "127.0.0.1");
    EXPECT_EQ(LoginsStarted, 1);
    EXPECT_TRUE(Reconnects.empty());
    EXPECT_LE(client->ScrambleKey, 127u);

    // Lines of every shape: id only (the junk byte goes before the id or before the LF), all byte
    // values but LF, lines around and beyond the packet limit, and many short ones so that every
    // junk place occurs.
    std::vector<std::pair<int, std::string>> sent;
    std::string bytes;
    for (int c = 0; c < 256; ++c)
        if (c != '\n') bytes += char(c);
    sent.push_back({1, ""});
    sent.push_back({2, bytes});
    sent.push_back({3, std::string(4093, 'q')});
    sent.push_back({4, std::string(9000, 'r')});
    for (int i = 0; i < 300; ++i) sent.push_back({i % 200, std::string(i % 7, char('a' + i % 26))});
    for (size_t i = 0; i < sent.size(); ++i) {
        client->SendLine(sent[i].first, sent[i].second);
        if (i == 2) client->SendLine(5, "refused\nline");  // never sent, and the generator stays put
    }
    Flush(*client);

    QJsonObject reply = ReadLines(peer, 1 + static_cast<int>(sent.size()));
    ASSERT_TRUE(reply.value("ok").toBool()) << QJsonDocument(reply).toJson().toStdString().substr(0, 2000);
    EXPECT_TRUE(reply.value("errors").toArray().isEmpty())
        << QJsonDocument(reply.value("errors").toArray()).toJson().toStdString().substr(0, 2000);
    std::vector<std::string> lines = Lines(reply);

    std::string login = " ";
    login += char(client->ScrambleKey + 32);
    login += "QNW08011";
    login += char(5 + 32);
    login += "alice";
    login += char(10 + 32);
    login += std::string("p\xE4ss w0rd!");
    EXPECT_EQ(lines[0], login);
    QJsonObject parsed = reply.value("login").toObject();
    EXPECT_TRUE(parsed.value("well_formed").toBool());
    EXPECT_EQ(parsed.value("key").toInt(), static_cast<int>(client->ScrambleKey));

    for (size_t i = 0; i < sent.size(); ++i)
        ASSERT_EQ(lines[i + 1], char(sent[i].first + 32) + sent[i].second) << "line " << i;
}

TEST_F(AdventureClient, RequestQueuesKeepFourOutstandingAndAskForUpdatesOnce) {
    TPeerProcess peer(ScramblerSettings.Seed, ScramblerSettings.Multiplier);
    auto client = Connect(peer);
    for (const char* name : {"a.png", "Levels/B.GIF", "c.wav", "d.mova", "e.png", "a.png", ""})
        client->RequestMissingFile(name);
    client->RequestFileUpdate("x.png");
    client->RequestFileUpdate("x.png");
    client->FileArrived("b.gif");      // e.png moves into the four outstanding requests
    client->FileArrived("x.png");      // answered: no second update check this login
    client->RequestFileUpdate("x.png");
    client->SendLine(60, "marker");
    Flush(*client);

    QJsonObject reply = ReadLines(peer, 8);
    ASSERT_TRUE(reply.value("ok").toBool());
    std::vector<std::string> lines = Lines(reply);
    std::vector<std::string> expected = {"7a.png", "7b.gif", "7c.wav", "7d.mova",
                                         "B" + EncodeTime(0) + "x.png", "7e.png", "\\marker"};
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end()), expected);
    EXPECT_EQ(client->FileRequests.Names(), (std::vector<std::string>{"a.png", "c.wav", "d.mova", "e.png"}));
    EXPECT_TRUE(client->UpdateRequests.empty());
}

TEST(RequestQueue, TheNewestWaitingGoesFirstAndTheOldestWaitingGoesBeyondTheBound) {
    const size_t bound = TRequestQueue::MaxWaitingRequests;
    auto name = [](size_t i) { return "w" + std::to_string(i); };
    TRequestQueue queue(2);
    EXPECT_TRUE(queue.Ask("a"));
    EXPECT_TRUE(queue.Ask("b"));
    EXPECT_FALSE(queue.Ask("a")) << "asked once";
    for (size_t i = 0; i < bound + 10; ++i) EXPECT_FALSE(queue.Ask(name(i)));
    EXPECT_EQ(queue.size(), 2 + bound);
    EXPECT_FALSE(queue.Contains(name(9))) << "the oldest waiting were dropped";
    EXPECT_TRUE(queue.Contains(name(10)));
    EXPECT_FALSE(queue.Ask(name(10)));  // asked again while waiting: it goes first
    EXPECT_EQ(queue.Settle("a"), name(10));
    EXPECT_EQ(queue.Settle("b"), name(bound + 9)) << "then the newest";
    EXPECT_EQ(queue.Settle(name(11)), "") << "a waiting one leaves without a send";
    EXPECT_EQ(queue.Settle("unknown"), "");
    EXPECT_EQ(queue.size(), bound - 1);
    EXPECT_EQ(queue.Names().front(), name(10));
}

TEST_F(AdventureClient, ServerLinesAndRawBlocksReachTheDispatch) {
    TPeerProcess peer(ScramblerSettings.Seed, ScramblerSettings.Multiplier);
    auto client = Connect(peer);
    client->DisconnectText = "old";
    std::string board = std::string(1, char(101 + 32)) + std::string(8192, '\x20');
    std::string body = "0hello\n" + std::string(1, char(132)) + EncodeInt3(static_cast<int>(board.size())) + "\n" +
                       board + "1next\n";
    QJsonObject built = peer.Command({{"cmd", "build"}, {"packets", QJsonArray{QJsonObject{{"body", TPeerProcess::Hex(body)}}}}});
    ASSERT_TRUE(peer.Command({{"cmd", "send"}, {"hex", built.value("hex")}}).value("ok").toBool());
    PollUntil(client->Socket, POLLIN, [&] { return ServerLines.size() >= 2; }, [&] { client->ReadPackets(); });
    EXPECT_EQ(ServerLines, (std::vector<std::string>{"0hello", "1next"}));
    ASSERT_EQ(RawBlocks.size(), 1u);
    EXPECT_EQ(RawBlocks[0], board);
    EXPECT_TRUE(client->DisconnectText.empty());
}

TEST_F(AdventureClient, ClosingByTheServerLeavesTheOnlineGame) {
    for (std::string reason : {std::string(), std::string("The server restarts.")}) {
        SCOPED_TRACE(reason);
        Reconnects.clear();
        GameResets = 0;
        TPeerProcess peer(ScramblerSettings.Seed, ScramblerSettings.Multiplier);
        auto client = Connect(peer);
        EXPECT_TRUE(client->IsLeader);
        client->DisconnectText = reason;
        client->IsLeader = false;
        client->RequestedLevels = {"online.orlum"};
        LoginStage = 6;
        peer.Command({{"cmd", "close"}});
        // The read that finds the server gone only asks for the close: the frame's step goes on with the
        // online game as it was, and nothing more is read or sent.
        PollUntil(client->Socket, POLLIN, [&] { return client->CloseRequested(); }, [&] { client->ReadPackets(); });
        EXPECT_TRUE(client->CloseRequested());
        EXPECT_EQ(CurrentClient(), client.get());
        EXPECT_EQ(GameResets, 0);
        EXPECT_TRUE(Reconnects.empty());
        EXPECT_TRUE(FinishGameConnectionClose());
        EXPECT_FALSE(FinishGameConnectionClose());
        EXPECT_FALSE(client->Connected);
        EXPECT_EQ(CurrentClient(), nullptr);
        EXPECT_FALSE(IsOnline());
        EXPECT_TRUE(client->IsLeader);
        EXPECT_EQ(client->UdpPort, 0u);
        EXPECT_EQ(LoginStage, 0);
        EXPECT_TRUE(client->RequestedLevels.empty());
        EXPECT_EQ(GameResets, 1);
        EXPECT_EQ(Reconnects,
                  std::vector<std::string>{reason.empty() ? "You have been disconnected from the game server." : reason});
    }
}

// What the old game's peers named goes with it: each animation name a peer sends was an entry (and a
// file request) for the rest of the run, each picture address a download.
TEST_F(AdventureClient, ResettingTheOnlineStateLetsGoOfAnimationsAndDownloads) {
    TAdventureClient client{TAdventureClient::TUnconnected{}};
    SetOnline(true);
    for (int i = 0; i < 20; ++i) ASSERT_NE(LoadAni("peer" + std::to_string(i)), nullptr);
    EXPECT_EQ(CachedAniCount(), 20u);
    for (int i = 0; i < 12; ++i) WebDownloads().Start("http://127.0.0.1:1/p" + std::to_string(i) + ".png");
    EXPECT_EQ(WebDownloads().LiveCount() + WebDownloads().WaitingCount(), 12u);
    client.RequestMissingFile("lost.png");
    ASSERT_FALSE(client.FileRequests.empty());
    client.ResetOnlineState();
    EXPECT_EQ(GameResets, 1);
    EXPECT_TRUE(client.FileRequests.empty());
    EXPECT_EQ(CachedAniCount(), 0u);
    EXPECT_EQ(WebDownloads().LiveCount() + WebDownloads().WaitingCount(), 0u);
    SetOnline(false);
}

TEST_F(AdventureClient, FailedLoginsEndInTheReconnectWindow) {
    // No server chosen: only the window, the connection never becomes current.
    {
        TAdventureClient client;
        EXPECT_EQ(CurrentClient(), nullptr);
        EXPECT_EQ(Reconnects, std::vector<std::string>{"The connection could not be established!"});
    }
    // A port where nobody listens: the connection stays current but unconnected.
    int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof sa;
    ASSERT_EQ(bind(probe, reinterpret_cast<sockaddr*>(&sa), sizeof sa), 0);
    getsockname(probe, reinterpret_cast<sockaddr*>(&sa), &len);
    close(probe);
    for (std::string port : {std::to_string(ntohs(sa.sin_port)), std::string("http"), std::string("70000")}) {
        Reconnects.clear();
        GameResets = 0;
        ServerHost = "127.0.0.1";
        ServerPort = port;
        auto client = std::make_unique<TAdventureClient>();
        EXPECT_FALSE(client->Connected);
        EXPECT_EQ(CurrentClient(), client.get());
        EXPECT_EQ(Reconnects, std::vector<std::string>{"The connection could not be established!"});
        // Closing a connection that never connected resets the online state but shows nothing.
        client->CloseConnection();
        EXPECT_EQ(GameResets, 1);
        EXPECT_EQ(Reconnects.size(), 1u);
        client.reset();
        EXPECT_EQ(CurrentClient(), nullptr);
        EXPECT_TRUE(ServerHost.empty());
        EXPECT_TRUE(ServerPort.empty());
    }
}

TEST_F(AdventureClient, AnOverfullSendQueueDisconnects) {
    TPeerProcess peer(ScramblerSettings.Seed, ScramblerSettings.Multiplier);
    auto client = Connect(peer);
    uint32_t seed = 99;
    for (int i = 0; i < 200 && !client->CloseRequested(); ++i) {
        std::string noise(4000, ' ');
        for (char& c : noise) {
            seed = seed * 1103515245u + 12345u;
            c = char(32 + (seed >> 16) % 200);
        }
        client->SendLine(1, noise);  // never flushed: the server looks stuck
    }
    // Inside the send the close is only asked for; the frame's end carries it out.
    ASSERT_TRUE(client->CloseRequested());
    EXPECT_EQ(CurrentClient(), client.get());
    EXPECT_TRUE(Reconnects.empty());
    EXPECT_EQ(GameResets, 0);
    EXPECT_TRUE(FinishGameConnectionClose());
    EXPECT_EQ(GameResets, 1);
    EXPECT_FALSE(client->Connected);
    EXPECT_EQ(CurrentClient(), nullptr);
    EXPECT_EQ(Reconnects, std::vector<std::string>{"You have been disconnected from the game server."});
}

TEST_F(AdventureClient, PeerSocketFollowsTheOptions) {
    TPeerProcess peer(ScramblerSettings.Seed, ScramblerSettings.Multiplier);
    auto client = Connect(peer);
    EXPECT_GT(client->UdpPort, 0u);
    NetOptions.NoUdp = true;
    client->OpenPeerSocket();
    EXPECT_EQ(client->UdpPort, 0u);
    EXPECT_EQ(client->UdpSocket, -1);
}

TEST_F(AdventureClient, FileTrafficOfTheLowerLayersReachesTheConnection) {
    ServerHost = "127.0.0.1";
    ServerPort = "1";  // nobody listens: the connection is current but unconnected
    TAdventureClient client;
    ASSERT_EQ(CurrentClient(), &client);
    TConnectionFiles files;
    files.RequestMissingFile("sounds/Boom.wav");
    files.RequestFileUpdate("head1.png");
    client.FileArrived("head1.png");
    files.RequestFileUpdate("head1.png");  // answered once this login
    EXPECT_EQ(client.FileRequests.Names(), std::vector<std::string>{"boom.wav"});
    EXPECT_TRUE(client.UpdateRequests.empty());

    auto file = std::make_unique<TCachedStream>();
    file->FileName = "/game/levels/heads/head2.png";
    file->Stream = "PNG";
    ReceivedFiles.push_back(std::move(file));
    auto answer = std::make_unique<TCachedStream>();
    answer->FileName = "head3.png";  // an up-to-date answer: no data
    ReceivedFiles.push_back(std::move(answer));
    TReceivedFile found = files.FindReceivedFile("head2.png");
    EXPECT_TRUE(found.Found);
    EXPECT_TRUE(found.HasData);
    EXPECT_EQ(found.Data, "PNG");
    EXPECT_TRUE(files.FindReceivedFile("head3.png").Found);
    EXPECT_FALSE(files.FindReceivedFile("head3.png").HasData);
    EXPECT_FALSE(files.FindReceivedFile("head4.png").Found);
    ReceivedFiles.clear();

    // Without a connection nothing is asked.
    SetCurrentClient(nullptr);
    files.RequestMissingFile("late.png");
    EXPECT_EQ(client.FileRequests.Names(), std::vector<std::string>{"boom.wav"});
}

// Received files are kept in arrival order within a byte limit: the oldest go first when it would be
// passed, and a single file beyond the limit is refused without touching what is kept.
TEST(ReceivedFileList, KeepsTheNewestWithinItsByteLimit) {
    ReceivedFiles.clear();
    auto add = [](const std::string& name, size_t size) {
        auto file = std::make_unique<TCachedStream>();
        file->FileName = name;
        file->Stream.assign(size, 'x');
        return AddReceivedFile(std::move(file));
    };
    auto names = [] {
        std::vector<std::string> out;
        for (const auto& f : ReceivedFiles) out.push_back(f->FileName + ":" + std::to_string(f->Stream.size()));
        return out;
    };
    constexpr size_t MB = 1u << 20;
    ASSERT_NE(add("a.png", 34 * MB), nullptr);
    ASSERT_NE(add("b.png", 30 * MB), nullptr);
    EXPECT_EQ(names().size(), 2u) << "exactly at the limit both stay";
    ASSERT_NE(add("c.png", 1), nullptr);
    EXPECT_EQ(names(), (std::vector<std::string>{"b.png:" + std::to_string(30 * MB), "c.png:1"}));

    const std::vector<std::string> kept = names();
    EXPECT_EQ(add("huge.png", MaxReceivedBytes + 1), nullptr);
    EXPECT_EQ(names(), kept) << "a refused file drops nothing";
    EXPECT_EQ(add("b.png", MaxReceivedBytes + 1), nullptr);
    EXPECT_EQ(names(), kept) << "nor the copy it would have replaced";
    ReceivedFiles.clear();
}

// However many names a server answers, the list keeps the newest MaxReceivedEntries and finds each by
// its name at once; an answer "up to date" never pushes out the bytes of a copy of its name.
TEST(ReceivedFileList, KeepsAtMostItsEntriesAndFindsEachByName) {
    ReceivedFiles.clear();
    auto add = [](const std::string& name, const std::string& bytes) {
        auto file = std::make_unique<TCachedStream>();
        file->FileName = name;
        file->Stream = bytes;
        return AddReceivedFile(std::move(file));
    };
    ASSERT_NE(add("keep.png", "PNG"), nullptr);
    const size_t answers = MaxReceivedEntries + 1500;
    for (size_t i = 0; i < answers; ++i) add("f" + std::to_string(i) + ".gif", "");
    EXPECT_EQ(ReceivedFiles.size(), MaxReceivedEntries);
    EXPECT_EQ(FindReceivedFileEntry("keep.png"), nullptr) << "the oldest went first";
    EXPECT_EQ(FindReceivedFileEntry("f0.gif"), nullptr);
    const std::string newest = "f" + std::to_string(answers - 1) + ".gif";
    ASSERT_NE(FindReceivedFileEntry(newest), nullptr);
    EXPECT_EQ(ReceivedFiles.back()->FileName, newest);

    TCachedStream* copy = add(newest, "GIF89a");
    EXPECT_EQ(add(newest, ""), copy);
    EXPECT_EQ(FindReceivedFileEntry(newest)->Stream, "GIF89a");
    EXPECT_EQ(ReceivedFiles.size(), MaxReceivedEntries);
    ReceivedFiles.clear();
    EXPECT_EQ(FindReceivedFileEntry(newest), nullptr);
}

TEST(NicknameTags, SameGuildTest) {
    EXPECT_TRUE(TagContains("Bob (Knights)", "the (Knights) win"));
    EXPECT_FALSE(TagContains("Bob (Knights)", "the Knights win"));
    EXPECT_FALSE(TagContains("Bob ()", "()"));
    EXPECT_FALSE(TagContains("Bob (open", "(open"));
    EXPECT_FALSE(TagContains("Bob", "Bob"));
}

}  // namespace
