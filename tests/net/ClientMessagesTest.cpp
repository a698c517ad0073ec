// What each builder puts on the wire, byte by byte, and where it goes: the peer line to the other
// clients of the level, the server line, or both. Expected bytes are written out by hand from the
// message layouts (value + 32, positions in half tiles), not read back from the encoders.
#include <gtest/gtest.h>

#include <functional>

#include "RecordingClient.h"
#include "RecordingFakes.h"
#include "UAdventureClient.h"
#include "UGlobals.h"
#include "UPeer.h"
#include "UWire.h"

namespace {

std::string Bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values) out += static_cast<char>(v);
    return out;
}

// The local player is 5; the other player on the level is 3 at 127.0.0.1:40000, so peer lines are
// scrambled with 5 XOR 3 = 6.
constexpr int MyId = 5, OtherId = 3, OtherPort = 40000;
constexpr uint32_t Loopback = 0x7F000001u;

class ClientMessages : public ::testing::Test {
protected:
    std::unique_ptr<TRecordingClient> Client;
    TPeer Me{MyId};
    TPeer Other{OtherId};

    void SetUp() override {
        ResetGlobals();
        Client = std::make_unique<TRecordingClient>(14900);
        ClientPeer = &Me;
        Other.SetPeerAddress(Loopback);
        Other.UDPPort = OtherPort;
    }
    void TearDown() override {
        ClientPeer = nullptr;
        Client.reset();
        ResetGlobals();
    }
    std::vector<TPeer*>& LevelPeers() { return Fakes().OnlineGame.Level; }
    std::vector<TPeer*>& NearbyPeers() { return Fakes().OnlineGame.Nearby; }

    // The peer lines the recorded datagrams carry, unscrambled here with the pair's key.
    std::vector<std::string> PeerLines() const {
        std::vector<std::string> out;
        for (const TRecordingClient::TDatagram& d : Client->Datagrams) {
            EXPECT_EQ(d.Address, Loopback);
            EXPECT_EQ(d.Port, OtherPort);
            std::string line = d.Bytes.empty() ? std::string() : d.Bytes.substr(1);
            for (char& c : line) c = static_cast<char>(c ^ (MyId ^ OtherId));
            out.push_back(line);
        }
        return out;
    }
};

// Every builder once, with relay mode on and one other player on the level, so that each sends its
// server line and, where it has one, its peer line.
TEST_F(ClientMessages, EveryBuilderSendsItsExactBytes) {
    RelayMode = true;
    LevelPeers() = {&Other};
    NearbyPeers() = {&Other};
    TPeer target(OtherId);  // a player without a UDP port: the hit goes through the server
    TBoardModify change;
    change.X = 1;
    change.Y = 2;
    change.Width = 2;
    change.Height = 1;
    change.Tiles = {16, 2101};
    const std::string at10x20 = Bytes({52, 72});
    const std::string npc1000 = Bytes({32, 39, 136});  // 1000 = 0 * 16384 + 7 * 128 + 104
    struct Row {
        const char* What;
        std::function<void()> Call;
        int Id;                // the server line; -1: none
        std::string Payload;
        std::string PeerLine;  // id + 32 and payload; empty: none
    };
    const Row rows[] = {
        {"enter level", [&] { Client->SendEnterLevel(10.5, 3, "Levels/Start.ORLUM"); }, 0,
         Bytes({53, 38}) + "start.orlum", ""},
        {"board change", [&] { Client->SendBoardModify(change); }, 1, Bytes({33, 34, 34, 33, 32, 48, 48, 85}), ""},
        {"player properties", [&] { Client->SendPlayerProps("#'\x88"); }, 2, "#'\x88", ""},
        {"NPC properties", [&] { Client->SendNPCProps(1000, "5&"); }, 3, npc1000 + "5&", ""},
        {"bomb", [&] { Client->SendBombAdd(10, 20, 2, true, 50); }, 4, at10x20 + Bytes({42, 82}),
         Bytes({42}) + at10x20 + Bytes({42, 82})},
        {"bomb gone", [&] { Client->SendBombDel(10, 20); }, 5, at10x20, Bytes({43}) + at10x20},
        {"to all", [&] { Client->SendToAll("hello"); }, 6, Bytes({37}) + "hello", ""},
        {"horse", [&] { Client->SendHorseAdd(10, 20, 1, 3, "Horses/Pony.GIF"); }, 7, at10x20 + Bytes({45}) + "pony",
         Bytes({48}) + at10x20 + Bytes({45}) + "pony"},
        {"horse gone", [&] { Client->SendHorseDel(10, 20); }, 8, at10x20, Bytes({49}) + at10x20},
        {"arrow", [&] { Client->SendArrowAdd(10, 20, 1, false, true, 107, -1); }, 9, at10x20 + Bytes({41, 139, 32}),
         Bytes({44}) + at10x20 + Bytes({41, 139, 32})},
        {"turned arrow", [&] { Client->SendArrowAdd(10, 20, 3, true, false, 109, 2); }, 9, at10x20 + Bytes({39, 141, 35}),
         Bytes({44}) + at10x20 + Bytes({39, 141, 35})},
        {"fire", [&] { Client->SendFireEffect(3, 5); }, 10, Bytes({61}), Bytes({45, 61})},
        {"throw", [&] { Client->SendThrowCarried(); }, 11, "", Bytes({50})},
        {"item laid", [&] { Client->SendItemAdd(10, 20, 19); }, 12, at10x20 + Bytes({51}), Bytes({51}) + at10x20 + Bytes({51})},
        {"item gone", [&] { Client->SendItemDel(10, 20); }, 13, at10x20, Bytes({52}) + at10x20},
        {"killed by", [&] { Client->SendKilledBy(300); }, 14, Bytes({34, 76}), ""},
        {"baddy properties", [&] { Client->SendBaddyProps("!\"#"); }, 15, "!\"#", ""},
        {"baddy hit", [&] { Client->SendHitBaddy(4, 0.5, -1, 2); }, 16, Bytes({36, 104, 80, 34}), ""},
        {"pushes beyond 4 are 4", [&] { Client->SendHitBaddy(4, 10, -10, 2); }, 16, Bytes({36, 160, 32, 34}), ""},
        {"baddy put", [&] { Client->SendBaddyAdd(10, 20, 3, 4, "Baddies/Ghost.gif"); }, 17, at10x20 + Bytes({35, 36}) + "ghost", ""},
        {"flag set", [&] { Client->SendFlagSet("gotsword=1"); }, 18, "gotsword=1", ""},
        {"flag gone", [&] { Client->SendFlagDel("gotsword"); }, 19, "gotsword", ""},
        {"chest", [&] { Client->SendOpenChest(20, 24); }, 20, Bytes({52, 56}), ""},
        {"NPC put", [&] { Client->SendPutNPC("Images/Block.GIF", "Scripts/Door.TXT", 10, 20); }, 21,
         Bytes({37}) + "block" + Bytes({40}) + "door.txt" + at10x20, ""},
        {"NPC gone", [&] { Client->SendNPCDel(1000); }, 22, npc1000, ""},
        {"file request", [&] { Client->SendRequestFile("head1.png"); }, 23, "head1.png", ""},
        {"shown images", [&] { Client->SendImgProps("* %smile"); }, 24, "* %smile", Bytes({47}) + "* %smile"},
        {"player hit", [&] { Client->SendHitPlayer(target, 31.5, 32, 0, 30, 32, 1); }, 26,
         Bytes({32, 35, 112, 96, 33}), ""},
        {"player hit by an NPC", [&] { Client->SendHitPlayer(target, 30, 34, 1000, 30, 30, 2); }, 26,
         Bytes({32, 35, 96, 112, 34}) + npc1000, ""},
        {"explosion", [&] { Client->SendExplosion(2, 10, 20, 3, true); }, 27, Bytes({34}) + at10x20 + Bytes({43}),
         Bytes({46, 34}) + at10x20 + Bytes({43})},
        {"private message", [&] { Client->SendPrivateMessage(Bytes({32, 33, 32, 39}) + "hi"); }, 28,
         Bytes({32, 33, 32, 39}) + "hi", ""},
        {"weapon gone", [&] { Client->SendWeaponDel("Wand"); }, 29, "Wand", ""},
        {"enter cached level", [&] { Client->SendEnterCachedLevel(Bytes({38, 74, 111, 130, 32}), 10.5, 3, "X.orlum"); }, 30,
         Bytes({38, 74, 111, 130, 32, 53, 38}) + "x.orlum", ""},
        {"item taken", [&] { Client->SendItemTake(10, 20, 1); }, 32, at10x20 + Bytes({33}), Bytes({52}) + at10x20},
        {"built-in weapon", [&] { Client->SendWeaponAdd(8); }, 33, Bytes({32, 40}), ""},
        {"script weapon", [&] { Client->SendNamedWeaponAdd(1000); }, 33, "!" + npc1000, ""},
        {"update request", [&] { Client->SendRequestFileUpdate("no_such_file_here.png"); }, 34,
         Bytes({32, 32, 32, 32, 32}) + "no_such_file_here.png", ""},
        {"profile wanted", [&] { Client->SendWantProfile("Bob"); }, 80, "Bob", ""},
        {"own profile", [&] { Client->SendProfile("\"Al\",\"20\""); }, 81, "\"Al\",\"20\"", ""},
        {"peer chat", [&] { Client->SendPeerChat("hi there"); }, -1, "", Bytes({54}) + "hi there"},
        {"peer properties", [&] { Client->SendPeerProps("ABCDE"); }, -1, "", " ABCDE"},
    };
    const int clampsBefore = WireClampCount;
    for (const Row& row : rows) {
        Client->Lines.clear();
        Client->Datagrams.clear();
        row.Call();
        if (row.Id < 0) {
            EXPECT_TRUE(Client->Lines.empty()) << row.What;
        } else {
            ASSERT_EQ(Client->Lines.size(), 1u) << row.What;
            EXPECT_EQ(Client->Lines[0], std::make_pair(row.Id, row.Payload)) << row.What;
        }
        if (row.PeerLine.empty()) {
            EXPECT_TRUE(Client->Datagrams.empty()) << row.What;
        } else {
            EXPECT_EQ(PeerLines(), std::vector<std::string>{row.PeerLine}) << row.What;
        }
    }
    EXPECT_EQ(WireClampCount, clampsBefore) << "values in range are never clamped";
}

// Where an action goes: nothing while the player is alone outside relay mode, the peer line to each
// reachable level player, and the server line whenever one of them cannot be reached directly.
TEST_F(ClientMessages, RelayRule) {
    TPeer unreachable(9);  // no UDP port announced
    unreachable.SetPeerAddress(Loopback + 1);
    struct Row {
        const char* What;
        bool Relay;
        uint32_t OwnPort;
        std::vector<TPeer*> Level;
        bool NeedRelay;
        size_t Datagrams;
        bool ServerLine;
    };
    const Row rows[] = {
        {"alone", false, 14900, {}, false, 0, false},
        {"alone, relay mode", true, 14900, {}, true, 0, true},
        {"a reachable player", false, 14900, {&Other}, false, 1, false},
        {"a reachable player, relay mode", true, 14900, {&Other}, true, 1, true},
        {"one reachable, one not", false, 14900, {&Other, &unreachable}, true, 1, true},
        {"no channel of our own", false, 0, {&Other}, true, 0, true},
    };
    for (const Row& row : rows) {
        RelayMode = row.Relay;
        Client->UdpPort = row.OwnPort;
        LevelPeers() = row.Level;
        EXPECT_EQ(Client->NeedServerRelay(), row.NeedRelay) << row.What;
        Client->Lines.clear();
        Client->Datagrams.clear();
        Client->SendBombAdd(10, 20, 1, true, 50);
        EXPECT_EQ(Client->Datagrams.size(), row.Datagrams) << row.What;
        EXPECT_EQ(Client->LinesOf(4).size(), row.ServerLine ? 1u : 0u) << row.What;
        // Items and horses always reach the server: it keeps them in its level.
        Client->Lines.clear();
        Client->SendItemAdd(10, 20, 0);
        Client->SendHorseDel(10, 20);
        EXPECT_EQ(Client->LinesOf(12).size(), 1u) << row.What;
        EXPECT_EQ(Client->LinesOf(8).size(), 1u) << row.What;
        // A baddy is hit over the server only while someone else is there to see it.
        Client->Lines.clear();
        Client->SendHitBaddy(1, 1, 1, 1);
        EXPECT_EQ(Client->LinesOf(16).size(), row.Level.empty() ? 0u : 1u) << row.What;
    }

    // Items the network does not carry (a glove) go nowhere.
    LevelPeers() = {&Other};
    Client->UdpPort = 14900;
    Client->Lines.clear();
    Client->Datagrams.clear();
    Client->SendItemAdd(10, 20, 6);
    Client->SendItemTake(10, 20, 6);
    EXPECT_TRUE(Client->Lines.empty());
    EXPECT_TRUE(Client->Datagrams.empty());

    // A hit goes straight to a reachable player, and through the server when either side has no port.
    Client->SendHitPlayer(Other, 31.5, 32, 0, 30, 32, 1);
    EXPECT_EQ(PeerLines(), std::vector<std::string>{Bytes({53, 112, 96, 33})});
    EXPECT_TRUE(Client->LinesOf(26).empty());
    Client->UdpPort = 0;
    Client->SendHitPlayer(Other, 31.5, 32, 0, 30, 32, 1);
    EXPECT_EQ(Client->LinesOf(26), std::vector<std::string>{Bytes({32, 35, 112, 96, 33})});

    // Whatever a player announced, nothing goes to "this network", broadcast, multicast or port 0.
    Client->UdpPort = 14900;
    for (auto [address, port] : {std::pair<uint32_t, int>{0, 40000}, {0xFFFFFFFFu, 40000}, {0xE0000001u, 40000},
                                 {Loopback, 0}}) {
        TPeer odd(OtherId);
        odd.SetPeerAddress(address);
        odd.UDPPort = port;
        Client->Datagrams.clear();
        Client->SendToPeer(odd, "*x");
        EXPECT_TRUE(Client->Datagrams.empty()) << address << ":" << port;
    }
}

// Values beyond what their bytes carry are clamped (and counted as the caller's mistake); texts lose
// their control bytes and are cut to their limits.
TEST_F(ClientMessages, ValuesAreClampedAndTextsCleaned) {
    RelayMode = true;
    struct Row {
        const char* What;
        std::function<void()> Call;
        int Id;
        std::string Payload;
        int Clamps;  // values the builder had to clamp
    };
    const std::string longText(300, 'a');
    const Row rows[] = {
        {"bomb power and fuse", [&] { Client->SendBombAdd(10, 20, 9, false, 300); }, 4, Bytes({52, 72, 39, 255}), 2},
        {"player id", [&] { Client->SendKilledBy(20000); }, 14, Bytes({159, 159}), 1},
        {"negative NPC id", [&] { Client->SendNPCDel(-5); }, 22, Bytes({32, 32, 32}), 1},
        {"weapon item", [&] { Client->SendWeaponAdd(30); }, 33, Bytes({32, 56}), 1},
        {"fire length and power", [&] { Client->SendFireEffect(40, 9); }, 10, Bytes({255}), 2},
        {"horse direction and bushes", [&] { Client->SendHorseAdd(10, 20, 5, 9, "h"); }, 7, Bytes({52, 72, 59}) + "h", 2},
        {"arrow sprite and value", [&] { Client->SendArrowAdd(10, 20, 0, false, false, 300, -5); }, 9,
         Bytes({52, 72, 32, 255, 32}), 2},
        {"positions off the board stay on the byte", [&] { Client->SendBombDel(-5, 200); }, 5, Bytes({32, 255}), 0},
        {"chest off the board", [&] { Client->SendOpenChest(-1, 300); }, 20, Bytes({32, 255}), 0},
        {"to all keeps 200 characters", [&] { Client->SendToAll(std::string(250, 'x')); }, 6,
         Bytes({232}) + std::string(200, 'x'), 0},
        {"to all loses line feeds", [&] { Client->SendToAll("a\nb\r\x01" "c"); }, 6, Bytes({35}) + "abc", 0},
        {"flag cut to 223", [&] { Client->SendFlagSet(longText); }, 18, std::string(223, 'a'), 0},
        {"flag loses control bytes", [&] { Client->SendFlagSet("a\nb\tc=1\n"); }, 18, "abc=1", 0},
        {"level name", [&] { Client->SendEnterLevel(10.5, 3, "new\nlevel.orlum"); }, 0, Bytes({53, 38}) + "newlevel.orlum", 0},
        {"private text loses its line feed", [&] { Client->SendPrivateMessage(Bytes({32, 33, 32, 39}) + "hi\nthere"); }, 28,
         Bytes({32, 33, 32, 39}) + "hithere", 0},
        {"image name of 300", [&] { Client->SendPutNPC(longText, "s.txt", 10, 20); }, 21,
         Bytes({255}) + std::string(223, 'a') + Bytes({37}) + "s.txt" + Bytes({52, 72}), 0},
        {"profile request", [&] { Client->SendWantProfile("Bob\n"); }, 80, "Bob", 0},
    };
    for (const Row& row : rows) {
        Client->Lines.clear();
        const int before = WireClampCount;
        row.Call();
        ASSERT_EQ(Client->Lines.size(), 1u) << row.What;
        EXPECT_EQ(Client->Lines[0], std::make_pair(row.Id, row.Payload)) << row.What;
        EXPECT_EQ(WireClampCount - before, row.Clamps) << row.What;
    }

    // Peer chat: 256 characters go as they are, longer ones keep 253 and "...".
    LevelPeers() = {&Other};
    NearbyPeers() = {&Other};
    Client->SendPeerChat(std::string(256, 'c'));
    Client->SendPeerChat(std::string(257, 'c'));
    EXPECT_EQ(PeerLines(), (std::vector<std::string>{Bytes({54}) + std::string(256, 'c'),
                                                     Bytes({54}) + std::string(253, 'c') + "..."}));
}

}  // namespace
