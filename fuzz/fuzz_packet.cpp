// The packet reader on arbitrary server bytes: split reads, several packets in one read, raw blocks,
// zero bytes, corrupt bodies and oversized lengths must never crash, hang or leave it out of step.
// The first byte of the input chooses how the rest is cut into reads.
#include "FuzzPackets.h"
#include "RecordingFakes.h"
#include "UAdventureClient.h"
#include "UGlobals.h"
#include "UOrlumClient.h"
#include "UWire.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

class TFuzzClient : public TOrlumClient {
public:
    size_t Seen = 0;
    void HandleLine(std::string_view line) override {
        Seen += line.size();
        // Raw-length lines as the game protocol has them.
        if (static_cast<unsigned char>(line[0]) == 132) {
            int length = DecodeInt3(line.substr(1));
            RawLength = length > 0 ? static_cast<size_t>(length) : 0;
            RawMode = true;
        }
        TWireReader r(line.substr(1));
        Seen += static_cast<size_t>(r.ReadInt2()) + r.ReadShortText().size() + r.ReadRest().size();
    }
    void HandleRawBlock(std::string_view block) override {
        if (block.empty()) std::abort();  // the layer never hands on empty units
        Seen += block.size();
    }
};

// The game's side sees every line the connection hands on; it is never empty.
class TCheckingGame : public TRecordingOnlineGame {
public:
    void ServerLine(TAdventureClient&, std::string_view line) override {
        if (line.empty()) std::abort();
    }
} Game;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // The recording fakes are installed (FuzzWiring.cpp); the game's side is this one, which checks
    // every line. Boxes of corrupt packets show nothing and are not kept across runs.
    static const bool checking = (InstallInterface<TOnlineGame>(&Game), true);
    (void)checking;
    Fakes().Shell.Boxes.clear();
    uint8_t pattern = data[0];
    ++data;
    --size;
    // The clients live across runs (their inflate buffers are large); each run starts them afresh.
    static TFuzzClient client;
    // The game-server connection, unconnected (no server chosen), on the same bytes.
    static TAdventureClient game;
    for (TOrlumClient* c : {static_cast<TOrlumClient*>(&client), static_cast<TOrlumClient*>(&game)}) {
        c->ReceiveBuffer.clear();
        c->RawMode = false;
        c->RawLength = 0;
    }
    FeedPackets(client, data, size, pattern);
    FeedPackets(game, data, size, pattern);
    return 0;
}
