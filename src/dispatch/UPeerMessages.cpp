// The UDP channel: which players are peers, and the lines they send.
#include "UServerMessages.h"

#include "UAdventureClient.h"
#include "UAdventureLevel.h"
#include "UGameFiles.h"
#include "UGlobals.h"
#include "UHelpers.h"
#include "UMessageCommon.h"
#include "UOnlinePlayers.h"
#include "UPeer.h"
#include "UPlayer.h"
#include "UPlayerProps.h"
#include "UWire.h"

#include <algorithm>

// The pointers are borrowed: LevelPlayers does not own its players, and one marked Gone is freed
// by the clean-up in OtherPlayerProps. Take the list afresh for each use instead of keeping it.
std::vector<TPeer*> TServerMessages::LevelPeers() {
    std::vector<TPeer*> peers;
    for (TServerPlayer* p : LevelPlayers)
        if (p && !p->Gone) peers.push_back(p);
    return peers;
}

// Two rules decide. A player in the local player's own level, the first of the names, always
// counts; one in a neighbouring level counts unless it has NoConnectLevels set. NearbyLevelNames
// must therefore return at least one name and put the current level first.
std::vector<TPeer*> TServerMessages::NearbyPeers() {
    std::vector<TPeer*> peers;
    TPlayer* me = LocalPlayer;
    if (!me) return peers;
    // Without a loaded level the name from the player's properties stands in, so peers are still
    // found while a level is on its way.
    const std::string current = me->Level ? BareFileName(me->Level->FileName) : BareFileName(me->LevelName);
    const std::vector<std::string> names = NearbyLevelNames(current, me->NeighbourNames, me->X, me->Y);
    for (const auto& p : OtherPlayers) {
        if (!p || p->Gone || p->LevelName.empty()) continue;
        if (p->LevelName == names.front()) {
            peers.push_back(p.get());
        } else if (!p->NoConnectLevels && std::find(names.begin() + 1, names.end(), p->LevelName) != names.end()) {
            peers.push_back(p.get());
        }
    }
    return peers;
}

// A player whose port is zero or less can never match. Port and address must both agree, which
// tells apart two players who share one address.
TPeer* TServerMessages::PeerAt(uint32_t address, int port) {
    for (const auto& p : OtherPlayers)
        if (p && !p->Gone && p->UDPPort > 0 && p->UDPPort == port && p->GetPeerAddress() == address) return p.get();
    return nullptr;
}

void TServerMessages::PeerLine(TPeer& sender, std::string_view line) {
    if (auto* p = dynamic_cast<TServerPlayer*>(&sender)) HandlePeerMessage(*p, line);
}

// The first byte minus 32 is the id, so byte 37 means id 5. The first switch handles what holds
// wherever the sender stands and returns; anything else falls through to the second, whose actions
// need a shared level.
void TServerMessages::HandlePeerMessage(TServerPlayer& sender, std::string_view line) {
    if (line.empty() || sender.Gone) return;
    const int id = static_cast<unsigned char>(line[0]) - 32;
    const std::string_view payload = line.substr(1);
    switch (id) {
        case PeerProps: {
            // The loop below takes one payload byte for each entry of PeerPropIds, so this minimum
            // has to grow with that table.
            if (payload.size() < 5) return;
            std::string stream;
            for (size_t i = 0; i < PeerPropIds.size(); ++i) {
                stream += static_cast<char>(PeerPropIds[i] + 32);
                stream += payload[i];
            }
            // The stream now alternates id and value bytes, the form SetProps reads.
            sender.SetProps(stream);
            return;
        }
        case PeerImgProps:
            sender.SetNPCImgProps(payload);
            return;
        case PeerChat:
            sender.ChatText = WireText(payload, MaxPeerChat);
            return;
        case PeerLevel:
            sender.SetProps(PlayerPropEntry(PlayerPropLevel, FormatTextProp(payload)));
            return;
        case PeerPosLevel: {
            if (payload.size() < 2) return;
            // Both position bytes are passed on still encoded. Position and level go into one
            // stream, so a single SetProps call applies them together.
            std::string stream{static_cast<char>(PlayerPropX + 32), payload[0], static_cast<char>(PlayerPropY + 32),
                               payload[1]};
            stream += PlayerPropEntry(PlayerPropLevel, FormatTextProp(payload.substr(2)));
            sender.SetProps(stream);
            return;
        }
        default:
            break;
    }
    // The actions of play happen only on the level both stand in; a bomb, a horse and a hurt are taken
    // at most once a second from each player.
    TPlayer* me = LocalPlayer;
    const bool onLevel = me && me->Level && sender.Level == me->Level;
    // Compares whole seconds, not elapsed time: messages at 10.9 and 11.1 both run, while of two
    // at 11.1 and 11.8 only the first does.
    auto oncePerSecond = [](int& last) {
        TAdventureClient* client = CurrentClient();
        const int now = static_cast<int>(client ? client->PeerSecond() : SecondsOfDay());
        const bool run = now != last;
        last = now;
        return run;
    };
    switch (id) {
        case PeerBombAdd:
            // The limiter stands before onLevel on purpose of order: it records the second even
            // when the sender is elsewhere, so a bomb from another level uses up that second too.
            if (oncePerSecond(sender.LastBombSecond) && onLevel) HandleBombAdd(&sender, payload);
            break;
        case PeerHorseAdd:
            if (oncePerSecond(sender.LastHorseSecond) && onLevel) HandleHorseAdd(payload);
            break;
        case PeerHurt:
            if (oncePerSecond(sender.LastHurtSecond) && onLevel) HandleHurt(&sender, payload);
            break;
        case PeerBombDel:
            if (onLevel) HandleBombDel(payload);
            break;
        case PeerArrowAdd:
            if (onLevel) HandleArrowAdd(&sender, payload);
            break;
        case PeerFireEffect:
            if (onLevel) HandleFireEffect(&sender, payload);
            break;
        case PeerExplosion:
            if (onLevel) HandleExplosion(&sender, payload);
            break;
        case PeerHorseDel:
            if (onLevel) HandleHorseDel(payload);
            break;
        case PeerThrowCarried:
            if (onLevel) HandleThrowCarried(&sender);
            break;
        case PeerItemAdd:
            if (onLevel) HandleItemAdd(payload);
            break;
        case PeerItemDel:
            if (onLevel) HandleItemDel(payload);
            break;
        default:
            break;  // unknown ids
    }
}
