#include "UOrlumClient.h"

#include "UGlobals.h"
#include "USockets.h"
#include "UText.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <thread>
#include <zlib.h>

std::vector<TAdventureServer> HostCache;
TNetTexts NetTexts;
TNetOptions NetOptions;

namespace {
// The answers that need no lookup: a cached name or a dotted address.
bool KnownAddress(std::string_view host, uint32_t& address) {
    for (const TAdventureServer& entry : HostCache) {
        if (entry.Name == host) {
            address = entry.Address;
            return true;
        }
    }
    return Sockets::ParseDottedAddress(host, address);
}
}  // namespace

void RememberHost(std::string_view host, uint32_t address) {
    if (HostCache.size() >= MaxCachedHosts)
        HostCache.erase(HostCache.begin(), HostCache.begin() + static_cast<std::ptrdiff_t>(HostCache.size() - MaxCachedHosts + 1));
    HostCache.push_back({std::string(host), address});
}

bool ResolveHost(std::string_view host, uint32_t& address) {
    if (KnownAddress(host, address)) return true;
    if (!Sockets::LookupHost(host, address)) return false;
    RememberHost(host, address);
    return true;
}

struct THostLookup::TShared {
    std::mutex Lock;
    bool Done = false;
    bool Found = false;
    uint32_t Address = 0;
};

THostLookup::THostLookup(std::string_view host) : FHost(host) {
    if (KnownAddress(host, FAddress)) {
        FState = TState::Resolved;
        return;
    }
    if (host.empty() || host.find('\0') != std::string_view::npos) {
        FState = TState::Failed;
        return;
    }
    FShared = std::make_shared<TShared>();
    try {
        std::thread([shared = FShared, name = FHost] {
            uint32_t address = 0;
            const bool found = Sockets::LookupHost(name, address);
            std::lock_guard<std::mutex> lock(shared->Lock);
            shared->Done = true;
            shared->Found = found;
            shared->Address = address;
        }).detach();
    } catch (...) {
        FState = TState::Failed;
    }
}

THostLookup::~THostLookup() = default;

THostLookup::TState THostLookup::Poll(uint32_t& address) {
    if (FState == TState::Pending && FShared) {
        std::lock_guard<std::mutex> lock(FShared->Lock);
        if (FShared->Done) {
            FState = FShared->Found ? TState::Resolved : TState::Failed;
            FAddress = FShared->Address;
            if (FShared->Found) RememberHost(FHost, FAddress);
        }
    }
    address = FAddress;
    return FState;
}

TOrlumClient::TOrlumClient(const TPacketPolicy& policy) : Policy(policy) {}

TOrlumClient::~TOrlumClient() {
    if (Socket >= 0) Sockets::CloseSocket(Socket);
}

void TOrlumClient::Connect(std::string_view host, std::string_view port) {
    int portNumber = 0;
    uint32_t address = 0;
    if (!TextToInt(port, portNumber) || portNumber <= 0 || portNumber > 65535) throw ESocketError();
    if (!ResolveHost(host, address)) throw ESocketError();
    int fd = Sockets::ConnectTcp(address, static_cast<uint16_t>(portNumber), ConnectTimeoutMs);
    if (fd < 0) throw ESocketError();
    if (Socket >= 0) Sockets::CloseSocket(Socket);
    Socket = fd;
    Connected = true;
    PeerAddress = Sockets::AddressToText(address);
}

void TOrlumClient::StartConnect(std::string_view host, std::string_view port) {
    int portNumber = 0;
    FLookup.reset();
    if (!TextToInt(port, portNumber) || portNumber <= 0 || portNumber > 65535) {
        FConnectState = TConnectState::Failed;
        return;
    }
    FConnectPort = static_cast<uint16_t>(portNumber);
    FLookup = std::make_unique<THostLookup>(host);
    FConnectState = TConnectState::Connecting;
}

TOrlumClient::TConnectState TOrlumClient::PollConnect() {
    if (FConnectState != TConnectState::Connecting) return FConnectState;
    if (FLookup) {
        uint32_t address = 0;
        switch (FLookup->Poll(address)) {
            case THostLookup::TState::Pending: return FConnectState;
            case THostLookup::TState::Failed:
                FLookup.reset();
                return FConnectState = TConnectState::Failed;
            case THostLookup::TState::Resolved: break;
        }
        FLookup.reset();
        const int fd = Sockets::StartTcpConnect(address, FConnectPort);
        if (fd < 0) return FConnectState = TConnectState::Failed;
        if (Socket >= 0) Sockets::CloseSocket(Socket);
        Socket = fd;
        PeerAddress = Sockets::AddressToText(address);
    }
    switch (Sockets::PollTcpConnect(Socket)) {
        case Sockets::TConnectStatus::InProgress: return FConnectState;
        case Sockets::TConnectStatus::Failed:
            Sockets::CloseSocket(Socket);
            Socket = -1;
            return FConnectState = TConnectState::Failed;
        case Sockets::TConnectStatus::Connected: break;
    }
    Connected = true;
    return FConnectState = TConnectState::Connected;
}

void TOrlumClient::RequestClose() {
    FCloseRequested = true;
    StopPacketWalk();
    PendingLines.clear();
    SendQueue.clear();
    SendQueue.shrink_to_fit();
}

bool TOrlumClient::FinishRequestedClose() {
    if (!FCloseRequested) return false;
    FCloseRequested = false;
    CloseConnection();
    return true;
}

void TOrlumClient::CloseConnection() {
    FCloseRequested = false;
    StopPacketWalk();
    if (!Connected) return;
    Connected = false;
    Sockets::CloseSocket(Socket);
    Socket = -1;
}

bool TOrlumClient::LineFitsPacket(size_t length) {
    // The packet's length field has 16 bits; zlib's worst case for the line alone must fit in it.
    return compressBound(static_cast<uLong>(length)) <= 65535;
}

std::optional<std::string> TOrlumClient::MakeLine(int id, std::string_view text, size_t extra) {
    if (text.find('\n') != std::string_view::npos || !LineFitsPacket(text.size() + 2 + extra)) return std::nullopt;
    std::string line;
    line.reserve(text.size() + 2 + extra);
    line += static_cast<char>((id + 32) & 255);
    line += text;
    line += '\n';
    return line;
}

void TOrlumClient::SendLine(int id, std::string_view text) {
    if (auto line = MakeLine(id, text)) QueueLine(*line);
}

void TOrlumClient::QueueLine(std::string_view line) {
    if (FCloseRequested) return;
    if (PendingLines.size() + line.size() > PendingLimit) CompressOutput();
    // That packet may have been the one too many.
    if (FCloseRequested) return;
    PendingLines += line;
    if (PendingLines.size() > PendingLimit) CompressOutput();
}

void TOrlumClient::CompressOutput() {
    if (PendingLines.empty()) return;
    uLongf size = compressBound(static_cast<uLong>(PendingLines.size()));
    std::string packet(2 + size, '\0');
    int rc = compress2(reinterpret_cast<Bytef*>(packet.data() + 2), &size,
                       reinterpret_cast<const Bytef*>(PendingLines.data()), static_cast<uLong>(PendingLines.size()), 9);
    PendingLines.clear();
    // Never announce a length the field cannot hold: the server would lose its place in the stream.
    if (rc != Z_OK || size > 65535) return;
    packet[0] = static_cast<char>(size >> 8);
    packet[1] = static_cast<char>(size & 255);
    packet.resize(2 + size);
    SendQueue += packet;
    // A peer that stopped reading: the lines are dropped and the close is asked for, never carried
    // out here, inside whatever is sending.
    if (SendQueue.size() > SendQueueLimit) RequestClose();
}

void TOrlumClient::FlushOutput() {
    if (!Connected || FCloseRequested) return;
    CompressOutput();
    size_t sent = 0;
    while (Connected && sent < SendQueue.size()) {
        size_t piece = std::min(SendPiece, SendQueue.size() - sent);
        Sockets::TIoResult r = Sockets::Send(Socket, SendQueue.data() + sent, piece);
        if (r.Status != Sockets::TIoStatus::Done || r.Bytes == 0) break;
        sent += r.Bytes;
    }
    SendQueue.erase(0, sent);
}

void TOrlumClient::ReadPackets() {
    if (Reading || FCloseRequested) return;
    size_t total = 0;
    InflatedThisFrame = 0;
    while (Connected && !FCloseRequested && total < ReadLimitPerFrame && InflatedThisFrame < InflateLimitPerFrame) {
        Sockets::TIoResult r = Sockets::Receive(Socket, Scratch, ScratchSize);
        if (r.Status == Sockets::TIoStatus::WouldBlock) break;
        if (r.Status != Sockets::TIoStatus::Done) {
            RequestClose();
            break;
        }
        ReceivedBytes += static_cast<int64_t>(r.Bytes);
        total += r.Bytes;
        if (!ProcessReceived(Scratch, r.Bytes)) break;
    }
}

bool TOrlumClient::Inflate(const unsigned char* data, size_t size, size_t& bodySize) {
    if (!Inflated) Inflated = std::make_unique_for_overwrite<unsigned char[]>(Policy.MaxBodySize);
    uLongf outSize = static_cast<uLongf>(Policy.MaxBodySize);
    // A body that does not fit the buffer is refused like a corrupt one.
    int rc = uncompress(Inflated.get(), &outSize, data, static_cast<uLong>(size));
    // The work done, also for a packet that failed part way (zlib tells how far it got).
    InflatedThisFrame += std::max<size_t>(outSize, size);
    if (rc != Z_OK) return false;
    bodySize = outSize;
    return true;
}

bool TOrlumClient::ProcessReceived(const void* data, size_t size) {
    if (FCloseRequested) {
        ReceiveBuffer.clear();
        return true;
    }
    if (size > 0) ReceiveBuffer.append(static_cast<const char*>(data), size);
    if (Reading) return true;
    struct TGuard {
        bool& Flag;
        explicit TGuard(bool& flag) : Flag(flag) { Flag = true; }
        ~TGuard() { Flag = false; }
    };
    bool ok = true;
    bool tell = false;
    FWalkStopped = false;
    {
        TGuard guard(Reading);
        while (ReceiveBuffer.size() >= 2) {
            const auto* p = reinterpret_cast<const unsigned char*>(ReceiveBuffer.data());
            size_t length = static_cast<size_t>(p[0]) * 256 + p[1];
            if (ReceiveBuffer.size() < length + 2) break;
            size_t bodySize = 0;
            bool good = Inflate(p + 2, length, bodySize);
            // The packet leaves the buffer before its lines are handled, so whatever a handler does
            // it is never handled twice. Only a corrupt packet is lost: its length is known, so the
            // next one is read from its own start.
            ReceiveBuffer.erase(0, length + 2);
            if (!good) {
                // A raw block announced for the start of this packet went with it. The packets after
                // it are read on: a run of corrupt packets goes in one walk, not one a frame.
                RawMode = false;
                tell = tell || !FCorruptTold;
                FCorruptTold = true;
                continue;
            }
            FCorruptTold = false;
            HandleBody(std::string_view(reinterpret_cast<const char*>(Inflated.get()), bodySize));
            if (FWalkStopped) {
                // The handlers' state may be gone with the connection: nothing more is handed on.
                ReceiveBuffer.clear();
                RawMode = false;
                break;
            }
            BodyHandled();
        }
    }
    if (tell && !FCorruptBoxOpen && (Policy.AlwaysReportCorrupt || !NetOptions.NoDecompressionError)) {
        // The box runs a message loop: whatever ticks inside it finds this one open and adds none.
        // The frame reads no more after it, so traffic that keeps turning corrupt gets at most one
        // box a frame.
        FCorruptBoxOpen = true;
        ShowMessageBox(NetTexts.WarningCaption, NetTexts.DecompressionError);
        FCorruptBoxOpen = false;
        ok = false;
    }
    return ok;
}

void TOrlumClient::HandleBody(std::string_view body) {
    size_t pos = 0;
    while (pos < body.size() && !FWalkStopped) {
        size_t remaining = body.size() - pos;
        if (RawMode && Policy.RawBlocks) {
            size_t n = RawLength;
            if (n == 0 || n > remaining) {
                // A block never continues in another packet; waiting for it there would misread
                // every packet that follows.
                RawMode = false;
                break;
            }
            RawMode = false;
            try {
                HandleRawBlock(body.substr(pos, n));
            } catch (...) {
            }
            pos += n;
        } else {
            const char* start = body.data() + pos;
            const void* lf = std::memchr(start, '\n', remaining);
            if (!lf) break;
            size_t length = static_cast<const char*>(lf) - start;
            if (std::memchr(start, '\0', length)) break;
            if (length == 0) {
                if (Policy.EmptyLineEndsBody) break;
                pos += 1;
                continue;
            }
            try {
                HandleLine(body.substr(pos, length));
            } catch (...) {
            }
            pos += length + 1;
        }
    }
}
