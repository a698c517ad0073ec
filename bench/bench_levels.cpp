// Speed of the binary level file: loading and saving a level with a full board of varied tiles, NPCs
// and signs, in levels per second and as a multiple of only reading the same bytes from memory.
#include <benchmark/benchmark.h>

#include "UAdventureLevel.h"
#include "ULevelFiles.h"
#include "UToolWiring.h"
#include "UWiring.h"

#include <chrono>
#include <random>

namespace {

TEditorLevel& SampleLevel() {
    static TEditorLevel level = [] {
        TEditorLevel l(0);
        std::mt19937 gen(11);
        // Stretches of grass and water with scattered detail, as levels have.
        for (int i = 0; i < BoardTiles; ++i) l.Board.Tiles[i] = static_cast<uint16_t>(gen() % 5 == 0 ? gen() % 4096 : (i / 300) % 3);
        for (int i = 0; i < 20; ++i) {
            TNPCRecord npc{static_cast<double>(gen() % 64), static_cast<double>(gen() % 64), "npc" + std::to_string(i) + ".gif",
                           "if (playerenters) {\xA7  setimg npc.gif;\xA7  message Welcome to the town!;\xA7}\xA7"
                           "if (playertouchsme) {\xA7  say 2;\xA7}\xA7"};
            l.NPCs.push_back(std::make_unique<TPlainNPC>(npc));
        }
        for (int i = 0; i < 20; ++i) {
            auto sign = std::make_unique<TEditorSign>();
            const int x = static_cast<int>(gen() % 62), y = static_cast<int>(gen() % 62);
            sign->Setup(x, y, "Welcome, traveller!\nThe inn lies east. #A");
            l.Signs.push_back(std::move(sign));
        }
        for (int i = 0; i < 8; ++i) {
            auto link = std::make_unique<TEditorLink>();
            link->ParseLine("town_" + std::to_string(i) + ".orlum 0 " + std::to_string(i * 8) + " 1 8 61 playery");
            l.Links.push_back(std::move(link));
        }
        return l;
    }();
    return level;
}

const std::string& SampleBytes() {
    static const std::string bytes = [] {
        std::string out;
        SampleLevel().SaveBinary(out);
        return out;
    }();
    return bytes;
}

// Nanoseconds to read the file's bytes once from memory (a sum over every byte).
double MemoryReadNanos() {
    const std::string& bytes = SampleBytes();
    const int rounds = 20000;
    auto start = std::chrono::steady_clock::now();
    for (int r = 0; r < rounds; ++r) {
        uint64_t sum = 0;
        for (char c : bytes) sum += static_cast<unsigned char>(c);
        benchmark::DoNotOptimize(sum);
    }
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / rounds;
}

template <class TBody>
void Measure(benchmark::State& state, TBody body) {
    const double baseline = MemoryReadNanos();
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) body();
    const double perLevel = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() /
                            static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * SampleBytes().size()));
    state.counters["levels_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["x_memory_read"] = perLevel / baseline;
}

void BM_LoadEditorLevel(benchmark::State& state) {
    const std::string& bytes = SampleBytes();
    Measure(state, [&] {
        TEditorLevel level(0);
        level.LoadFromStream(bytes);
        benchmark::DoNotOptimize(level.Board.Tiles.data());
    });
}

void BM_LoadRunningLevel(benchmark::State& state) {
    const std::string& bytes = SampleBytes();
    Measure(state, [&] {
        TAdventureLevel level("bench.orlum");
        level.LoadFromStream(bytes);
        benchmark::DoNotOptimize(level.Board.Tiles.data());
    });
}

void BM_SaveLevel(benchmark::State& state) {
    const TEditorLevel& level = SampleLevel();
    Measure(state, [&] {
        std::string out;
        level.SaveBinary(out);
        benchmark::DoNotOptimize(out.data());
    });
}

void BM_ReadBytesOnly(benchmark::State& state) {
    const std::string& bytes = SampleBytes();
    Measure(state, [&] {
        uint64_t sum = 0;
        for (char c : bytes) sum += static_cast<unsigned char>(c);
        benchmark::DoNotOptimize(sum);
    });
}

}  // namespace

BENCHMARK(BM_LoadEditorLevel);
BENCHMARK(BM_LoadRunningLevel);
BENCHMARK(BM_SaveLevel);
BENCHMARK(BM_ReadBytesOnly);
int main(int argc, char** argv) {
    // Levels are read as the tools read them: an NPC stays its file record and no script engine runs,
    // so the figures are the file format's own.
    TToolWiring wiring;
    RequireInterfaces(MissingToolInterfaces());
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
