// The ids of the game protocol's lines: what the client sends the server, what the server sends, and
// the lines game clients send each other. On the wire each is the line's first byte, id + 32.
#pragma once
#include <cstddef>

// Client to server.
enum TClientMessageId : int {
    ClLogin = 0, ClEnterLevel = 0, ClBoardModify = 1, ClPlayerProps = 2, ClNPCProps = 3, ClBombAdd = 4,
    ClBombDel = 5, ClToAll = 6, ClHorseAdd = 7, ClHorseDel = 8, ClArrowAdd = 9, ClFireEffect = 10,
    ClThrowCarried = 11, ClItemAdd = 12, ClItemDel = 13, ClKilledBy = 14, ClBaddyProps = 15, ClHitBaddy = 16,
    ClBaddyAdd = 17, ClFlagSet = 18, ClFlagDel = 19, ClOpenChest = 20, ClPutNPC = 21, ClNPCDel = 22,
    ClRequestFile = 23, ClImgProps = 24, ClHitPlayer = 26, ClExplosion = 27, ClPrivateMessage = 28,
    ClWeaponDel = 29, ClEnterCachedLevel = 30, ClItemTake = 32, ClWeaponAdd = 33, ClRequestFileUpdate = 34,
    ClWantProfile = 80, ClProfile = 81,
};

// Server to client: lines, the raw-length line, and the raw blocks it announces.
enum TServerMessageId : int {
    SvLevelName = 0, SvLevelLink = 1, SvBaddyProps = 2, SvNPCProps = 3, SvLevelChest = 4, SvLevelSign = 5,
    SvCurrentLevelName = 6, SvBoardModify = 7, SvOtherPlayerProps = 8, SvPlayerProps = 9, SvIsLeader = 10,
    SvBombAdd = 11, SvBombDel = 12, SvToAll = 13, SvPlayerWarp = 14, SvWarpFailed = 15, SvDisconnectMessage = 16,
    SvHorseAdd = 17, SvHorseDel = 18, SvArrowAdd = 19, SvFireEffect = 20, SvThrowCarried = 21, SvItemAdd = 22,
    SvItemDel = 23, SvNPCRemoveFromLevels = 24, SvNPCScript = 26, SvBaddyHurt = 27, SvFlagSet = 28, SvNPCDel = 29,
    SvFileUpToDate = 30, SvFlagDel = 31, SvImgProps = 32, SvWeaponAdd = 33, SvWeaponDel = 34, SvAdminMessage = 35,
    SvExplosion = 36, SvPrivateMessage = 37, SvPlayerHurtDir = 38, SvLevelModTime = 39, SvHurtPlayer = 40,
    SvServerMessage = 41, SvTimeVar = 42, SvDefaultWeaponAdd = 43, SvRelayMode = 44, SvFileUnavailable = 45,
    SvProfile = 75, SvRawLength = 100, SvLevelBoard = 101, SvFile = 102, SvNPCDelInLevel = 150,
    SvClearLevelNPCs = 151, SvShowText = 153,
};

// Game client to game client, over the peer channel.
enum TPeerMessageId : int {
    PeerProps = 0, PeerBombAdd = 10, PeerBombDel = 11, PeerArrowAdd = 12, PeerFireEffect = 13, PeerExplosion = 14,
    PeerImgProps = 15, PeerHorseAdd = 16, PeerHorseDel = 17, PeerThrowCarried = 18, PeerItemAdd = 19,
    PeerItemDel = 20, PeerHurt = 21, PeerChat = 22, PeerLevel = 23, PeerPosLevel = 24,
};

// The longest chat text a peer line carries, sent or received.
inline constexpr size_t MaxPeerChat = 256;
