// The UDP channel between clients against the independent Python game server, whose second socket
// plays another player's client (with its own datagram codec) and whose third plays a stranger. The
// server announces the other player's address and port; what arrives from elsewhere, empty, too long
// or holding zero bytes is handled as the channel's rules say, and the option "noudp" sends everything
// through the server.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <algorithm>
#include <filesystem>

#include "../net/GameServerPeer.h"
#include "RecordingFakes.h"
#include "UAdventureClient.h"
#include "UGameConnection.h"
#include "UAdventureLevel.h"
#include "UGameFiles.h"
#include "UGlobals.h"
#include "UOnlinePlayers.h"
#include "UPlayer.h"
#include "UServerMessages.h"

namespace {

std::string Bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values) out += static_cast<char>(v);
    return out;
}

// Our id 5 and the other player's 37 scramble with 5 XOR 37 = 32: every space of a line travels as a
// zero byte.
constexpr int MyId = 5, PeerId = 37;

int64_t PeerNow = 100;
int64_t PeerTestClock() { return PeerNow; }

class PeerChannel : public ::testing::Test {
protected:
    std::filesystem::path Folder;
    TServerMessages Game;
    std::unique_ptr<TPeerProcess> Server;
    std::unique_ptr<TAdventureClient> Client;
    std::unique_ptr<TPlayer> Me;
    int Barriers = 0;

    void SetUp() override {
        ResetGlobals();
        UseTestServerLogin();
        char tmpl[] = "/tmp/orlum_peers_XXXXXX";
        Folder = mkdtemp(tmpl);
        SetProgramFolder(Folder.string() + "/");
        SetLevelFolder(Folder.string() + "/");
        SaveImages = false;
        InstallInterface<TOnlineGame>(&Game);
        Me = std::make_unique<TPlayer>();
        SetLocalPlayer(Me.get());
        Server = std::make_unique<TPeerProcess>(
            "game_server.py", std::vector<std::string>{"--seed", std::to_string(ScramblerSettings.Seed), "--multiplier",
                                                       std::to_string(ScramblerSettings.Multiplier)});
        PeerNow = 100;
    }
    void TearDown() override {
        Client.reset();
        ForgetOnlineGame();
        SetLocalPlayer(nullptr);
        Me.reset();
        Server.reset();
        NetOptions = {};
        InstallInterface<TOnlineGame>(&Fakes().OnlineGame);
        std::error_code ec;
        std::filesystem::remove_all(Folder, ec);
    }

    void Frame() {
        if (!Client->Connected) return;
        Client->ReadPackets();
        Client->ReceivePeerData();
        if (Client->Connected) {
            Me->SendChangedProps();
            Client->FlushOutput();
        }
        // As the game's frame ends: a close asked for during it happens now.
        FinishGameConnectionClose();
    }
    template <class Done>
    bool Play(Done done) {
        return PollUntil(Client->UdpSocket >= 0 ? Client->UdpSocket : Client->Socket, POLLIN, done, [&] { Frame(); }, 10);
    }
    // A peer line from the other player's socket (or the stranger's); the datagram as it was sent.
    std::string PeerSends(int id, const std::string& payload, bool stranger = false) {
        QJsonObject cmd{{"cmd", "udp_line"}, {"sender", PeerId}, {"receiver", MyId},
                        {"line", TPeerProcess::Hex(static_cast<char>(id + 32) + payload)}};
        if (stranger) cmd.insert("from", "stranger");
        const QJsonObject reply = Server->Command(cmd);
        EXPECT_TRUE(reply.value("ok").toBool()) << QJsonDocument(reply).toJson().toStdString();
        return TPeerProcess::Bytes(reply.value("hex"));
    }
    void RawFromPeer(const std::string& datagram) {
        EXPECT_TRUE(Server->Command({{"cmd", "udp_send"}, {"from", "peer"}, {"hex", TPeerProcess::Hex(datagram)}})
                        .value("ok")
                        .toBool());
    }
    // A rupee laid by the other player at a place of its own, and the frames until it lies there: what
    // the peer sent before it has been read by then.
    bool Barrier() {
        ++Barriers;
        PeerSends(PeerItemAdd, Bytes({32 + 2 * Barriers, 32 + 2 * 40, 32}));
        return Play([&] { return Me->Level && Me->Level->Extras.size() == static_cast<size_t>(Barriers); });
    }
    TServerPlayer* Other() { return FindOtherPlayer(PeerId); }
    // The server names us, puts us on a level and announces player PeerId there with the given properties,
    // then the address and port of its peer socket, joining our level.
    void Announce(QJsonArray props) {
        props.append(QJsonArray{30, static_cast<double>(0x7F000001u)});
        props.append(QJsonArray{31, Server->Hello.value("udp").toInt()});
        props.append(QJsonArray{50, 1});
        QJsonArray own;  // appended: a one-element brace list would copy the inner array instead
        own.append(QJsonArray{14, MyId});
        const QJsonArray messages{
            QJsonObject{{"msg", "player_props"}, {"props", own}},
            QJsonObject{{"msg", "warp"}, {"x", 30}, {"y", 30}, {"level", "square.orlum"}},
            QJsonObject{{"msg", "board"}, {"fill", 0}},
            QJsonObject{{"msg", "other_player"}, {"id", PeerId}, {"props", props}}};
        ASSERT_TRUE(Server->Command({{"cmd", "send"}, {"messages", messages}}).value("ok").toBool());
    }
    // The client connects to the Python server, which accepts it, with its peer socket open.
    void Connect() {
        ASSERT_TRUE(Server->Started()) << "cannot start " << TPeerProcess::ScriptPath("game_server.py");
        ServerHost = "127.0.0.1";
        ServerPort = std::to_string(Server->Port);
        Client = std::make_unique<TAdventureClient>();
        Client->FlushOutput();
        ASSERT_TRUE(Server->Command({{"cmd", "accept"}}).value("ok").toBool());
        ASSERT_GT(Client->UdpPort, 0u);
    }
};

TEST_F(PeerChannel, DatagramsFromTheAnnouncedPlayerOnly) {
    ASSERT_NO_FATAL_FAILURE(Connect());
    Client->PeerClock = PeerTestClock;
    ASSERT_TRUE(Server->Command({{"cmd", "set_client_udp"}, {"port", static_cast<int>(Client->UdpPort)}}).value("ok").toBool());

    // The server names us 5, puts us on a level and announces player 37 there, at the address and port
    // of its peer socket.
    ASSERT_NO_FATAL_FAILURE(Announce(
        QJsonArray{QJsonArray{0, "Peer"}, QJsonArray{20, "square.orlum"}, QJsonArray{15, 32}, QJsonArray{16, 30}}));
    ASSERT_TRUE(Play([&] { return Me->Level && Me->PlayerId == MyId && Other() && !LevelPlayers.empty(); }));

    // Accepted from the announced address and port.
    PeerSends(PeerChat, "hi");
    ASSERT_TRUE(Play([&] { return Other()->ChatText == "hi"; }));

    // The stranger's datagram is dropped; the very same bytes from the player's port are taken.
    const std::string fromStranger = PeerSends(PeerItemAdd, Bytes({32 + 2 * 50, 32 + 2 * 50, 32}), true);
    ASSERT_TRUE(Barrier());
    EXPECT_EQ(Me->Level->Extras.size(), 1u) << "nothing from the stranger";
    RawFromPeer(fromStranger);
    ASSERT_TRUE(Play([&] { return Me->Level->Extras.size() == 2u; }));
    ++Barriers;

    // An empty datagram leaves the channel open.
    RawFromPeer("");
    ASSERT_TRUE(Barrier());
    EXPECT_GT(Client->UdpPort, 0u);

    // A datagram of 1500 bytes cannot be read whole: dropped, not handled cut short.
    const std::string sent1500 = PeerSends(PeerChat, std::string(1498, 'x'));
    ASSERT_EQ(sent1500.size(), 1500u);
    ASSERT_TRUE(Barrier());
    EXPECT_EQ(Other()->ChatText, "hi");

    // Zero bytes inside a datagram are data.
    const std::string withZeros = PeerSends(PeerChat, "hello world");
    ASSERT_NE(withZeros.find('\0'), std::string::npos);
    ASSERT_TRUE(Play([&] { return Other()->ChatText == "hello world"; }));

    // Two bombs within one second put one; the next second puts another.
    const size_t bombs = Me->Level->Bombs.size();
    PeerSends(PeerBombAdd, Bytes({32 + 20, 32 + 20, 33, 82}));
    PeerSends(PeerBombAdd, Bytes({32 + 24, 32 + 20, 33, 82}));
    ASSERT_TRUE(Barrier());
    EXPECT_EQ(Me->Level->Bombs.size(), bombs + 1);
    PeerNow = 101;
    PeerSends(PeerBombAdd, Bytes({32 + 28, 32 + 20, 33, 82}));
    ASSERT_TRUE(Play([&] { return Me->Level->Bombs.size() == bombs + 2; }));
}

TEST_F(PeerChannel, NoUdpSendsEverythingThroughTheServer) {
    ASSERT_NO_FATAL_FAILURE(Connect());
    QJsonArray props;
    props.append(QJsonArray{20, "square.orlum"});
    ASSERT_NO_FATAL_FAILURE(Announce(props));
    ASSERT_TRUE(Play([&] { return Me->Level && Me->PlayerId == MyId && !LevelPlayers.empty(); }));

    auto bombAt = [](int x) { return Bytes({32 + 2 * x, 32 + 20, 33 + 8, 82}); };
    auto serverIds = [&] {
        Client->FlushOutput();
        std::vector<int> ids;
        for (const QJsonValue& id : Server->Command({{"cmd", "drain"}, {"timeout", 0.5}}).value("ids").toArray())
            ids.push_back(id.toInt());
        return ids;
    };
    auto peerLines = [&] {
        std::vector<std::string> lines;
        const QJsonObject got =
            Server->Command({{"cmd", "udp_read"}, {"timeout", 0.5}, {"sender", MyId}, {"receiver", PeerId}});
        for (const QJsonValue& line : got.value("lines").toArray()) lines.push_back(TPeerProcess::Bytes(line));
        return lines;
    };
    serverIds();
    peerLines();

    // With the channel: the bomb goes straight to the other player, whom it reaches, and not to the server.
    Client->SendBombAdd(10, 10, 1, true, 50);
    std::vector<int> ids = serverIds();
    EXPECT_EQ(std::count(ids.begin(), ids.end(), ClBombAdd), 0);
    const std::vector<std::string> direct = peerLines();
    EXPECT_NE(std::find(direct.begin(), direct.end(), static_cast<char>(PeerBombAdd + 32) + bombAt(10)), direct.end());

    // "noudp": no channel, so the server carries the bomb, and nothing leaves by datagram.
    NetOptions.NoUdp = true;
    Client->OpenPeerSocket();
    EXPECT_EQ(Client->UdpPort, 0u);
    EXPECT_TRUE(Client->NeedServerRelay());
    Client->SendBombAdd(12, 10, 1, true, 50);
    Client->SendPeerChat("anyone?");
    Me->X += 1;
    Me->SendChangedProps();
    Client->FlushOutput();
    const QJsonObject bomb{{"id", ClBombAdd}, {"hex", TPeerProcess::Hex(bombAt(12))}};
    const QJsonObject got = Server->Command({{"cmd", "expect_among"}, {"timeout", 1}, {"line", bomb}});
    EXPECT_TRUE(got.value("ok").toBool()) << QJsonDocument(got).toJson().toStdString();
    EXPECT_TRUE(peerLines().empty());
}

}  // namespace
