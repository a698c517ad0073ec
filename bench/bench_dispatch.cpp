// The cost of the server's lines during play: one second of a busy level (50 other players walking,
// animating and chatting, 100 NPC updates, some to-all chat), 1,000 lines, dispatched as lines. The
// counter "frame_share_50_lines" is the time 50 lines take as a share of one 50 ms frame; the goal is
// at most 0.25 %.
//
// Floods a hostile server may send, each with the goal of being handled in under a second of CPU:
// CorruptPacketFlood, 4,000 corrupt (empty) packets ahead of a line, read as the frame loop reads
// them; its counter "frames" is how many frames the line waited (a frame is 50 ms of play).
#include "RecordingClient.h"
#include "RecordingFakes.h"
#include "UAdventureLevel.h"
#include "UGameFiles.h"
#include "UGlobals.h"
#include "UOnlinePlayers.h"
#include "UPlayer.h"
#include "UPlayerProps.h"
#include "UServerMessages.h"
#include "UWire.h"

#include <benchmark/benchmark.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <random>

namespace {

std::string Line(int id, const std::string& payload) { return static_cast<char>(id + 32) + payload; }

std::vector<std::string> OneSecondOfPlay(std::mt19937& rng) {
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    std::vector<std::string> lines;
    for (int i = 0; i < 1000; ++i) {
        const int player = 2 + pick(0, 49);
        const int kind = pick(0, 99);
        std::string props;
        if (kind < 55) {  // a step: position and sprite
            props = PlayerPropEntry(PlayerPropX, FormatCoordProp(pick(0, 120) / 2.0)) +
                    PlayerPropEntry(PlayerPropY, FormatCoordProp(pick(0, 120) / 2.0)) +
                    PlayerPropEntry(PlayerPropSprite, FormatSpriteProp(pick(0, 3), pick(0, 8)));
            lines.push_back(Line(SvOtherPlayerProps, EncodeInt2(player) + props));
        } else if (kind < 65) {  // an animation change
            props = PlayerPropEntry(PlayerPropAni, FormatTextProp(pick(0, 1) ? "walk" : "idle"));
            lines.push_back(Line(SvOtherPlayerProps, EncodeInt2(player) + props));
        } else if (kind < 70) {  // chat
            props = PlayerPropEntry(PlayerPropChat, FormatTextProp("hello there " + std::to_string(i)));
            lines.push_back(Line(SvOtherPlayerProps, EncodeInt2(player) + props));
        } else if (kind < 72) {
            lines.push_back(Line(SvToAll, EncodeInt2(player) + EncodeShortText("to all " + std::to_string(i))));
        } else {  // an NPC moves
            lines.push_back(Line(SvNPCProps, EncodeInt3(1000 + pick(0, 99)) + "\"" + EncodeByte(pick(0, 120)) + "#" +
                                                 EncodeByte(pick(0, 120))));
        }
    }
    return lines;
}

void DispatchOneSecond(benchmark::State& state) {
    ResetGlobals();
    Fakes().InstallAll();
    TServerMessages game;
    InstallInterface<TOnlineGame>(&game);
    TRecordingClient client(14900);
    TPlayer me;
    SetLocalPlayer(&me);
    OnlineLevels.push_back(std::make_shared<TAdventureLevel>("here.orlum"));
    me.Level = OnlineLevels.back().get();
    me.ReceivingLevel = me.Level;
    me.LevelName = "here.orlum";
    LoginStage = 6;
    for (int id = 2; id < 52; ++id)
        game.ServerLine(client, Line(SvOtherPlayerProps, EncodeInt2(id) +
                                                             PlayerPropEntry(PlayerPropNickname, FormatTextProp("p")) +
                                                             PlayerPropEntry(PlayerPropLevel, FormatTextProp("here.orlum")) +
                                                             PlayerPropEntry(PlayerPropJoinLevel, FormatByteProp(1))));
    std::mt19937 rng(7);
    const std::vector<std::string> lines = OneSecondOfPlay(rng);
    for (auto _ : state)
        for (const std::string& line : lines) game.ServerLine(client, line);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(lines.size()));
    // Time per 1,000 lines is the iteration time; 50 lines take a 20th of it.
    state.counters["frame_share_50_lines"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * 20 * 0.050, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    ForgetOnlineGame();
    SetLocalPlayer(nullptr);
}
BENCHMARK(DispatchOneSecond)->Unit(benchmark::kMicrosecond);

std::string Packet(const std::string& body) {
    uLongf size = compressBound(static_cast<uLong>(body.size()));
    std::string out(size + 2, '\0');
    compress2(reinterpret_cast<Bytef*>(out.data() + 2), &size, reinterpret_cast<const Bytef*>(body.data()),
              static_cast<uLong>(body.size()), 9);
    out[0] = static_cast<char>(size >> 8);
    out[1] = static_cast<char>(size & 255);
    out.resize(size + 2);
    return out;
}

void CorruptPacketFlood(benchmark::State& state) {
    ResetGlobals();
    Fakes().InstallAll();
    TServerMessages game;
    InstallInterface<TOnlineGame>(&game);
    std::string flood;
    for (int i = 0; i < 4000; ++i) flood += std::string(2, '\0');
    flood += Packet(Line(SvTimeVar, EncodeInt4(7)) + "\n");
    long long frames = 0;
    for (auto _ : state) {
        int pair[2];
        if (socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0 ||
            write(pair[1], flood.data(), flood.size()) != static_cast<ssize_t>(flood.size())) {
            state.SkipWithError("no socket pair");
            break;
        }
        TimeVar = 0;
        Fakes().Shell.Boxes.clear();
        {
            TRecordingClient client(0);
            client.Socket = pair[0];
            client.Connected = true;
            for (int frame = 0; frame < 100000 && TimeVar != 7; ++frame, ++frames) client.ReadPackets();
            client.Connected = false;
            client.Socket = -1;
        }
        close(pair[0]);
        close(pair[1]);
    }
    state.counters["frames"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
}
BENCHMARK(CorruptPacketFlood)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
