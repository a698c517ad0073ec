// Feeds a fuzz input to a connection's packet reader the way reads would bring it: the pattern byte
// chooses whole (below 64), tiny (below 128) or mixed pieces. Every walk takes each whole packet,
// corrupt ones too, so what stays buffered must be an incomplete packet.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

template <class Client>
void FeedPackets(Client& client, const uint8_t* data, size_t size, uint8_t pattern) {
    uint32_t state = pattern;
    size_t pos = 0;
    while (pos < size) {
        state = state * 1103515245u + 12345u;
        size_t piece = pattern < 64 ? size : 1 + (state >> 16) % (pattern < 128 ? 4 : 1024);
        piece = std::min(piece, size - pos);
        client.ProcessReceived(data + pos, piece);
        pos += piece;
    }
    if (client.ReceiveBuffer.size() >= 2) {
        const auto* p = reinterpret_cast<const unsigned char*>(client.ReceiveBuffer.data());
        if (client.ReceiveBuffer.size() >= static_cast<size_t>(p[0]) * 256 + p[1] + 2) std::abort();
    }
}
