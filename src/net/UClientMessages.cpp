// The client's messages to the game server and the peer lines that go with them.
#include "UAdventureClient.h"

#include "UGameFiles.h"
#include "UGlobals.h"
#include "UHelpers.h"
#include "UMessageIds.h"
#include "UOnlineGame.h"
#include "UWire.h"

#include <algorithm>
#include <cmath>

namespace {

// Longest text SendToAll sends; the limit is handed to WireText, so the cut comes before the
// length byte is made.
constexpr size_t ToAllMax = 200;

// One byte of value + 32, the value clamped to what a byte carries.
char Byte(long long value, int high = 223) { return EncodeByte(WireClamp(value, 0, high)); }

// A position in half tiles. Objects near an edge may stand a little off the board, so positions are
// kept within the byte without being reported.
char Half(double tiles) {
    // NaN passes through std::clamp unchanged, so it is replaced first; an infinity also becomes 0
    // here instead of landing on an edge.
    if (!std::isfinite(tiles)) tiles = 0;
    // The inner clamp keeps the number small before it is rounded, the outer one fits it to the
    // byte: 10.5 tiles go as 21, -0.7 as 0, and 113 gives 226, which goes as 223.
    return EncodeByte(std::clamp(RoundCoord(std::clamp(tiles, -1.0, 113.0) * 2), 0, 223));
}
// A position in whole tiles.
char Whole(int tiles) { return EncodeByte(std::clamp(tiles, 0, 223)); }

std::string Place(double x, double y) { return {Half(x), Half(y)}; }

// Ids are clamped to 14 bits here and 21 bits in Id3, so the field keeps its width and whatever
// follows it stays in place.
std::string Id2(int id) { return EncodeInt2(WireClamp(id, 0, 16383)); }
std::string Id3(int id) { return EncodeInt3(WireClamp(id, 0, 2097151)); }

// A length byte and the text, cleaned and cut to what the length byte carries.
std::string ShortText(std::string_view text, size_t limit = WireTextMax) { return EncodeShortText(WireText(text, limit)); }

std::string ImageName(std::string_view name) { return WireText(BareNameWithoutGif(name)); }

}  // namespace

// The same payload serves both routes; only the id in front differs. SendToPeer skips a player
// without a UDP port, and NeedServerRelay is true in that case, so the server line covers that
// player.
void TAdventureClient::SendAction(int serverId, int peerId, std::string_view payload) {
    const std::vector<TPeer*> peers = OnlineGame().LevelPeers();
    // In relay mode the server line must still go out when no level player is known, so an empty
    // list alone does not end the call.
    if (peers.empty() && !RelayMode) return;
    std::string line(1, static_cast<char>(peerId + 32));
    line += payload;
    for (TPeer* peer : peers)
        if (peer) SendToPeer(*peer, line);
    if (NeedServerRelay()) SendLine(serverId, payload);
}

// Unlike SendAction, this has no early return for a player alone on the level: the server is told
// in every case.
void TAdventureClient::SendToPeersAndServer(int serverId, int peerId, std::string_view payload) {
    SendToLevelPeers(peerId, payload);
    SendLine(serverId, payload);
}

void TAdventureClient::SendBoardModify(const TBoardModify& change) {
    // Only the part on the board goes: a rectangle reaching over an edge would arrive shifted.
    const long long left = std::max<long long>(change.X, 0), top = std::max<long long>(change.Y, 0);
    // The sums are made in long long so that a large X plus Width cannot overflow, and a negative
    // size counts as 0. X = -2 with Width 5 gives left 0 and right 3, so three columns go.
    const long long right = std::min<long long>(static_cast<long long>(change.X) + std::max(change.Width, 0), 64);
    const long long bottom = std::min<long long>(static_cast<long long>(change.Y) + std::max(change.Height, 0), 64);
    if (right <= left || bottom <= top) return;
    std::string payload{Whole(static_cast<int>(left)), Whole(static_cast<int>(top)), Byte(right - left), Byte(bottom - top)};
    for (long long y = top; y < bottom; ++y)
        for (long long x = left; x < right; ++x) {
            // The index counts from the unclipped rectangle, because Tiles still holds the columns
            // and rows cut off. With X = -2, Y = 0 and Width 5, board tile (0, 0) is entry 2 and
            // (0, 1) is entry 7.
            const size_t at = static_cast<size_t>((x - change.X) + static_cast<long long>(change.Width) * (y - change.Y));
            // A tile list shorter than the rectangle is filled up with 0, so the number of tiles
            // always matches the width and height sent before them.
            payload += EncodeInt2(WireClamp(at < change.Tiles.size() ? change.Tiles[at] : 0, 0, 4095));
        }
    SendLine(ClBoardModify, payload);
}

void TAdventureClient::SendPlayerProps(std::string_view props) { SendLine(ClPlayerProps, props); }

// The props go as given, without WireText, so the caller must have them encoded and free of line
// feeds, which SendLine refuses.
void TAdventureClient::SendNPCProps(int npcId, std::string_view props) {
    SendLine(ClNPCProps, Id3(npcId) + std::string(props));
}

void TAdventureClient::SendBombAdd(double x, double y, int power, bool owned, int fuse) {
    std::string payload = Place(x, y);
    // Power takes the low three bits and ownership adds 8: an owned bomb of power 3 gives 11.
    payload += Byte(WireClamp(power, 0, 7) + (owned ? 8 : 0));
    payload += Byte(fuse);
    SendAction(ClBombAdd, PeerBombAdd, payload);
}

void TAdventureClient::SendBombDel(double x, double y) { SendAction(ClBombDel, PeerBombDel, Place(x, y)); }

void TAdventureClient::SendToAll(std::string_view text) { SendLine(ClToAll, ShortText(text, ToAllMax)); }

void TAdventureClient::SendHorseAdd(double x, double y, int dir, int bushes, const std::string& image) {
    std::string payload = Place(x, y);
    // The direction takes the low two bits and the bushes count in fours: direction 2 with 3
    // bushes gives 14. The image name comes last and needs no length byte, as it runs to the end
    // of the line.
    payload += Byte(WireClamp(dir, 0, 3) + 4 * WireClamp(bushes, 0, 6));
    payload += ImageName(image);
    SendToPeersAndServer(ClHorseAdd, PeerHorseAdd, payload);
}

void TAdventureClient::SendHorseDel(double x, double y) { SendToPeersAndServer(ClHorseDel, PeerHorseDel, Place(x, y)); }

void TAdventureClient::SendArrowAdd(double x, double y, int dir, bool replace, bool owned, int sprite, int value) {
    std::string payload = Place(x, y);
    // Direction in the low two bits, 4 for a turned arrow, 8 for an owned one: direction 1 with
    // both set gives 13.
    payload += Byte(WireClamp(dir, 0, 3) + (replace ? 4 : 0) + (owned ? 8 : 0));
    payload += Byte(sprite);
    // Shifted up by one because a byte carries no negative value: -1 goes as 0, and 222 as 223,
    // the highest possible.
    payload += Byte(WireClamp(value, -1, 222) + 1);
    SendAction(ClArrowAdd, PeerArrowAdd, payload);
}

void TAdventureClient::SendFireEffect(int length, int power) {
    // Power fills the low three bits and length counts in eights: power 2 and length 5 give 42.
    // Length stops at 27 because 7 + 8 * 27 is 223, the most a byte carries.
    SendAction(ClFireEffect, PeerFireEffect, std::string(1, Byte(WireClamp(power, 0, 7) + 8 * WireClamp(length, 0, 27))));
}

void TAdventureClient::SendThrowCarried() { SendAction(ClThrowCarried, PeerThrowCarried, {}); }

void TAdventureClient::SendItemAdd(double x, double y, int item) {
    // Items that do not go over the network are dropped before either route, so neither players
    // nor server hear of them; SendItemTake applies the same test.
    if (!IsSentItem(item)) return;
    SendToPeersAndServer(ClItemAdd, PeerItemAdd, Place(x, y) + Byte(item));
}

void TAdventureClient::SendItemDel(double x, double y) { SendToPeersAndServer(ClItemDel, PeerItemDel, Place(x, y)); }

void TAdventureClient::SendKilledBy(int playerId) { SendLine(ClKilledBy, Id2(playerId)); }

void TAdventureClient::SendBaddyProps(const std::string& props) { SendLine(ClBaddyProps, props); }

void TAdventureClient::SendHitBaddy(int baddyId, double dx, double dy, int power) {
    if (OnlineGame().LevelPeers().empty()) return;
    // The finite test comes before the clamp, which would let NaN through; such a push goes as 0.
    auto push = [](double v) { return EncodePush(std::isfinite(v) ? std::clamp(v, -4.0, 4.0) : 0.0); };
    SendLine(ClHitBaddy, std::string{Byte(baddyId), push(dx), push(dy), Byte(power)});
}

void TAdventureClient::SendBaddyAdd(double x, double y, int type, int hitPoints, std::string_view image) {
    SendLine(ClBaddyAdd, Place(x, y) + Byte(type) + Byte(hitPoints) + ImageName(image));
}

void TAdventureClient::SendFlagSet(const std::string& flag) { SendLine(ClFlagSet, WireText(flag)); }

void TAdventureClient::SendFlagDel(std::string_view flag) { SendLine(ClFlagDel, WireText(flag)); }

void TAdventureClient::SendOpenChest(int x, int y) { SendLine(ClOpenChest, std::string{Whole(x), Whole(y)}); }

void TAdventureClient::SendPutNPC(std::string_view image, std::string_view scriptFile, double x, double y) {
    // Both names carry a length byte because other fields follow them; without it the reader could
    // not tell where a name ends.
    SendLine(ClPutNPC, EncodeShortText(ImageName(image)) + ShortText(BareFileName(scriptFile)) + Place(x, y));
}

void TAdventureClient::SendNPCDel(int npcId) { SendLine(ClNPCDel, Id3(npcId)); }

void TAdventureClient::SendImgProps(std::string_view groups) {
    SendToNearbyPlayers(PeerImgProps, groups);
    if (NeedServerRelay()) SendLine(ClImgProps, groups);
}

void TAdventureClient::SendHitPlayer(TPeer& target, double targetCentreX, double targetCentreY, int npcId, double x,
                                     double y, int power) {
    double dx = (targetCentreX - x) / 2, dy = (targetCentreY - y) / 2;
    const double length = std::sqrt(dx * dx + dy * dy);
    // An offset that is infinite or NaN gives a hit without a push, since the clamps below would
    // not remove a NaN.
    if (!std::isfinite(length)) {
        dx = dy = 0;
    } else if (length > 0) {
        dx /= length;
        dy /= length;
    }
    std::string payload{EncodePush(std::clamp(dx, -4.0, 4.0)), EncodePush(std::clamp(dy, -4.0, 4.0)), Byte(power)};
    // The NPC id is present only for an NPC's hit, so a player's own hit ends after the power
    // byte.
    if (npcId > 0) payload += Id3(npcId);
    SendToPeer(target, std::string(1, static_cast<char>(PeerHurt + 32)) + payload);
    // The server line names the target in front, which the datagram need not do as it goes to that
    // player alone. SendToPeer sends nothing when either port is missing, so exactly these cases
    // go by the server.
    if (UdpPort == 0 || target.UDPPort <= 0) SendLine(ClHitPlayer, Id2(target.PlayerId) + payload);
}

void TAdventureClient::SendExplosion(int length, double x, double y, int power, bool owned) {
    std::string payload(1, Byte(length));
    payload += Place(x, y);
    payload += Byte(WireClamp(power, 0, 7) + (owned ? 8 : 0));
    SendAction(ClExplosion, PeerExplosion, payload);
}

void TAdventureClient::SendPrivateMessage(std::string_view payload) {
    // The caller lays out the recipients and the text; only bytes that would end the line go.
    SendLine(ClPrivateMessage, WireText(payload, std::string_view::npos));
}

void TAdventureClient::SendWeaponDel(std::string_view weaponName) { SendLine(ClWeaponDel, WireText(weaponName)); }

void TAdventureClient::SendEnterLevel(double x, double y, std::string_view level) {
    SendLine(ClEnterLevel, Place(x, y) + WireText(BareFileName(level)));
}

void TAdventureClient::SendEnterCachedLevel(std::string_view stamp, double x, double y, std::string_view level) {
    // The stamp always fills five bytes, cut or padded with spaces, so that the position and level
    // name after it start at a fixed place.
    std::string payload(stamp.substr(0, 5));
    payload.resize(5, ' ');
    SendLine(ClEnterCachedLevel, payload + Place(x, y) + WireText(BareFileName(level)));
}

void TAdventureClient::SendItemTake(double x, double y, int item) {
    if (!IsSentItem(item)) return;
    // To the other players a taken item is simply a removed one, so they get the same peer line as
    // from SendItemDel; only the server learns which item it was.
    SendToLevelPeers(PeerItemDel, Place(x, y));
    SendLine(ClItemTake, Place(x, y) + Byte(item));
}

// The first byte tells the two forms of this message apart: a space (value 0) is followed by a
// built-in item, "!" (value 1) by the NPC id that SendNamedWeaponAdd sends.
void TAdventureClient::SendWeaponAdd(int item) { SendLine(ClWeaponAdd, std::string{' ', Byte(WireClamp(item, 0, 24))}); }

void TAdventureClient::SendNamedWeaponAdd(int npcId) { SendLine(ClWeaponAdd, "!" + Id3(npcId)); }

void TAdventureClient::SendWantProfile(std::string_view account) { SendLine(ClWantProfile, WireText(account)); }

void TAdventureClient::SendProfile(std::string_view fields) {
    SendLine(ClProfile, WireText(fields, std::string_view::npos));
}

void TAdventureClient::SendPeerChat(std::string_view text) {
    std::string chat = WireText(text, std::string_view::npos);
    // The length is measured after WireText has cleaned the text, so the limit applies to what is
    // really sent, dots included.
    if (chat.size() > MaxPeerChat) chat = chat.substr(0, MaxPeerChat - 3) + "...";
    SendToNearbyPlayers(PeerChat, chat);
}

void TAdventureClient::SendPeerProps(std::string_view fiveBytes) {
    // Without a UDP port of our own nothing goes out, and no server line takes its place here.
    if (UdpPort != 0) SendToNearbyPlayers(PeerProps, fiveBytes);
}
