// The packet layer's cost for a typical packet of 20 lines: queueing, compressing and framing,
// cutting out, inflating and splitting, against plain zlib compress and uncompress of the same bytes.
// Goal: the packet layer takes at most 1.5 times what plain zlib takes ("ratio").
#include "UOrlumClient.h"
#include "UWire.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <zlib.h>

namespace {

class TCounter : public TOrlumClient {
public:
    size_t Lines = 0;
    void HandleLine(std::string_view) override { ++Lines; }
    void HandleRawBlock(std::string_view) override {}
};

// Twenty lines as a frame of play sends them: property updates, an action, a chat line, a board change.
std::vector<std::pair<int, std::string>> TypicalLines() {
    std::vector<std::pair<int, std::string>> lines;
    for (int i = 0; i < 20; ++i) {
        std::string text;
        switch (i % 4) {
        case 0:
            text = std::string("\x2F") + EncodeCoord(30.5 + i) + std::string("\x30") + EncodeCoord(12 + i) + "\x31\x22";
            break;
        case 1: text = std::string(1, EncodeCoord(20 + i)) + EncodeCoord(40) + "\x23\x25"; break;
        case 2: text = EncodeShortText("Hello there, how is the weather in the hills today?"); break;
        default:
            text = std::string() + EncodeByte(10) + EncodeByte(12) + EncodeByte(2) + EncodeByte(2);
            for (int t = 0; t < 4; ++t) text += EncodeInt2(1000 + 17 * t + i);
        }
        lines.push_back({i % 40, text});
    }
    return lines;
}

std::string Joined(const std::vector<std::pair<int, std::string>>& lines) {
    std::string all;
    for (const auto& [id, text] : lines) all += char(id + 32) + text + "\n";
    return all;
}

// Plain zlib on the packet's bytes: compress at level 9 and uncompress again.
void PlainZlib(const std::string& body, std::string& packed, std::string& unpacked) {
    uLongf size = compressBound(body.size());
    packed.resize(size);
    compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(body.data()), body.size(), 9);
    uLongf out = unpacked.size();
    uncompress(reinterpret_cast<Bytef*>(unpacked.data()), &out, reinterpret_cast<const Bytef*>(packed.data()), size);
    benchmark::DoNotOptimize(unpacked.data());
}

// Each iteration times one packet through the packet layer (20 lines queued, compressed and framed by
// the sender; the packet cut out, inflated and split into lines by the receiver) and then plain zlib
// on the same bytes, with the same clock, so that whatever the machine does meanwhile weighs on both
// alike. The socket is left out: its system calls are the kernel's cost, not the packet layer's.
// "ratio" is the packet time over the zlib time; "packet_us" and "zlib_us" the times of one round.
void BM_PacketAgainstZlib(benchmark::State& state) {
    TCounter sender, receiver;
    const auto lines = TypicalLines();
    std::string body = Joined(lines), packed, unpacked(body.size() + 16, '\0');
    using Clock = std::chrono::steady_clock;
    Clock::duration packetTime{}, zlibTime{};
    for (auto _ : state) {
        const auto start = Clock::now();
        for (const auto& [id, text] : lines) sender.SendLine(id, text);
        sender.CompressOutput();
        receiver.ProcessReceived(sender.SendQueue.data(), sender.SendQueue.size());
        sender.SendQueue.clear();
        const auto between = Clock::now();
        PlainZlib(body, packed, unpacked);
        packetTime += between - start;
        zlibTime += Clock::now() - between;
    }
    if (receiver.Lines != lines.size() * size_t(state.iterations())) state.SkipWithError("lines lost");
    const double packet = std::chrono::duration<double>(packetTime).count();
    const double zlib = std::chrono::duration<double>(zlibTime).count();
    const double rounds = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["packet_us"] = packet * 1e6 / rounds;
    state.counters["zlib_us"] = zlib * 1e6 / rounds;
    state.counters["ratio"] = zlib > 0 ? packet / zlib : 0;
}
BENCHMARK(BM_PacketAgainstZlib);

}  // namespace

BENCHMARK_MAIN();
