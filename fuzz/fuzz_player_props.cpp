// Player property streams from the server, for another player (SetProps) and for the local player
// (ApplyProps): whatever they hold, what the local player then sends keeps every entry in its range,
// with no byte that could end the line, and names stay bare. The first byte picks the receiver.
#include "OnlineFixture.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {
void Check(bool ok) {
    if (!ok) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    TOnlineFixture::InitializeFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string_view stream(reinterpret_cast<const char*>(data) + 1, size - 1);
    TOnlineFixture f;
    if (data[0] & 1) {
        if (TServerPlayer* other = FindOtherPlayer(8)) {
            other->SetProps(stream);
            Check(other->LevelName.find_first_of("/\\") == std::string::npos);
        }
    } else {
        f.Me->ApplyProps(stream);
    }
    const std::vector<std::string> entries = f.Me->EncodeAllProps();
    Check(entries.size() == static_cast<size_t>(SentPropCount));
    for (const std::string& e : entries) {
        Check(!e.empty());
        const int id = static_cast<unsigned char>(e[0]) - 32;
        for (size_t i = 1; i < e.size(); ++i) {
            const unsigned char b = static_cast<unsigned char>(e[i]);
            // Only the carried object's "none" is the byte 31.
            Check(b >= 32 || (id == PlayerPropCarrySprite && b == 31));
        }
        TPlayerPropReader reader(e);
        TPlayerPropEntry entry;
        Check(reader.Next(entry) && entry.Id == id && reader.Rest().empty());
    }
    f.Me->SendChangedProps();
    f.Me->SendChangedProps();
    for (const auto& [id, text] : f.Client->Lines) Check(text.find('\n') == std::string::npos);
    return 0;
}
