// The online game above the connection: the server messages and raw blocks go to the players, the
// scripts and the windows; a login, the end of the online state and received files reach the game; and
// the peer lines other clients send over UDP are handled here too, since they share the handlers.
//
// Every handler reads its fields through TWireReader and acts only when the fields it needs were read
// whole; short or unknown lines are ignored. Nothing a server or peer sends names a path: level names
// become lower-case bare names, image names their bare names (an "http://" address stays whole and
// reaches only the image downloads), received files follow the received-file rule.
#pragma once
#include "UMessageIds.h"
#include "UOnlineGame.h"

#include <string>
#include <string_view>

class TAdventureLevel;
class TServerPlayer;

// Limits on what a server may make the client keep.
inline constexpr size_t MaxToAllTexts = 50;
inline constexpr size_t MaxUnreadBytes = 64 * 1024;
inline constexpr int FirstServerNPCId = 1000;
// A hurt reaches the local player only from this close (squared distance in tiles).
inline constexpr double MaxHurtDistanceSquared = 100;
// Ticks a laid item received from another player stays.
inline constexpr int ReceivedItemLifetime = 164;

// The number the script function timevar reads (kept by the script world).
extern int TimeVar;

class TServerMessages final : public TOnlineGame {
public:
    void ServerLine(TAdventureClient& client, std::string_view line) override;
    void ServerRawBlock(TAdventureClient& client, std::string_view block) override;
    void LoginStarting() override;
    void ResetOnlineGame() override;
    void FileReceived(TCachedStream* file) override;
    std::vector<TPeer*> LevelPeers() override;
    std::vector<TPeer*> NearbyPeers() override;
    TPeer* PeerAt(uint32_t address, int port) override;
    void PeerLine(TPeer& sender, std::string_view line) override;

    // One peer line from a known player.
    void HandlePeerMessage(TServerPlayer& sender, std::string_view line);

    // What other players do in the local player's level, from the server or straight from their clients.
    // The sender may be unknown (nullptr); each acts only on a payload read whole.
    static void HandleBombAdd(TServerPlayer* sender, std::string_view payload);
    static void HandleBombDel(std::string_view payload);
    static void HandleThrowCarried(TServerPlayer* sender);
    static void HandleArrowAdd(TServerPlayer* sender, std::string_view payload);
    static void HandleFireEffect(TServerPlayer* sender, std::string_view payload);
    static void HandleExplosion(TServerPlayer* sender, std::string_view payload);
    static void HandleHorseAdd(std::string_view payload);
    static void HandleHorseDel(std::string_view payload);
    static void HandleItemAdd(std::string_view payload);
    static void HandleItemDel(std::string_view payload);
    static void HandleHurt(TServerPlayer* sender, std::string_view payload);
    // The player of LevelPlayers at that index / with that id; nullptr when none.
    static TServerPlayer* GetLevelPlayer(int index);
    static TServerPlayer* FindLevelPlayer(int playerId);
    // NPC properties from the server: a server NPC (id 1000 and more) or an NPC of the level being
    // described; a new id makes the NPC.
    void HandleNPCProps(int npcId, std::string_view props);

private:
    // The switch over the ids (UServerMessages.cpp); the handlers live by family.
    void HandleLine(TAdventureClient& client, int id, std::string_view payload);
    // Levels and boards (ULevelMessages.cpp).
    void LevelArrived(TAdventureClient& client, std::string_view changes, const std::string* board);
    void LevelLink(std::string_view payload);
    void CurrentLevelName(std::string_view payload);
    void LevelModTime(std::string_view payload);
    void LevelChest(std::string_view payload);
    void LevelSign(std::string_view payload);
    void BoardModify(std::string_view payload);
    void BaddyProps(std::string_view payload);
    void BaddyHurt(TAdventureClient& client, std::string_view payload);
    // Players (UPlayerMessages.cpp).
    void OtherPlayerProps(std::string_view payload);
    void ToAll(std::string_view payload);
    void PlayerWarp(TAdventureClient& client, std::string_view payload);
    void WeaponDel(std::string_view name);
    // NPCs (UNPCMessages.cpp).
    void NPCScript(std::string_view payload);
    void NPCRemoveFromLevels(std::string_view payload);
    void NPCDel(std::string_view payload);
    void NPCDelInLevel(std::string_view payload);
    void ClearLevelNPCs(TAdventureLevel* level, int below);
    // Files (UFileMessages.cpp).
    void ReceivedFile(TAdventureClient& client, std::string_view block);
    void NamedFileAnswer(TAdventureClient& client, std::string_view name, bool upToDate);
    // Windows and texts (UWindowMessages.cpp).
    void PrivateMessage(TAdventureClient& client, std::string_view payload);
    void ServerMessage(std::string_view text);
    void AdminMessage(std::string_view payload);
    void Profile(std::string_view payload);
    void ShowText(std::string_view text);
};

// The level the server is describing is the one being played.
bool ReceivingCurrentLevel();
