// Datagrams from a known peer: decoded with the pair's codec, handed to the peer-line dispatch, and the
// shown-image groups they carry applied. Input: datagrams separated by the bytes "\xFF\xFE".
#include "OnlineFixture.h"
#include "UPeer.h"
#include "UShownImages.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {
// Aborting, unlike assert, still works in builds with NDEBUG, and the fuzzer records it as a
// crash.
void Check(bool ok) {
    if (!ok) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    TOnlineFixture::InitializeFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    TOnlineFixture f;
    TServerPlayer* peer = FindOtherPlayer(7);
    Check(peer != nullptr);
    while (!input.empty()) {
        // Input "A\xFF\xFEB" gives the datagrams "A" and "B". Without a separator, end is npos, so
        // substr takes everything left and the loop ends after this pass.
        const size_t end = input.find("\xFF\xFE");
        const std::string_view datagram = input.substr(0, end);
        input = end == std::string_view::npos ? std::string_view() : input.substr(end + 2);
        const std::string line = DecodeDatagram(*peer, f.Me->PlayerId, datagram);
        if (!line.empty()) f.Game.HandlePeerMessage(*peer, line);
        // Looked up afresh because handling the line may have removed the player; the old pointer
        // must not be used past this point.
        peer = FindOtherPlayer(7);
        if (!peer) break;
        // The undecoded bytes go straight to the group reader, so it is exercised even when
        // decoding gave an empty line.
        peer->SetNPCImgProps(datagram);
        for (const auto& image : peer->ShownImages) {
            Check(image && image->Index >= 0 && image->Index <= MaxGroupIndex);
            Check(image->PartX >= 0 && image->PartX <= MaxPartPosition && image->PartY >= 0 &&
                  image->PartY <= MaxPartPosition);
            Check(image->PartWidth >= 0 && image->PartWidth <= MaxPartSize && image->PartHeight >= 0 &&
                  image->PartHeight <= MaxPartSize);
        }
        Check(peer->ChatText.size() <= MaxPeerChat);
    }
    return 0;
}
