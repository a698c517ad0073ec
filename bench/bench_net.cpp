// The packet layer's cost for a typical packet of 20 lines: queueing, compressing, sending over
// loopback, receiving, inflating and splitting, against plain zlib compress and uncompress of the
// same bytes. The "ratio_to_zlib" counter is the packet layer's time over the plain zlib time.
#include "UOrlumClient.h"
#include "UWire.h"

#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <chrono>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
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

void PlainZlib(const std::string& body, std::string& packed, std::string& unpacked) {
    uLongf size = compressBound(body.size());
    packed.resize(size);
    compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(body.data()), body.size(), 9);
    uLongf out = unpacked.size();
    uncompress(reinterpret_cast<Bytef*>(unpacked.data()), &out, reinterpret_cast<const Bytef*>(packed.data()), size);
    benchmark::DoNotOptimize(unpacked.data());
}

void BM_PlainZlib(benchmark::State& state) {
    std::string body = Joined(TypicalLines()), packed, unpacked(body.size() + 16, '\0');
    for (auto _ : state) PlainZlib(body, packed, unpacked);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.size()));
}
BENCHMARK(BM_PlainZlib);

void BM_PacketOverLoopback(benchmark::State& state) {
    int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof sa;
    if (bind(listener, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 || listen(listener, 1) != 0) {
        state.SkipWithError("no loopback socket");
        return;
    }
    getsockname(listener, reinterpret_cast<sockaddr*>(&sa), &len);
    TCounter sender, receiver;
    sender.Connect("127.0.0.1", std::to_string(ntohs(sa.sin_port)));
    int fd = accept(listener, nullptr, nullptr);
    close(listener);
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    receiver.Socket = fd;
    receiver.Connected = true;

    auto lines = TypicalLines();
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        size_t target = receiver.Lines + lines.size();
        for (const auto& [id, text] : lines) sender.SendLine(id, text);
        sender.FlushOutput();
        while (receiver.Lines < target && receiver.Connected) {
            pollfd p{fd, POLLIN, 0};
            poll(&p, 1, 1000);
            receiver.ReadPackets();
        }
    }
    double packetSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    std::string body = Joined(lines), packed, unpacked(body.size() + 16, '\0');
    auto zlibStart = std::chrono::steady_clock::now();
    for (int64_t i = 0; i < state.iterations(); ++i) PlainZlib(body, packed, unpacked);
    double zlibSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - zlibStart).count();
    state.counters["ratio_to_zlib"] = zlibSeconds > 0 ? packetSeconds / zlibSeconds : 0;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.size()));
}
BENCHMARK(BM_PacketOverLoopback);

}  // namespace

BENCHMARK_MAIN();
