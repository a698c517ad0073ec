// The one connection of an online game to a game server: login, scrambling of every later outgoing
// line, the requests for missing and outdated files, and the state of the online game that the
// message handlers and builders share. The packet layer comes from TOrlumClient.
#pragma once
#include "UOrlumClient.h"

#include <cstdint>
#include <deque>
#include <iterator>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "UBoardModify.h"
#include "UGameFiles.h"
#include "UPeer.h"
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
// Files and up-to-date answers received from the server and finished downloads, kept for the run in
// arrival order, one entry per name (ReceivedFileKey: the bare name, or the whole web address). A new
// copy replaces the old one; an answer without bytes does not replace a copy with bytes. At most
// MaxReceivedBytes of bytes and MaxReceivedEntries entries are kept, the oldest going first. Lookups
// by name take constant time, however many answers a server sends.
inline constexpr size_t MaxReceivedBytes = 64u << 20;
inline constexpr size_t MaxReceivedEntries = 4096;
class TReceivedFileList {
public:
    using TList = std::list<std::unique_ptr<TCachedStream>>;
    // Keeps the file (see above) and returns the entry now held under its name; nullptr for a file
    // beyond the byte limit, which drops nothing.
    TCachedStream* Add(std::unique_ptr<TCachedStream> file);
    void push_back(std::unique_ptr<TCachedStream> file) { Add(std::move(file)); }
    // The entry of that name (ReceivedFileKey), or nullptr.
    TCachedStream* Find(std::string_view key) const;
    void clear();
    size_t size() const { return FFiles.size(); }
    bool empty() const { return FFiles.empty(); }
    size_t Bytes() const { return FBytes; }
    TList::const_iterator begin() const { return FFiles.begin(); }
    TList::const_iterator end() const { return FFiles.end(); }
    const std::unique_ptr<TCachedStream>& back() const { return FFiles.back(); }
    // The entry at that place in arrival order (linear; for inspection).
    const std::unique_ptr<TCachedStream>& operator[](size_t i) const { return *std::next(FFiles.begin(), static_cast<std::ptrdiff_t>(i)); }

private:
    void Erase(TList::iterator it);
    TList FFiles;
    std::unordered_map<std::string, TList::iterator> FByKey;
    size_t FBytes = 0;
};
extern TReceivedFileList ReceivedFiles;
TCachedStream* AddReceivedFile(std::unique_ptr<TCachedStream> file);

// Names asked of the server, one entry per name: the first `outstanding` asked are on their way, the
// rest wait, newest first, since what was asked last is what the player is looking at now; a name asked
// again while it waits goes to the front. At most MaxWaitingRequests wait: beyond, the oldest waiting
// one is dropped (an owner still showing it asks again). Every step takes constant time.
class TRequestQueue {
public:
    static constexpr size_t MaxWaitingRequests = 512;
    explicit TRequestQueue(size_t outstanding) : FOutstanding(outstanding) {}
    // Queues the name; true when it is to be sent now.
    bool Ask(const std::string& name);
    // The server answered for that name: it leaves the queue, and the waiting name that is to be sent
    // now comes back ("" for none).
    std::string Settle(const std::string& name);
    bool Contains(const std::string& name) const { return FIndex.count(name) != 0; }
    size_t size() const { return FSent.size() + FWaiting.size(); }
    bool empty() const { return size() == 0; }
    // Those on their way in the order asked, then the waiting ones in the order they will go.
    std::vector<std::string> Names() const;
    void clear();

private:
    using TNames = std::list<std::string>;
    struct TPlace {
        bool Sent = false;
        TNames::iterator At;
    };
    size_t FOutstanding;
    TNames FSent, FWaiting;
    std::unordered_map<std::string, TPlace> FIndex;
};

// The local player's side of the UDP channel (its id keys the datagrams); set with the local player.
extern TPeer* ClientPeer;

// Items whose laying and taking go over the network: the rupees, bombs, darts, heart, bow, bomb and
// spin attack (item indexes 0-5, 7, 8, 19, 24).
bool IsSentItem(int item);

// The received file known by that name (ReceivedFileKey), or nullptr.
TCachedStream* FindReceivedFileEntry(std::string_view key);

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
    // The protocol version of the login.
    static constexpr const char* ProtocolVersion = "QNW08011";
    // Requests for missing files and for updates kept outstanding at once.
    static constexpr size_t OutstandingRequests = 4;

    // Connects to ServerHost:ServerPort and logs in with LoginAccount and LoginPassword. Failures
    // never throw: they show the reconnect window (the connection then stays current, unconnected).
    TAdventureClient();
    // A connection that never connects or logs in: what it sends can be recorded (tests, tools).
    struct TUnconnected {};
    explicit TAdventureClient(TUnconnected);
    ~TAdventureClient() override;

    // Refuses a text with a line feed; the first line goes out as it is, every later one scrambled.
    void SendLine(int id, std::string_view text) override;
    // Resets the online state, and when still connected closes both sockets, leaves the current
    // connection and shows the reconnect window with the disconnect text.
    void CloseConnection() override;
    void ResetOnlineState();

    // (Re)opens the UDP socket for the other players, obeying NetOptions; UdpPort 0 means none.
    void OpenPeerSocket();

    // Request queues (TRequestQueue): at most four requests of each kind are outstanding.
    void RequestMissingFile(std::string_view name);
    void RequestFileUpdate(std::string_view name);
    void FileArrived(std::string_view name);
    void SendRequestFile(std::string_view name);        // ClRequestFile
    void SendRequestFileUpdate(std::string_view name);  // ClRequestFileUpdate: local file time + name

    // ---- client messages (UClientMessages.cpp) ----
    // Positions are tiles (sent in half tiles, or whole tiles for X and Y), image names go as their
    // bare names without ".gif", file and level names as bare names. Actions of play (bombs, arrows,
    // fire, throwing, explosions) follow the action rule: nothing while the player is alone on its
    // level outside relay mode; else the peer line to the level's players over UDP, and the server
    // message only when a relay is needed. Horses and items go to the level's players and always to
    // the server.
    virtual void SendBoardModify(const TBoardModify& change);                   // ClBoardModify
    void SendPlayerProps(std::string_view props);                               // ClPlayerProps
    void SendNPCProps(int npcId, std::string_view props);                       // ClNPCProps
    virtual void SendBombAdd(double x, double y, int power, bool owned, int fuse);  // ClBombAdd
    virtual void SendBombDel(double x, double y);                               // ClBombDel
    void SendToAll(std::string_view text);                                      // ClToAll
    virtual void SendHorseAdd(double x, double y, int dir, int bushes, const std::string& image);  // ClHorseAdd
    virtual void SendHorseDel(double x, double y);                              // ClHorseDel
    // `replace`: an arrow turned back; `value` is the flying object's power class (-1 fits).
    virtual void SendArrowAdd(double x, double y, int dir, bool replace, bool owned, int sprite, int value);
    virtual void SendFireEffect(int length, int power);                         // ClFireEffect
    virtual void SendThrowCarried();                                            // ClThrowCarried
    virtual void SendItemAdd(double x, double y, int item);                     // ClItemAdd
    virtual void SendItemDel(double x, double y);                               // ClItemDel
    virtual void SendKilledBy(int playerId);                                    // ClKilledBy
    virtual void SendBaddyProps(const std::string& props);                      // ClBaddyProps
    // Only while other players stand on the level; the push is clamped to -4..4.
    virtual void SendHitBaddy(int baddyId, double dx, double dy, int power);    // ClHitBaddy
    void SendBaddyAdd(double x, double y, int type, int hitPoints, std::string_view image);  // ClBaddyAdd
    virtual void SendFlagSet(const std::string& flag);                          // ClFlagSet
    void SendFlagDel(std::string_view flag);                                    // ClFlagDel
    virtual void SendOpenChest(int x, int y);                                   // ClOpenChest
    void SendPutNPC(std::string_view image, std::string_view scriptFile, double x, double y);  // ClPutNPC
    void SendNPCDel(int npcId);                                                 // ClNPCDel
    void SendImgProps(std::string_view groups);                                 // ClImgProps, PeerImgProps
    // The hit of another player: PeerHurt straight to it, ClHitPlayer too when either side has no UDP
    // port. The push points from (x, y) to the target's centre, halved, at most 1 long; `npcId` is the
    // hitting NPC's id, 0 for the player's own hit.
    void SendHitPlayer(TPeer& target, double targetCentreX, double targetCentreY, int npcId, double x, double y,
                       int power);
    void SendExplosion(int length, double x, double y, int power, bool owned);  // ClExplosion
    void SendPrivateMessage(std::string_view payload);                          // ClPrivateMessage
    void SendWeaponDel(std::string_view weaponName);                            // ClWeaponDel
    void SendEnterLevel(double x, double y, std::string_view level);            // ClEnterLevel
    void SendEnterCachedLevel(std::string_view stamp, double x, double y, std::string_view level);  // ClEnterCachedLevel
    virtual void SendItemTake(double x, double y, int item);                    // ClItemTake
    virtual void SendWeaponAdd(int item);                                       // ClWeaponAdd, built-in
    void SendNamedWeaponAdd(int npcId);                                         // ClWeaponAdd, a script's NPC
    void SendWantProfile(std::string_view account);                             // ClWantProfile
    void SendProfile(std::string_view fields);                                  // ClProfile
    // Peer lines to the nearby players: the chat text (longer than 256 keeps 253 and "..."), and the
    // five value bytes of the player's position, sprite, status and carried object.
    void SendPeerChat(std::string_view text);
    void SendPeerProps(std::string_view fiveBytes);

    // ---- the UDP channel (UPeerChannel.cpp) ----
    // Relay mode, no own UDP port, or a level player without one.
    bool NeedServerRelay();
    // One peer line to one player, as a datagram coded for it; nothing for a player without a UDP port,
    // without a channel of our own, or at an address datagrams may not go to.
    void SendToPeer(TPeer& peer, std::string_view line);
    void SendToLevelPeers(int id, std::string_view text);
    void SendToNearbyPlayers(int id, std::string_view text);
    // Reads the waiting datagrams (at most MaxDatagramsPerFrame) and hands the lines of known players up.
    void ReceivePeerData();
    static constexpr int MaxDatagramsPerFrame = 256;
    static constexpr size_t MaxDatagramSize = 1024;
    // The second of the UTC day for the once-a-second rules and the flood limit; tests set a clock.
    int64_t (*PeerClock)() = nullptr;
    int64_t PeerSecond() const;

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
    // The levels asked for or warped to that the server has yet to send, in the order it answers: a
    // warp's level comes first, the client's own requests last. At most MaxRequestedLevels; a request
    // past that is dropped (a server that never answers cannot grow the list).
    static constexpr size_t MaxRequestedLevels = 64;
    std::deque<std::string> RequestedLevels;
    void RequestLevel(std::string name, bool first);
    TRequestQueue FileRequests{OutstandingRequests};
    TRequestQueue UpdateRequests{OutstandingRequests};
    // Names the server answered this login (a file, "up to date" or "unavailable"): their update is not
    // asked for again. At most MaxAnsweredFiles are remembered; past it the memory starts afresh.
    std::unordered_set<std::string> AnsweredFiles;
    static constexpr size_t MaxAnsweredFiles = 65536;

    // The junk byte's place and value for the next line of that length (advances the generator).
    // Exposed for the scrambler's own checks.
    static void ScrambleStep(uint32_t& state, uint32_t key, size_t lineLength, size_t& place, char& junk);

protected:
    // Where a coded datagram leaves; a recording connection keeps it instead.
    virtual void SendDatagram(uint32_t address, int port, std::string_view bytes);

private:
    void ShowReconnect(const std::string& text);
    void CloseUdp();
    // A line of the action rule: the peer line to the level's players, the server line on relay.
    void SendAction(int serverId, int peerId, std::string_view payload);
    // A line for the level's players and then always for the server.
    void SendToPeersAndServer(int serverId, int peerId, std::string_view payload);
};
