// The cost of the server's lines during play: one second of a busy level (50 other players walking,
// animating and chatting, 100 NPC updates, some to-all chat), 1,000 lines, dispatched as lines. The
// counter "frame_share_50_lines" is the time 50 lines take as a share of one 50 ms frame; the goal is
// at most 0.25 %.
//
// Floods a hostile server may send, each with the goal of being handled in under a second of CPU,
// each dispatched once on a fresh game: a million tiny NPC property lines (NPCs showing a picture the
// server never sends), a million moves of an NPC on and off the player's feet among 10,000 others,
// 100,000 distinct animation names played by other players, 100,000 distinct
// missing pictures, and a received animation of 3,500 sprite pictures that 31 players play;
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
#include "UOrlumAni.h"
#include "USurfaceOwner.h"
#include "UWebClient.h"
#include "UServerMessages.h"
#include "UWire.h"

#include <benchmark/benchmark.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>

namespace {

std::string Line(int id, const std::string& payload) { return static_cast<char>(id + 32) + payload; }

// Files the floods make the client keep (received animations) go into a scratch folder of this process,
// never into the folder the benchmark runs in.
void UseScratchFolder() {
    // Never freed: the folder is removed at exit, after the static strings are gone.
    static const std::string* folder = [] {
        char tmpl[] = "/tmp/orlum_bench_dispatch_XXXXXX";
        const char* made = mkdtemp(tmpl);
        if (!made) return new std::string("./");
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(*folder, ec);
        });
        return new std::string(std::string(made) + "/");
    }();
    SetProgramFolder(*folder);
}

std::vector<std::string> OneSecondOfPlay(std::mt19937& rng) {
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    std::vector<std::string> lines;
    for (int i = 0; i < 1000; ++i) {
        const int player = 2 + pick(0, 49);
        const int kind = pick(0, 99);
        std::string props;
        if (kind < 55) {  // a step: position and sprite
            // One draw a statement: the lines come out the same whatever order a compiler evaluates in.
            const double x = pick(0, 120) / 2.0;
            const double y = pick(0, 120) / 2.0;
            const int direction = pick(0, 3);
            const int sprite = pick(0, 8);
            props = PlayerPropEntry(PlayerPropX, FormatCoordProp(x)) + PlayerPropEntry(PlayerPropY, FormatCoordProp(y)) +
                    PlayerPropEntry(PlayerPropSprite, FormatSpriteProp(direction, sprite));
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
            const int npc = 1000 + pick(0, 99);
            const int x = pick(0, 120);
            const int y = pick(0, 120);
            lines.push_back(Line(SvNPCProps, EncodeInt3(npc) + "\"" + EncodeByte(x) + "#" + EncodeByte(y)));
        }
    }
    return lines;
}

// An online game on "here.orlum" with 50 other players on it, the real dispatcher behind a connection
// that records what it would send.
struct TBenchGame {
    // The pictures' requests go to the connection's queues. Installed before anything that loads.
    TConnectionFiles Files;
    struct TWiring {
        explicit TWiring(TConnectionFiles& files) {
            ResetGlobals();
            UseScratchFolder();
            Fakes().InstallAll();
            InstallInterface<TServerFiles>(&files);
        }
    } Wiring{Files};
    TServerMessages Game;
    TRecordingClient Client{14900};
    TPlayer Me;

    TBenchGame() {
        InstallInterface<TOnlineGame>(&Game);
        SetLocalPlayer(&Me);
        OnlineLevels.push_back(std::make_shared<TAdventureLevel>("here.orlum"));
        Me.Level = OnlineLevels.back().get();
        Me.ReceivingLevel = Me.Level;
        Me.LevelName = "here.orlum";
        LoginStage = 6;
        for (int id = 2; id < 52; ++id)
            Game.ServerLine(Client, Line(SvOtherPlayerProps, EncodeInt2(id) +
                                                             PlayerPropEntry(PlayerPropNickname, FormatTextProp("p")) +
                                                             PlayerPropEntry(PlayerPropLevel, FormatTextProp("here.orlum")) +
                                                             PlayerPropEntry(PlayerPropJoinLevel, FormatByteProp(1))));
    }
    ~TBenchGame() {
        ForgetOnlineGame();
        SetLocalPlayer(nullptr);
        WebDownloads().Clear();
        FreeAniCache();
    }
    void Dispatch(const std::vector<std::string>& lines) {
        for (const std::string& line : lines) Game.ServerLine(Client, line);
    }
};

void DispatchOneSecond(benchmark::State& state) {
    TBenchGame bench;
    std::mt19937 rng(7);
    const std::vector<std::string> lines = OneSecondOfPlay(rng);
    for (auto _ : state) bench.Dispatch(lines);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(lines.size()));
    // Time per 1,000 lines is the iteration time; 50 lines take a 20th of it.
    state.counters["frame_share_50_lines"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * 20 * 0.050, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(DispatchOneSecond)->Unit(benchmark::kMicrosecond);

std::string NPCProps(int npc, const std::string& props) { return Line(SvNPCProps, EncodeInt3(npc) + props); }
std::string Text(const std::string& text) { return static_cast<char>(32 + text.size()) + text; }
constexpr int NPCImage = 0, NPCX = 2, NPCY = 3;

// One flood on a fresh game, timed once; the lines are made before the clock runs.
void Flood(benchmark::State& state, const std::vector<std::string>& lines) {
    for (auto _ : state) {
        state.PauseTiming();
        auto bench = std::make_unique<TBenchGame>();
        state.ResumeTiming();
        bench->Dispatch(lines);
        state.PauseTiming();
        state.counters["picture_owners"] = static_cast<double>(SurfaceOwners.size());
        state.counters["file_requests"] = static_cast<double>(bench->Client.FileRequests.size());
        state.counters["cached_animations"] = static_cast<double>(CachedAniCount());
        bench.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(lines.size()));
}

// A million lines of two or three bytes of properties: NPCs come and move, each showing a picture the
// server never sends.
void FloodTinyNPCLines(benchmark::State& state) {
    std::vector<std::string> lines;
    lines.reserve(1000000);
    for (int i = 0; i < 1000000; ++i) {
        const int npc = 1000 + i % 20000;
        lines.push_back(i < 20000 ? NPCProps(npc, std::string(1, char(NPCImage + 32)) + Text("flood.png"))
                                  : NPCProps(npc, std::string(1, char(NPCX + 32)) + char(32 + i % 120)));
    }
    Flood(state, lines);
}
BENCHMARK(FloodTinyNPCLines)->Iterations(1)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

// 10,000 NPCs in the player's level, then a million lines that move the last of them back and forth
// between the player's feet and elsewhere: each arrival there touches the player, which every NPC of
// the level hears of.
void FloodTouchingMoves(benchmark::State& state) {
    auto at = [](int x, int y) {
        return std::string{char(NPCX + 32), char(32 + 2 * x), char(NPCY + 32), char(32 + 2 * y)};
    };
    const std::string character = std::string(1, char(NPCImage + 32)) + Text("#c#");
    std::vector<std::string> lines;
    lines.reserve(1010000);
    for (int i = 0; i < 10000; ++i) lines.push_back(NPCProps(1000 + i, character + at(40 + i % 20, i / 20 % 60)));
    // The player stands at (30.5, 30): its feet are inside the box of a character at (30, 30).
    for (int i = 0; i < 1000000; ++i) lines.push_back(NPCProps(1000 + 9999, i % 2 ? at(30, 30) : at(2, 2)));
    Flood(state, lines);
}
BENCHMARK(FloodTouchingMoves)->Iterations(1)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

// 100,000 distinct animation names, played in turn by the 50 other players.
void FloodAnimationNames(benchmark::State& state) {
    std::vector<std::string> lines;
    for (int i = 0; i < 100000; ++i)
        lines.push_back(Line(SvOtherPlayerProps, EncodeInt2(2 + i % 50) +
                                                     PlayerPropEntry(PlayerPropAni, FormatTextProp("flood" + std::to_string(i)))));
    Flood(state, lines);
}
BENCHMARK(FloodAnimationNames)->Iterations(1)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

// 100,000 distinct missing pictures, shown in turn by 1,000 NPCs.
void FloodMissingPictures(benchmark::State& state) {
    std::vector<std::string> lines;
    for (int i = 0; i < 100000; ++i)
        lines.push_back(NPCProps(1000 + i % 1000, std::string(1, char(NPCImage + 32)) + Text("m" + std::to_string(i) + ".png")));
    Flood(state, lines);
}
BENCHMARK(FloodMissingPictures)->Iterations(1)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

// A received animation of 3,500 sprite pictures the server never sends, played by 31 other players.
void FloodAnimationSprites(benchmark::State& state) {
    std::string mova;
    for (int i = 0; i < 3500; ++i) mova += "SPRITE " + std::to_string(i) + " s" + std::to_string(i) + ".png 0 0 8 8\n";
    mova += "ANI\n0 0 0\n0 0 0\n0 0 0\n0 0 0\nANIEND\n";
    std::vector<std::string> lines;
    for (int id = 2; id < 33; ++id)
        lines.push_back(Line(SvOtherPlayerProps, EncodeInt2(id) + PlayerPropEntry(PlayerPropAni, FormatTextProp("big"))));
    const std::string file = static_cast<char>(SvFile + 32) + EncodeTime(1700000000) + EncodeShortText("big.mova") + mova;
    for (auto _ : state) {
        state.PauseTiming();
        auto bench = std::make_unique<TBenchGame>();
        state.ResumeTiming();
        bench->Dispatch(lines);
        bench->Game.ServerRawBlock(bench->Client, file);
        state.PauseTiming();
        state.counters["picture_owners"] = static_cast<double>(SurfaceOwners.size());
        bench.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(FloodAnimationSprites)->Iterations(1)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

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
