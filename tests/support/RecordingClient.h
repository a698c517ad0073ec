// A connection that never connects: it keeps every line and datagram it would send, so that tests
// (and fuzz targets) can check the exact bytes of client messages and peer lines.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "UAdventureClient.h"
#include "UPeer.h"
#include "UWire.h"

class TRecordingClient : public TAdventureClient {
public:
    struct TDatagram {
        uint32_t Address = 0;
        int Port = 0;
        std::string Bytes;
    };
    // Each line as id and payload; each datagram as it would leave.
    std::vector<std::pair<int, std::string>> Lines;
    std::vector<TDatagram> Datagrams;

    // Current while it lives, with a UDP channel of its own on `udpPort` (0: none).
    explicit TRecordingClient(uint32_t udpPort = 14900) : TAdventureClient(TUnconnected{}) {
        UdpPort = udpPort;
        FirstPropsPending = false;
        SetCurrentClient(this);
    }
    ~TRecordingClient() override {
        if (CurrentClient() == this) SetCurrentClient(nullptr);
    }

    void SendLine(int id, std::string_view text) override {
        if (text.find('\n') != std::string_view::npos) return;
        Lines.emplace_back(id, std::string(text));
    }

    // The lines of one id.
    std::vector<std::string> LinesOf(int id) const {
        std::vector<std::string> out;
        for (const auto& [lineId, text] : Lines)
            if (lineId == id) out.push_back(text);
        return out;
    }

    // A datagram's line as its receiver decodes it.
    static std::string Decoded(const TDatagram& d, int senderId, int receiverId) {
        std::string line = d.Bytes.substr(d.Bytes.empty() ? 0 : 1);
        const char key = static_cast<char>(DatagramKey(senderId, receiverId));
        for (char& c : line) c ^= key;
        return line;
    }

protected:
    void SendDatagram(uint32_t address, int port, std::string_view bytes) override {
        Datagrams.push_back({address, port, std::string(bytes)});
    }
};
