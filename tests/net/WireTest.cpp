// Wire numbers inside message lines, and the UDP operations of the socket layer.
#include "RecordingClient.h"
#include "UGlobals.h"
#include "UOrlumClient.h"
#include "USockets.h"
#include "UWire.h"

#include <gtest/gtest.h>
#include <cmath>
#include <poll.h>

namespace {

TEST(WireNumbers, EncodingsAreExactAndRoundTrip) {
    EXPECT_EQ(EncodeByte(0), ' ');
    EXPECT_EQ(static_cast<unsigned char>(EncodeByte(223)), 255);
    EXPECT_EQ(EncodeInt2(0), "  ");
    EXPECT_EQ(EncodeInt2(300), std::string({char(2 + 32), char(44 + 32)}));
    EXPECT_EQ(EncodeInt3(100000), std::string({char(6 + 32), char(13 + 32), char(32 + 32)}));
    EXPECT_EQ(EncodeTime(0), "     ");
    EXPECT_EQ(EncodeShortText("abc"), "#abc");

    for (int v : {0, 1, 127, 128, 4095, 16383}) EXPECT_EQ(DecodeInt2(EncodeInt2(v)), v);
    for (int v : {0, 200, 16384, 1000000, 2097151}) EXPECT_EQ(DecodeInt3(EncodeInt3(v)), v);
    for (int v : {0, 2097152, 123456789, 268435455}) EXPECT_EQ(DecodeInt4(EncodeInt4(v)), v);
    for (uint32_t v : {0u, 1u, 1700000000u, 0xFFFFFFFFu}) EXPECT_EQ(DecodeTime(EncodeTime(v)), v);
    // Too few bytes give 0, whatever they are.
    EXPECT_EQ(DecodeInt2("!"), 0);
    EXPECT_EQ(DecodeInt3("!!"), 0);
    EXPECT_EQ(DecodeTime("!!!!"), 0u);
    // No coded byte is ever below 32 (so never a line feed).
    for (int v = 0; v < 16384; v += 37)
        for (char c : EncodeInt2(v) + EncodeInt3(v * 100) + EncodeInt4(v * 10000)) EXPECT_GE(static_cast<unsigned char>(c), 32);
}

// Scripts and servers hand the builders any number (an explosion of length 300, a baddy of 500 hit
// points): a value out of its range is clamped and counted, in every build, and never stops the program.
TEST(WireNumbers, ClampsKeepValuesInRangeAndNeverStop) {
    const struct {
        long long Value;
        int Low, High, Want;
    } rows[] = {{300, 0, 223, 223}, {-5, 0, 223, 0}, {1LL << 40, 0, 16383, 16383}, {7, 0, 223, 7}, {-1, -1, 222, -1}};
    const int before = WireClampCount;
    for (const auto& r : rows) EXPECT_EQ(WireClamp(r.Value, r.Low, r.High), r.Want) << r.Value;
    EXPECT_EQ(WireClampReal(std::nan(""), 0, 4), 0);
    EXPECT_EQ(WireClampCount - before, 4);
    TRecordingClient client;
    RelayMode = true;  // the explosion goes to the server
    client.SendExplosion(300, 10, 20, 1, false);
    RelayMode = false;
    client.SendBaddyAdd(10, 20, 1, 500, "b.png");
    ASSERT_EQ(client.Lines.size(), 2u);
    EXPECT_EQ(static_cast<unsigned char>(client.Lines[0].second[0]), 255);
    EXPECT_EQ(static_cast<unsigned char>(client.Lines[1].second[3]), 255);
    EXPECT_EQ(WireClampCount - before, 6);
}

TEST(WireNumbers, CoordinatesAndPushes) {
    struct {
        double Tiles;
        int Byte;
    } coords[] = {{0, 32}, {30.5, 93}, {30.24, 92}, {30.25, 93}, {63.5, 159}, {-0.5, 31}};
    for (const auto& c : coords) EXPECT_EQ(static_cast<unsigned char>(EncodeCoord(c.Tiles)), c.Byte) << c.Tiles;
    EXPECT_DOUBLE_EQ(DecodeCoord(93), 30.5);
    // Pushes -4..4 in sixteenths; the floor keeps 0.99999 on 1.
    EXPECT_EQ(static_cast<unsigned char>(EncodePush(-4)), 32);
    EXPECT_EQ(static_cast<unsigned char>(EncodePush(4)), 160);
    EXPECT_EQ(static_cast<unsigned char>(EncodePush(0.999999)), 32 + 80);
    EXPECT_DOUBLE_EQ(DecodePush(160), 4);
    EXPECT_DOUBLE_EQ(DecodePush(32 + 72), 0.5);
}

TEST(WireNumbers, ReaderTakesFieldsInOrderAndFlagsShortLines) {
    std::string payload = EncodeInt2(300) + EncodeInt3(70000) + EncodeCoord(12.5) + EncodeShortText("name") + "rest";
    TWireReader r(payload);
    EXPECT_EQ(r.ReadInt2(), 300);
    EXPECT_EQ(r.ReadInt3(), 70000);
    EXPECT_DOUBLE_EQ(r.ReadCoord(), 12.5);
    EXPECT_EQ(r.ReadShortText(), "name");
    EXPECT_EQ(r.ReadRest(), "rest");
    EXPECT_TRUE(r.Ok());
    EXPECT_TRUE(r.AtEnd());

    std::string shortPayload = "0ab";
    TWireReader shortLine(shortPayload);
    EXPECT_EQ(shortLine.ReadShortText(), "ab");  // length 16, two bytes there
    EXPECT_FALSE(shortLine.Ok());
    EXPECT_EQ(shortLine.ReadInt4(), 0);

    std::string lowPayload = "\x05xyz";
    TWireReader lowLength(lowPayload);
    EXPECT_EQ(lowLength.ReadShortText(), "");  // a length byte below 32 counts as 0
    EXPECT_EQ(lowLength.ReadRest(), "xyz");
    EXPECT_TRUE(lowLength.Ok());
}

TEST(Sockets, HostCacheAnswersByExactName) {
    HostCache.clear();
    uint32_t address = 0;
    ASSERT_TRUE(ResolveHost("localhost", address));
    EXPECT_EQ(Sockets::AddressToText(address).substr(0, 4), "127.");
    ASSERT_EQ(HostCache.size(), 1u);
    HostCache[0].Address = 0x0100000A;  // a cached answer wins over the resolver
    ASSERT_TRUE(ResolveHost("localhost", address));
    EXPECT_EQ(address, 0x0100000Au);
    ASSERT_TRUE(ResolveHost("LOCALHOST", address));  // another name: resolved and cached on its own
    EXPECT_NE(address, 0x0100000Au);
    EXPECT_EQ(HostCache.size(), 2u);
    EXPECT_FALSE(ResolveHost("", address));
    EXPECT_EQ(HostCache.size(), 2u);
    // Every host a server or peer names is a lookup: the cache keeps the newest names only.
    for (uint32_t i = 0; i < 3 * MaxCachedHosts; ++i) RememberHost("host" + std::to_string(i) + ".example", i);
    ASSERT_EQ(HostCache.size(), MaxCachedHosts);
    EXPECT_EQ(HostCache.back().Name, "host" + std::to_string(3 * MaxCachedHosts - 1) + ".example");
    EXPECT_EQ(HostCache.front().Address, 2 * MaxCachedHosts);
    HostCache.clear();
}

TEST(Sockets, UdpDatagramsReachALocalPort) {
    int a = Sockets::OpenUdp(0), b = Sockets::OpenUdp(0);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    uint16_t portB = Sockets::LocalPort(b);
    ASSERT_GT(portB, 0);
    uint32_t loopback = 0;
    ASSERT_TRUE(Sockets::ParseDottedAddress("127.0.0.1", loopback));
    EXPECT_FALSE(Sockets::ParseDottedAddress("127.0.0", loopback));
    EXPECT_EQ(Sockets::AddressToText(loopback), "127.0.0.1");
    char buffer[64];
    uint32_t from = 0;
    uint16_t fromPort = 0;
    EXPECT_EQ(Sockets::ReceiveDatagram(b, buffer, sizeof buffer, from, fromPort).Status, Sockets::TIoStatus::WouldBlock);
    ASSERT_TRUE(Sockets::SendDatagram(a, loopback, portB, "ping", 4));
    pollfd p{b, POLLIN, 0};
    ASSERT_EQ(poll(&p, 1, 5000), 1);
    Sockets::TIoResult r = Sockets::ReceiveDatagram(b, buffer, sizeof buffer, from, fromPort);
    EXPECT_EQ(r.Status, Sockets::TIoStatus::Done);
    EXPECT_EQ(std::string(buffer, r.Bytes), "ping");
    EXPECT_EQ(from, loopback);
    EXPECT_EQ(fromPort, Sockets::LocalPort(a));
    Sockets::CloseSocket(a);
    Sockets::CloseSocket(b);
}

}  // namespace
