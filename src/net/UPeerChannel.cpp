// The UDP channel between clients: peer lines go straight to the other players of the level and the
// levels around it; datagrams are taken only from the address and port a known player announced.
#include "UAdventureClient.h"

#include "UGlobals.h"
#include "UHelpers.h"
#include "UOnlineGame.h"
#include "USockets.h"

#include <arpa/inet.h>

int64_t TAdventureClient::PeerSecond() const { return PeerClock ? PeerClock() : SecondsOfDay(); }

bool TAdventureClient::NeedServerRelay() {
    if (RelayMode || UdpPort == 0) return true;
    for (TPeer* peer : OnlineGame().LevelPeers())
        if (peer && peer->UDPPort <= 0) return true;
    return false;
}

void TAdventureClient::SendDatagram(uint32_t address, int port, std::string_view bytes) {
    if (UdpSocket < 0) return;
    Sockets::SendDatagram(UdpSocket, htonl(address), static_cast<uint16_t>(port), bytes.data(), bytes.size());
}

void TAdventureClient::SendToPeer(TPeer& peer, std::string_view line) {
    if (UdpPort == 0 || !ClientPeer || peer.UDPPort <= 0 || CloseRequested()) return;
    if (line.find('\n') != std::string_view::npos) return;
    if (!IsPeerDestination(peer.GetPeerAddress(), peer.UDPPort)) return;
    SendDatagram(peer.GetPeerAddress(), peer.UDPPort, EncodeDatagram(ClientPeer->PlayerId, peer, line));
}

void TAdventureClient::SendToLevelPeers(int id, std::string_view text) {
    std::string line(1, static_cast<char>(id + 32));
    line += text;
    for (TPeer* peer : OnlineGame().LevelPeers())
        if (peer) SendToPeer(*peer, line);
}

void TAdventureClient::SendToNearbyPlayers(int id, std::string_view text) {
    std::string line(1, static_cast<char>(id + 32));
    line += text;
    for (TPeer* peer : OnlineGame().NearbyPeers())
        if (peer) SendToPeer(*peer, line);
}

void TAdventureClient::ReceivePeerData() {
    if (UdpPort == 0 || UdpSocket < 0 || CloseRequested()) return;
    const int64_t second = PeerSecond();
    for (int i = 0; i < MaxDatagramsPerFrame; ++i) {
        uint32_t address = 0;
        uint16_t port = 0;
        const Sockets::TIoResult r = Sockets::ReceiveDatagram(UdpSocket, Scratch, MaxDatagramSize, address, port);
        if (r.Status != Sockets::TIoStatus::Done) break;
        ReceivedBytes += static_cast<int64_t>(r.Bytes);
        // An empty datagram carries nothing and leaves the channel open; one too long to be read whole is
        // dropped. Zero bytes inside a datagram are data: its own length counts.
        if (r.Bytes == 0 || r.Bytes > MaxDatagramSize) continue;
        TPeer* peer = OnlineGame().PeerAt(ntohl(address), port);
        if (!peer || !ClientPeer || !peer->TakeDatagramAllowance(second)) continue;
        const std::string line =
            DecodeDatagram(*peer, ClientPeer->PlayerId, std::string_view(reinterpret_cast<const char*>(Scratch), r.Bytes));
        if (!line.empty()) OnlineGame().PeerLine(*peer, line);
        // A handler may have closed the connection (and with it the socket).
        if (UdpSocket < 0) break;
    }
}
