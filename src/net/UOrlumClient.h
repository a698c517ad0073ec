// One TCP connection with the game's packet layer. Incoming bytes are cut into packets (a 2-byte
// big-endian length and a zlib stream); each inflated packet is a run of lines (id byte + 32, payload,
// LF), some of which announce a raw binary block that follows in the same packet. Outgoing lines are
// gathered, compressed into packets of about 4 KB and sent in small pieces from the frame loop.
// Everything runs on one thread; only Connect blocks.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// Raised by TOrlumClient::Connect for any failure (lookup, socket, connect).
class ESocketError : public std::runtime_error {
public:
    ESocketError() : std::runtime_error("Socket not established!") {}
};

// A resolved host name: the name as given and its IPv4 address in network order.
struct TAdventureServer {
    std::string Name;
    uint32_t Address = 0;
};
// Names resolved during this run; looked up by exact (case-sensitive) name. Shared by the TCP
// connections and the HTTP client. At most MaxCachedHosts, the oldest out first: every web address a
// server or peer names is a lookup.
extern std::vector<TAdventureServer> HostCache;
inline constexpr size_t MaxCachedHosts = 64;
// Adds a resolved name to the cache, dropping the oldest beyond the bound.
void RememberHost(std::string_view host, uint32_t address);
// Resolves a host: the cache, a dotted address, then the system resolver (first IPv4 address);
// a resolved name joins the cache. False when the name cannot be resolved.
bool ResolveHost(std::string_view host, uint32_t& address);

// A host name resolved without blocking the window thread: the host cache and dotted addresses
// answer at once, any other name is looked up on a worker thread. Poll it from the window thread,
// which alone touches the cache. Destroying it never waits for the worker.
class THostLookup {
public:
    enum class TState { Pending, Resolved, Failed };
    explicit THostLookup(std::string_view host);
    ~THostLookup();
    THostLookup(const THostLookup&) = delete;
    THostLookup& operator=(const THostLookup&) = delete;
    // The address (network order) once resolved.
    TState Poll(uint32_t& address);

private:
    struct TShared;
    std::shared_ptr<TShared> FShared;
    std::string FHost;
    TState FState = TState::Pending;
    uint32_t FAddress = 0;
};

// Texts the network client shows; the language file replaces them (keys in the comments).
struct TNetTexts {
    std::string Disconnected = "You have been disconnected from the game server.";  // Reconnect-Error0
    std::string ConnectFailed = "The connection could not be established!";        // Reconnect-Error1
    std::string DecompressionError = "Decompression error!";                        // Reconnect-Error2
    std::string WarningCaption = "Warning";                                         // MainWindow-Error0
    std::string AdminCaption = "Administrator Message";                             // Message-Admin
};
extern TNetTexts NetTexts;

// Options of the configuration file that the network client obeys; the options layer fills them.
struct TNetOptions {
    bool NoDecompressionError = false;  // "nodecompressionerror": do not report a corrupt packet
    bool NoUdp = false;                 // "noudp": no UDP channel to other players
    bool FixedPort = false;             // "fixedport": bind the UDP channel to FixedUdpPort
    int FixedUdpPort = 0;               // "fixedudpport"
    // Options the player's properties and the server's messages follow.
    bool NoMassMessages = false;        // "nomassmessages"
    bool NoToAlls = false;              // "notoalls": to-all messages are not shown
    bool LoadColorsFromServer = true;   // "loadcolorsfromserver": the first head and colours the server sends
};
extern TNetOptions NetOptions;

// How a connection's packet layer treats what it receives. The game's connections keep the defaults;
// the administration client has a policy of its own.
struct TPacketPolicy {
    size_t MaxBodySize = 256000;       // largest inflated packet accepted
    bool EmptyLineEndsBody = true;     // otherwise an empty line is skipped and the body goes on
    bool RawBlocks = true;             // otherwise nothing is ever taken as a raw block
    bool AlwaysReportCorrupt = false;  // report a corrupt packet whatever "nodecompressionerror" says
};
inline constexpr TPacketPolicy GamePacketPolicy{};
inline constexpr TPacketPolicy AdminPacketPolicy{1024000, false, false, true};

class TOrlumClient {
public:
    // Limits of the packet layer.
    static constexpr size_t ScratchSize = 1024;         // bytes taken by one read
    static constexpr size_t PendingLimit = 4095;        // pending text is compressed beyond this
    static constexpr size_t SendQueueLimit = 0x3FFFF;   // a larger send queue asks for the close
    static constexpr size_t SendPiece = 256;            // bytes handed to one send
    static constexpr size_t MaxBodySize = GamePacketPolicy.MaxBodySize;  // the game's largest packet
    static constexpr size_t ReadLimitPerFrame = 1 << 20;     // a flooding peer cannot hold a frame,
    static constexpr size_t InflateLimitPerFrame = 8 << 20;  // nor one that sends highly packed bodies
    static constexpr int ConnectTimeoutMs = 20000;      // an unanswering host does not hang the game

    explicit TOrlumClient(const TPacketPolicy& policy = GamePacketPolicy);
    virtual ~TOrlumClient();
    TOrlumClient(const TOrlumClient&) = delete;
    TOrlumClient& operator=(const TOrlumClient&) = delete;

    // Resolves the host, opens the TCP connection to the port (decimal text) and switches it to
    // non-blocking reads and writes. Throws ESocketError on any failure.
    void Connect(std::string_view host, std::string_view port);

    // The same without ever blocking: the lookup runs on a worker and the connect is polled.
    // PollConnect moves it on and tells where it stands; Connected once the socket is open.
    enum class TConnectState { Idle, Connecting, Connected, Failed };
    void StartConnect(std::string_view host, std::string_view port);
    TConnectState PollConnect();

    // Ends the connection at once. Only whoever runs the connection calls it, outside its sends and
    // handlers; everything else asks with RequestClose.
    virtual void CloseConnection();
    // Asks for the end of the connection: a send whose queue overflowed, a read that found the peer
    // gone, a handler. Nothing is freed or reset here, so the script or handler that asked finishes
    // with the world as it was; from now on nothing more is sent, read or handed on. The owner carries
    // the close out after its step with FinishRequestedClose.
    void RequestClose();
    bool CloseRequested() const { return FCloseRequested; }
    // Carries out a requested close (CloseConnection), once; true when there was one.
    bool FinishRequestedClose();
    // Queues one line (id + 32, text, LF). A text holding a line feed, or a line too large for one
    // packet, is refused silently.
    virtual void SendLine(int id, std::string_view text);
    // Compresses the pending text into one packet at the end of the send queue.
    void CompressOutput();
    // Sends from the send queue until it is empty or the socket would block (once a frame).
    void FlushOutput();
    // Reads what has arrived and handles every complete packet (once a frame).
    void ReadPackets();
    // Cuts received bytes into packets and handles the complete ones (corrupt ones are dropped);
    // ReadPackets feeds it. False when it told of a corrupt packet: the frame reads no more.
    bool ProcessReceived(const void* data, size_t size);

    // One line without its LF, id byte first. Handlers run inside ReadPackets: they may ask for the
    // close (or, for a connection that is not the game's, close it), which ends the walk at once
    // (nothing more of this packet or the buffer is handed on), but must not free it. An exception
    // from a handler is dropped and the next unit follows.
    virtual void HandleLine(std::string_view line) = 0;
    // One raw block, id byte first.
    virtual void HandleRawBlock(std::string_view block) = 0;

    int Socket = -1;
    std::string PeerAddress;
    unsigned char Scratch[ScratchSize + 1] = {};  // receive area (the UDP channel reads into it too)
    bool Connected = false;
    std::string PendingLines;
    std::string SendQueue;
    // Set by a raw-length line: the next RawLength bytes of the same packet form one raw block.
    bool RawMode = false;
    size_t RawLength = 0;
    std::string ReceiveBuffer;
    const TPacketPolicy Policy;

protected:
    // Called after the lines of each packet were handled.
    virtual void BodyHandled() {}
    // Appends a finished line to the pending text, compressing around it so that packets stay
    // near PendingLimit (a long line gets a packet of its own).
    void QueueLine(std::string_view line);
    // Whether a line of that length (LF included) always fits in one packet.
    static bool LineFitsPacket(size_t length);
    // The id byte, the text and the line feed; nothing for a text holding a line feed or one too
    // long for a packet once `extra` more bytes (such as a scramble byte) are added.
    static std::optional<std::string> MakeLine(int id, std::string_view text, size_t extra = 0);
    // A handler closed the connection: the walk through the received packets ends after it, and
    // what was received is dropped with the connection.
    void StopPacketWalk() { FWalkStopped = true; }

private:
    // Walks one inflated body, handing its lines and raw blocks to the handlers.
    void HandleBody(std::string_view body);
    // Inflates one packet body into Inflated; false when corrupt or larger than the policy allows.
    bool Inflate(const unsigned char* data, size_t size, size_t& bodySize);

    std::unique_ptr<THostLookup> FLookup;
    uint16_t FConnectPort = 0;
    TConnectState FConnectState = TConnectState::Idle;

    std::unique_ptr<unsigned char[]> Inflated;  // Policy.MaxBodySize bytes once the first packet arrives
    bool Reading = false;
    bool FWalkStopped = false;
    bool FCloseRequested = false;
    // A corrupt packet is told once: never while its box is open, and not again for the corrupt
    // packets that follow it before a good one (a flood of them is one fault, not a box each).
    bool FCorruptBoxOpen = false;
    bool FCorruptTold = false;
    size_t InflatedThisFrame = 0;
};
