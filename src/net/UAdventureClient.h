// The one connection of an online game to a game server: login, scrambling of every later outgoing
// line, the requests for missing and outdated files, and the state of the online game that the
// message handlers and builders share. The packet layer comes from TOrlumClient.
#pragma once
#include "UOrlumClient.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "UBoardModify.h"
#include "UServerFiles.h"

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

// The connection of the online game; nullptr offline. IsOnline() follows it.
TAdventureClient* CurrentClient();
void SetCurrentClient(TAdventureClient* client);

// Globals of the connection. The players, NPCs and levels of the online game belong to the layers
// above (UOnlinePlayers.h, UAdventureLevel.h).
extern std::string ServerHost, ServerPort;  // the chosen game server (name or dotted address, port)
extern std::string LoginAccount;            // account of the login
extern std::string LoginPassword;           // its password: sent in the login line, never logged or shown
extern std::string ServerAddress;           // dotted address of the connected server ("0.0.0.0" at start)
// Files and up-to-date answers received from the server and finished downloads, kept for the run.
extern std::vector<std::unique_ptr<TCachedStream>> ReceivedFiles;

// The first received file whose bare name is that name, or nullptr.
TCachedStream* FindReceivedFileEntry(std::string_view bareName);

// The lower layers' file traffic (images, sounds, animations), answered by the current connection and
// the received files; without a connection nothing is asked.
class TConnectionFiles final : public TServerFiles {
public:
    void RequestMissingFile(const std::string& name) override;
    void RequestFileUpdate(const std::string& name) override;
    TReceivedFile FindReceivedFile(const std::string& bareName) override;
    void StartImageDownload(const std::string& url) override;
};

// The tag of a nickname (from its first "(" to the next ")", at least one character between) occurs
// in the text: the same-guild test.
bool TagContains(std::string_view nickname, std::string_view text);

class TAdventureClient : public TOrlumClient {
public:
    // The game server's message that announces a raw block, and the protocol version of the login.
    static constexpr int SvRawLength = 100;
    static constexpr const char* ProtocolVersion = "QNW08011";
    // Requests for missing files and for updates kept outstanding at once.
    static constexpr size_t OutstandingRequests = 4;

    // Connects to ServerHost:ServerPort and logs in with LoginAccount and LoginPassword. Failures
    // never throw: they show the reconnect window (the connection then stays current, unconnected).
    TAdventureClient();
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
    void SendFlagSet(std::string_view flag);            // ClFlagSet: a bare name or name=value
    void SendFlagDel(std::string_view flag);            // ClFlagDel

    // Client messages of play. Nothing is sent yet: the builders come with online play.
    void EnterLevel(const std::string& level, double x, double y) {}  // ClEnterLevel, ClEnterCachedLevel
    void SendBoardModify(const TBoardModify& change) {}               // ClBoardModify

    void HandleLine(std::string_view line) override;
    void HandleRawBlock(std::string_view block) override;

    uint32_t ScrambleState = 0;
    uint32_t ScrambleKey = 0;
    bool LoginSent = false;
    int UdpSocket = -1;
    uint32_t UdpPort = 0;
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
