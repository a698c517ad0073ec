// The one connection of an online game to a game server: login, scrambling of every later outgoing
// line, the requests for missing and outdated files, and the state of the online game that the
// message handlers and builders share. The packet layer comes from TOrlumClient.
#pragma once
#include "UOrlumClient.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TPlayer;
class TServerPlayer;
class TEditorNPC;
class TAdventureLevel;
class TCachedStream;
class TAdventureClient;

// Constants of the line scrambler, shared with the game server: every line after the login gets one
// junk byte placed by a 32-bit generator state := state * Multiplier + login key. The settings layer
// may replace them for a server that uses other values; the defaults are the ones our servers use.
struct TScramblerSettings {
    uint32_t Seed = 0x2F6B9D13u;
    uint32_t Multiplier = 0x41C64E6Du;
};
extern TScramblerSettings ScramblerSettings;

// Where the connection reaches into the rest of the game. The layers above set these; each may be
// left empty (the connection then does only its own part).
struct TOnlineHooks {
    // The reconnect window with a reason text (login failed, connection closed).
    std::function<void(std::string_view text)> ShowReconnectWindow;
    // A new login begins for the player (its flags are already cleared): its last sent properties
    // are forgotten, so that all of them go out again.
    std::function<void(TPlayer* player)> LoginStarting;
    // The game's side of forgetting the online state: hide the player list, take the other players
    // out of it and free them, free the server NPCs and the player's weapons (selecting none), forget
    // the last sent properties. The connection then clears the player's level, neighbours, receiving
    // level and flags, frees the online levels and empties the lists below.
    std::function<void()> ResetOnlineGame;
    // Server messages other than the raw-length announcement, and raw blocks (RawMode already off).
    std::function<void(TAdventureClient& client, std::string_view line)> ServerLine;
    std::function<void(TAdventureClient& client, std::string_view block)> ServerRawBlock;
};
extern TOnlineHooks OnlineHooks;

// The connection of the online game; nullptr offline. IsOnline() follows it.
TAdventureClient* CurrentClient();
void SetCurrentClient(TAdventureClient* client);

// Globals of the online game. The levels loaded since the login are OnlineLevels (UAdventureLevel.h),
// the level the current server messages describe is the local player's ReceivingLevel.
extern TPlayer* ClientPlayer;               // the local player handed to the connection
extern std::string ServerHost, ServerPort;  // the chosen game server (name or dotted address, port)
extern std::string LoginAccount;            // account of the login
extern std::string LoginPassword;           // its password: sent in the login line, never logged or shown
extern std::string ServerAddress;           // dotted address of the connected server ("0.0.0.0" at start)
extern std::vector<TServerPlayer*> OtherPlayers;  // every other online player known since the login
extern std::vector<TEditorNPC*> ServerNPCs;       // the global server NPCs (ids of 1000 and more)
// Files and up-to-date answers received from the server and finished downloads, kept for the run.
extern std::vector<std::unique_ptr<TCachedStream>> ReceivedFiles;
extern const std::string AutoReplyText;

// The first received file whose bare name is that name, or nullptr.
TCachedStream* FindReceivedFileEntry(std::string_view bareName);
// Routes the file traffic of the layers below (images, sounds, animations) to the current connection
// and lets them find received files. Every connection installs it; start-up may do so earlier.
void InstallNetworkHooks();

// The tag of a nickname (from its first "(" to the next ")", at least one character between) occurs
// in the text: the same-guild test.
bool TagContains(std::string_view nickname, std::string_view text);
// Two level names belong to one group: their lower-case bare names agree up to and including their
// last "§" or "$" (names without either sign form one group).
bool SameLevelGroup(std::string_view name1, std::string_view name2);

class TAdventureClient : public TOrlumClient {
public:
    // The game server's message that announces a raw block, and the protocol version of the login.
    static constexpr int SvRawLength = 100;
    static constexpr const char* ProtocolVersion = "QNW08011";
    // Requests for missing files and for updates kept outstanding at once.
    static constexpr size_t OutstandingRequests = 4;

    // Connects to ServerHost:ServerPort and logs in with LoginAccount and LoginPassword. Failures
    // never throw: they show the reconnect window (the connection then stays current, unconnected).
    explicit TAdventureClient(TPlayer* player);
    ~TAdventureClient() override;

    // Refuses a text with a line feed; the first line goes out as it is, every later one scrambled.
    void SendLine(int id, std::string_view text) override;
    // Resets the online state, and when still connected closes both sockets, leaves the current
    // connection and shows the reconnect window with the disconnect text.
    void CloseConnection() override;
    void ResetOnlineState();

    // (Re)opens the UDP socket for the other players, obeying NetOptions; UdpPort 0 means none.
    void OpenPeerSocket();

    // Request queues: at most four requests of each kind are outstanding.
    void RequestMissingFile(std::string_view name);
    void RequestFileUpdate(std::string_view name);
    void FileArrived(std::string_view name);
    void SendRequestFile(std::string_view name);        // ClRequestFile
    void SendRequestFileUpdate(std::string_view name);  // ClRequestFileUpdate: local file time + name

    void HandleLine(std::string_view line) override;
    void HandleRawBlock(std::string_view block) override;

    uint32_t ScrambleState = 0;
    uint32_t ScrambleKey = 0;
    bool LoginSent = false;
    int UdpSocket = -1;
    uint32_t UdpPort = 0;
    std::vector<TServerPlayer*> LevelPlayers;
    bool IsLeader = true;
    bool FirstPropsPending = true;
    std::string DisconnectText;
    std::vector<std::string> RequestedLevels;
    std::vector<std::string> FileRequests;
    std::vector<std::string> UpdateRequests;
    std::vector<std::string> AnsweredFiles;

    // The junk byte's place and value for the next line of that length (advances the generator).
    // Exposed for the scrambler's own checks.
    static void ScrambleStep(uint32_t& state, uint32_t key, size_t lineLength, size_t& place, char& junk);

private:
    void ShowReconnect(const std::string& text);
    void CloseUdp();
};
