// The UDP side of another client: where its datagrams come from and go to, the per-pair state of the
// datagram codec, and the limits that keep a flooding peer from holding up a frame. Every player the
// game knows is one (TServerPlayer derives from it); the connection sends and receives through it.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TPeer {
public:
    explicit TPeer(int playerId = 0) : PlayerId(playerId) {}
    virtual ~TPeer() = default;

    // The id the server gave the player (an NPC's server id for NPCs).
    int PlayerId = 0;
    // Next sequence byte sent to this peer, and the one of the last datagram accepted from it.
    int SendSequence = 0;
    int LastSequence = -1;
    // Its UDP port (property 31; 0: none) and IPv4 address (property 30, first octet in the top byte).
    int UDPPort = 0;
    uint32_t GetPeerAddress() const { return FPeerAddress; }
    void SetPeerAddress(uint32_t v) { FPeerAddress = v; }
    // Second of the UTC day of the last handled bomb, horse and hurt from this peer (one each per second).
    int LastBombSecond = -1, LastHorseSecond = -1, LastHurtSecond = -1;

    // Datagrams handled in the current second; beyond the limit the rest of that second is dropped.
    static constexpr int MaxDatagramsPerSecond = 100;
    bool TakeDatagramAllowance(int64_t nowSecond);

private:
    uint32_t FPeerAddress = 0;
    int64_t FRateSecond = -1;
    int FRateCount = 0;
};

// The scramble key of a pair of players: the low byte of their ids XORed.
int DatagramKey(int senderId, int receiverId);
// A peer line as one datagram for `receiver`: its next sequence byte, then the line, every byte XOR
// the pair's key. Advances the receiver's sequence.
std::string EncodeDatagram(int senderId, TPeer& receiver, std::string_view line);
// The line of a datagram from `sender`; empty for an empty datagram or an immediate repeat (the same
// sequence byte as the last one accepted from that peer).
std::string DecodeDatagram(TPeer& sender, int receiverId, std::string_view datagram);

// Whether a datagram may go to that IPv4 address (first octet in the top byte) and port: never to
// "this network" (0.0.0.0/8), multicast, the reserved block with the broadcast address, or port 0.
bool IsPeerDestination(uint32_t address, int port);

// The level names a line to the nearby players reaches: the current level (lower-case bare) first, then
// each named neighbour (3 x 3 cells, index column * 3 + row, centre 4) whose side the player stands
// near: the left column at x <= 20, the right at x >= 44, the row above at y <= 14, the row below at
// y >= 50, a corner when both of its sides are near. x and y are the player's position in tiles.
std::vector<std::string> NearbyLevelNames(std::string_view currentLevel, const std::array<std::string, 9>& neighbourNames,
                                          double x, double y);
