// The packet layer: byte streams built by the independent Python server, cut at every kind of place,
// must give the same lines and raw blocks; outgoing lines are packed and limited as the server expects.
#include "PeerProcess.h"
#include "RecordingFakes.h"
#include "UAdventureClient.h"
#include "UGlobals.h"
#include "UOrlumClient.h"
#include "UWire.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <stdexcept>
#include <zlib.h>

namespace {

// Records what the packet layer hands on; id 100 announces a raw block, as in the game protocol.
class TRecorder : public TOrlumClient {
public:
    TRecorder() = default;
    explicit TRecorder(const TPacketPolicy& policy) : TOrlumClient(policy) {}
    std::vector<std::string> Units;
    void HandleLine(std::string_view line) override {
        Units.push_back("L" + std::string(line));
        if (static_cast<unsigned char>(line[0]) - 32 == 100) {
            RawLength = static_cast<size_t>(std::max(0, DecodeInt3(line.substr(1))));
            RawMode = true;
        }
        if (line == "*throw") throw std::runtime_error("handler failure");
        if (line == "!bye") CloseConnection();
    }
    void HandleRawBlock(std::string_view block) override { Units.push_back("R" + std::string(block)); }
};

std::string RawLengthLine(int n) { return std::string(1, char(132)) + EncodeInt3(n) + "\n"; }

// Inflated bodies of the packets in a send queue.
std::vector<std::string> Bodies(const std::string& queue) {
    std::vector<std::string> out;
    size_t pos = 0;
    while (pos + 2 <= queue.size()) {
        size_t len = static_cast<unsigned char>(queue[pos]) * 256 + static_cast<unsigned char>(queue[pos + 1]);
        std::string body(300000, '\0');
        uLongf size = body.size();
        EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(body.data()), &size,
                             reinterpret_cast<const Bytef*>(queue.data() + pos + 2), len),
                  Z_OK);
        body.resize(size);
        out.push_back(body);
        pos += 2 + len;
    }
    EXPECT_EQ(pos, queue.size());
    return out;
}

std::string Packet(const std::string& body) {
    uLongf size = compressBound(body.size());
    std::string out(size + 2, '\0');
    compress2(reinterpret_cast<Bytef*>(out.data() + 2), &size, reinterpret_cast<const Bytef*>(body.data()), body.size(),
              9);
    out[0] = char(size >> 8);
    out[1] = char(size & 255);
    out.resize(size + 2);
    return out;
}

class PacketTransport : public ::testing::Test {
protected:
    void SetUp() override {
        ResetGlobals();
        NetOptions = {};
    }
    // Texts of the message boxes shown.
    std::vector<std::string> BoxTexts() const {
        std::vector<std::string> texts;
        for (const auto& b : Fakes().Shell.Boxes) texts.push_back(b.Text);
        return texts;
    }
};

struct TSentPacket {
    QJsonObject Recipe;                   // what the Python server is asked to build
    std::vector<std::string> Expected;  // the units the client must hand on
    bool Corrupt = false;
};

TEST_F(PacketTransport, ByteSplitsAgainstPythonServer) {
    TPeerProcess peer(ScramblerSettings.Seed, ScramblerSettings.Multiplier);
    ASSERT_TRUE(peer.Started()) << "cannot start " << TPeerProcess::ScriptPath();

    std::string high;
    for (int c = 128; c < 256; ++c) high += char(c);
    std::string block = std::string(1, char(133)) + std::string("ab\n\0cd", 6) + std::string(13, '\xFF');  // 20 bytes
    auto body = [](const std::string& b) { return QJsonObject{{"body", TPeerProcess::Hex(b)}}; };
    std::vector<TSentPacket> packets = {
        {body("!hello\n\"" + high + "\n#\n"), {"L!hello", "L\"" + high, "L#"}},
        {body(RawLengthLine(20) + block + "$after\n"), {"L" + RawLengthLine(20).substr(0, 4), "R" + block, "L$after"}},
        {body("%one\n\n&dropped\n"), {"L%one"}},                                   // an empty line ends the body
        {body(std::string("'ab\0cd\n(next\n", 13)), {}},                            // so does a zero byte
        {QJsonObject{{"corrupt", "0102030405"}}, {}, true},                          // not a zlib stream
        {QJsonObject{{"repeat", TPeerProcess::Hex(")xxxxxxxxx\n")}, {"times", 30000}}, {}, true},  // 330000 bytes
        {body("*throw\n+end\n"), {"L*throw", "L+end"}},                             // a throwing handler
        {body(RawLengthLine(50) + "short"), {"L" + RawLengthLine(50).substr(0, 4)}},  // block cut short
        {body(",fine\n"), {"L,fine"}},                                              // lines again after it
    };
    QJsonArray recipes;
    for (const TSentPacket& p : packets) recipes.append(p.Recipe);
    QJsonObject built = peer.Command({{"cmd", "build"}, {"packets", recipes}});
    ASSERT_TRUE(built.value("ok").toBool()) << built.value("error").toString().toStdString();
    std::string stream = TPeerProcess::Bytes(built.value("hex"));

    // Packet boundaries, read from the length prefixes.
    std::vector<size_t> starts;
    for (size_t pos = 0; pos < stream.size();
         pos += 2 + static_cast<unsigned char>(stream[pos]) * 256 + static_cast<unsigned char>(stream[pos + 1]))
        starts.push_back(pos);
    ASSERT_EQ(starts.size(), packets.size());
    std::vector<size_t> ends(starts.begin() + 1, starts.end());
    ends.push_back(stream.size());

    auto each = [&](auto offset) {
        std::vector<size_t> cuts;
        for (size_t i = 0; i < starts.size(); ++i) cuts.push_back(offset(i));
        return cuts;
    };
    std::vector<size_t> everyByte;
    for (size_t i = 1; i < stream.size(); ++i) everyByte.push_back(i);
    struct TCase {
        const char* Name;
        std::vector<size_t> Cuts;
    };
    std::vector<TCase> cases = {
        {"whole stream in one read", {}},
        {"byte by byte", everyByte},
        {"inside each length prefix", each([&](size_t i) { return starts[i] + 1; })},
        {"right after each prefix", each([&](size_t i) { return starts[i] + 2; })},
        {"in the middle of each body", each([&](size_t i) { return (starts[i] + 2 + ends[i]) / 2; })},
        {"at packet boundaries", each([&](size_t i) { return ends[i]; })},
        {"two packets and one byte, then the rest", {ends[1] + 1}},
    };

    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Fakes().Shell.Boxes.clear();
        ReceivedBytes = 0;
        TRecorder client;
        ASSERT_NO_THROW(client.Connect("127.0.0.1", std::to_string(peer.Port)));
        ASSERT_TRUE(peer.Command({{"cmd", "accept"}}).value("ok").toBool());

        std::vector<size_t> cuts;
        for (size_t cut : c.Cuts)
            if (cut > 0 && cut < stream.size() && (cuts.empty() || cut > cuts.back())) cuts.push_back(cut);
        cuts.push_back(stream.size());
        size_t sent = 0;
        for (size_t cut : cuts) {
            std::string chunk = stream.substr(sent, cut - sent);
            ASSERT_TRUE(peer.Command({{"cmd", "send"}, {"hex", TPeerProcess::Hex(chunk)}}).value("ok").toBool());
            sent = cut;
            // Poll as the frame loop does until the chunk is in, then until no whole packet waits.
            PollUntil(client.Socket, POLLIN, [&] { return ReceivedBytes >= static_cast<int64_t>(sent); },
                      [&] { client.ReadPackets(); });
            ASSERT_EQ(ReceivedBytes, static_cast<int64_t>(sent));
            for (int spin = 0; spin < 20; ++spin) client.ReadPackets();

            std::vector<std::string> expected;
            size_t corrupt = 0;
            for (size_t i = 0; i < packets.size() && ends[i] <= sent; ++i) {
                expected.insert(expected.end(), packets[i].Expected.begin(), packets[i].Expected.end());
                // Corrupt packets in a row are one fault, told once.
                corrupt += packets[i].Corrupt && !(i > 0 && packets[i - 1].Corrupt);
            }
            ASSERT_EQ(client.Units, expected) << "after " << sent << " of " << stream.size() << " bytes";
            ASSERT_EQ(BoxTexts().size(), corrupt);
        }
        EXPECT_TRUE(client.Connected);
        EXPECT_TRUE(client.ReceiveBuffer.empty());
        for (const std::string& box : BoxTexts()) EXPECT_EQ(box, "Decompression error!");
        peer.Command({{"cmd", "close"}});
    }
}

TEST_F(PacketTransport, CorruptPacketIsDroppedAloneAndReportedUnlessSwitchedOff) {
    for (bool quiet : {false, true}) {
        Fakes().Shell.Boxes.clear();
        NetOptions.NoDecompressionError = quiet;
        TRecorder client;
        // A corrupt packet and a good one arrive in one read: the corrupt one goes, the good one is
        // read from its own start at once. A box ends the frame's reading; a quiet drop does not.
        std::string bytes = std::string("\x00\x03zzz", 5) + Packet("!ok\n");
        EXPECT_EQ(client.ProcessReceived(bytes.data(), bytes.size()), quiet);
        EXPECT_EQ(client.Units, std::vector<std::string>{"L!ok"});
        EXPECT_TRUE(client.ReceiveBuffer.empty());
        EXPECT_EQ(BoxTexts().size(), quiet ? 0u : 1u);
    }
}

// A thousand zero-length packets in one read are one fault: one box. A corrupt packet after good
// traffic is a new fault and is told again, but never while a box is still open.
TEST_F(PacketTransport, CorruptPacketsAreToldOnceAtATime) {
    const std::string fresh = Packet("!ok\n") + std::string("\x00\x03zzz", 5);
    {
        TRecorder client;
        std::string flood;
        for (int i = 0; i < 1000; ++i) flood += std::string("\x00\x00", 2);
        client.ProcessReceived(flood.data(), flood.size());
        for (int frame = 0; frame < 1100 && !client.ReceiveBuffer.empty(); ++frame) client.ProcessReceived(nullptr, 0);
        EXPECT_TRUE(client.ReceiveBuffer.empty());
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Decompression error!"});
        client.ProcessReceived(fresh.data(), fresh.size());
        client.ProcessReceived(nullptr, 0);
        EXPECT_EQ(client.Units, std::vector<std::string>{"L!ok"});
        EXPECT_EQ(BoxTexts().size(), 2u);
    }
    Fakes().Shell.Boxes.clear();
    TRecorder client;
    int boxesOpen = 0;
    Fakes().Shell.OnBox = [&] {
        // Frames inside the open box: a good packet, then a corrupt one.
        if (boxesOpen++ > 0) return;
        client.ProcessReceived(fresh.data(), fresh.size());
        for (int frame = 0; frame < 3; ++frame) client.ProcessReceived(nullptr, 0);
    };
    const std::string corrupt("\x00\x03zzz", 5);
    client.ProcessReceived(corrupt.data(), corrupt.size());
    Fakes().Shell.OnBox = nullptr;
    EXPECT_EQ(client.Units, std::vector<std::string>{"L!ok"});
    EXPECT_EQ(BoxTexts().size(), 1u);
}

// A flood of corrupt packets (4,000 empty ones, 8 KB) ahead of the server's next line: the frame
// drops the run and reads on, so the line is handled in the frame it arrives in, or the one after
// the box. The box is told once.
TEST_F(PacketTransport, ARunOfCorruptPacketsGoesInAFrame) {
    std::string flood;
    for (int i = 0; i < 4000; ++i) flood += std::string("\x00\x00", 2);
    flood += Packet("!next\n");
    for (bool quiet : {true, false}) {
        SCOPED_TRACE(quiet ? "quiet" : "told");
        Fakes().Shell.Boxes.clear();
        NetOptions.NoDecompressionError = quiet;
        int pair[2];
        ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
        TRecorder client;
        client.Socket = pair[0];
        client.Connected = true;
        ASSERT_EQ(write(pair[1], flood.data(), flood.size()), static_cast<ssize_t>(flood.size()));
        client.ReadPackets();
        // The box ends the first frame's reading; the next frame takes the rest of the run.
        if (!quiet) {
            EXPECT_TRUE(client.Units.empty());
            client.ReadPackets();
        }
        EXPECT_EQ(client.Units, std::vector<std::string>{"L!next"});
        EXPECT_EQ(BoxTexts().size(), quiet ? 0u : 1u);
        EXPECT_TRUE(client.Connected);
        close(pair[1]);
        client.CloseConnection();
    }
}

TEST_F(PacketTransport, RawModeNeverOutlivesItsPacketUnlessTheBlockStartsTheNext) {
    TRecorder client;
    // A raw length of 0 does not leave every later packet swallowed.
    std::string bytes = Packet(RawLengthLine(0) + "!a\n") + Packet("\"b\n");
    client.ProcessReceived(bytes.data(), bytes.size());
    EXPECT_EQ(client.Units.back(), "L\"b");
    EXPECT_FALSE(client.RawMode);
    // An announcement that ends its packet takes the block from the start of the next one.
    client.Units.clear();
    bytes = Packet(RawLengthLine(3)) + Packet("\x85xy#c\n");
    client.ProcessReceived(bytes.data(), bytes.size());
    ASSERT_EQ(client.Units.size(), 3u);
    EXPECT_EQ(client.Units[1], "R\x85xy");
    EXPECT_EQ(client.Units[2], "L#c");
    // The block belonged to a packet that was lost as corrupt: the packet after it is lines again.
    client.Units.clear();
    bytes = Packet(RawLengthLine(3)) + std::string("\x00\x03zzz", 5) + Packet("\x85xy#c\n");
    EXPECT_FALSE(client.ProcessReceived(bytes.data(), bytes.size()));
    EXPECT_FALSE(client.RawMode);
    client.ProcessReceived(nullptr, 0);
    EXPECT_EQ(client.Units, (std::vector<std::string>{"L" + RawLengthLine(3).substr(0, 4), "L\x85xy#c"}));
}

// The administration client's policy: empty lines are skipped, nothing is a raw block, bodies up to
// 1,024,000 bytes, and a corrupt packet is always reported (and still drops only itself).
TEST_F(PacketTransport, AdminPolicy) {
    NetOptions.NoDecompressionError = true;
    TRecorder client(AdminPacketPolicy);
    const std::string largest = "!" + std::string(AdminPacketPolicy.MaxBodySize - 2, 'a') + "\n";
    std::string bytes = Packet("!a\n\n\"b\n" + RawLengthLine(3) + "\x85xy\n") + Packet(largest) +
                        std::string("\x00\x03zzz", 5) + Packet("#c\n");
    EXPECT_FALSE(client.ProcessReceived(bytes.data(), bytes.size()));
    ASSERT_EQ(client.Units.size(), 6u);
    EXPECT_EQ(client.Units[1], "L\"b");
    EXPECT_EQ(client.Units[3], "L\x85xy");
    EXPECT_EQ(client.Units[4].size(), largest.size());
    EXPECT_EQ(client.Units[5], "L#c");
    EXPECT_EQ(BoxTexts().size(), 1u);
    const std::string tooLarge = Packet(largest + "!");
    EXPECT_FALSE(client.ProcessReceived(tooLarge.data(), tooLarge.size()));
    EXPECT_EQ(client.Units.size(), 6u);
}

TEST_F(PacketTransport, AHandlerThatClosesTheConnectionEndsTheWalk) {
    TRecorder client;
    // What follows the closing line, in its packet, in the next packet and in the next read, is never
    // handed to handlers whose state went with the connection.
    std::string bytes = Packet("!a\n!bye\n!c\n" + RawLengthLine(2) + "xy") + Packet("!d\n");
    client.ProcessReceived(bytes.data(), bytes.size());
    EXPECT_EQ(client.Units, (std::vector<std::string>{"L!a", "L!bye"}));
    EXPECT_TRUE(client.ReceiveBuffer.empty());
    EXPECT_FALSE(client.RawMode);
    // A later walk starts afresh.
    bytes = Packet("!e\n");
    client.ProcessReceived(bytes.data(), bytes.size());
    EXPECT_EQ(client.Units.back(), "L!e");
}

TEST_F(PacketTransport, OutgoingLinesArePackedAroundTheLimit) {
    TRecorder client;
    client.SendLine(1, "x");
    client.SendLine(2, std::string(4094, 'a'));  // 4096 bytes with id and LF: a packet of its own
    EXPECT_TRUE(client.PendingLines.empty());
    std::vector<std::string> bodies = Bodies(client.SendQueue);
    ASSERT_EQ(bodies.size(), 2u);
    EXPECT_EQ(bodies[0], "!x\n");
    EXPECT_EQ(bodies[1], "\"" + std::string(4094, 'a') + "\n");

    client.SendQueue.clear();
    client.SendLine(3, std::string(2000, 'b'));
    client.SendLine(4, std::string(2091, 'c'));  // 2002 + 2093 = 4095: still pending
    EXPECT_TRUE(client.SendQueue.empty());
    client.SendLine(5, "");  // would pass 4095: the pending text goes first
    bodies = Bodies(client.SendQueue);
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(bodies[0].size(), 4095u);
    EXPECT_EQ(client.PendingLines, "%\n");

    // A text with a line feed, or one too large for any packet, is never queued.
    client.PendingLines.clear();
    client.SendQueue.clear();
    client.SendLine(6, "two\nlines");
    client.SendLine(7, std::string(70000, 'd'));
    client.CompressOutput();
    EXPECT_TRUE(client.SendQueue.empty());
}

// The overflow happens inside a send: the close is only asked for there, and carried out by the owner.
TEST_F(PacketTransport, OverfullSendQueueAsksForTheClose) {
    TRecorder client;
    client.Connected = true;  // no socket: nothing is ever sent
    uint32_t seed = 12345;
    auto noise = [&](size_t n) {
        std::string s(n, ' ');
        for (char& c : s) {
            seed = seed * 1103515245u + 12345u;
            c = char(32 + (seed >> 16) % 200);
        }
        return s;
    };
    int lines = 0;
    while (!client.CloseRequested() && lines < 200) {
        client.SendLine(1, noise(4000));
        ++lines;
    }
    EXPECT_TRUE(client.CloseRequested());
    EXPECT_TRUE(client.Connected);
    EXPECT_GT(lines, 60);  // about 256 KB of incompressible packets first
    EXPECT_TRUE(client.SendQueue.empty());
    // Nothing more is queued, read or handed on until the close is carried out, once.
    client.SendLine(1, "late");
    EXPECT_TRUE(client.PendingLines.empty());
    const std::string bytes = Packet("!a\n");
    client.ProcessReceived(bytes.data(), bytes.size());
    client.ReadPackets();
    EXPECT_TRUE(client.Units.empty());
    EXPECT_TRUE(client.FinishRequestedClose());
    EXPECT_FALSE(client.Connected);
    EXPECT_FALSE(client.FinishRequestedClose());
}

TEST_F(PacketTransport, AFrameHandlesABoundedAmountOfWork) {
    // Forty packets of the largest body, each a few hundred bytes on the wire: one frame must not
    // inflate them all, the following frames finish them.
    int pair[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    TRecorder client;
    client.Socket = pair[0];
    client.Connected = true;
    std::string body = "!" + std::string(TOrlumClient::MaxBodySize - 2, 'a') + "\n";
    std::string one = Packet(body), stream;
    for (int i = 0; i < 40; ++i) stream += one;
    ASSERT_EQ(write(pair[1], stream.data(), stream.size()), static_cast<ssize_t>(stream.size()));
    client.ReadPackets();
    EXPECT_GT(client.Units.size(), 0u);
    EXPECT_LT(client.Units.size(), 40u);
    for (int frame = 0; frame < 10 && client.Units.size() < 40; ++frame) client.ReadPackets();
    EXPECT_EQ(client.Units.size(), 40u);
    EXPECT_TRUE(client.Connected);
    close(pair[1]);
    client.ReadPackets();
    EXPECT_TRUE(client.CloseRequested());  // the peer's end closes this one, after the frame
    EXPECT_TRUE(client.FinishRequestedClose());
    EXPECT_FALSE(client.Connected);
}

}  // namespace
