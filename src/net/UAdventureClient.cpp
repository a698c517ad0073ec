/*
 * Runs the game's connection to its server, from login to the reconnect window. The constructor
 * makes itself the current client, connects, sends the login line and opens the UDP socket;
 * SendLine then hides one extra character in each later line. Incoming lines and raw blocks go on
 * to the online game, apart from the line that announces a raw block's length. File requests pass
 * through queues that limit how many are outstanding, and FileArrived must be called for each
 * answer to let the next one out. Received files stay in a bounded list that drops its oldest
 * entries first.
 */
#include "UAdventureClient.h"

#include "UGameFiles.h"
#include "UGameWindows.h"
#include "UGlobals.h"
#include "UHelpers.h"
#include "UMessageIds.h"
#include "UOnlineGame.h"
#include "UOrlumAni.h"
#include "USockets.h"
#include "UText.h"
#include "UWebClient.h"
#include "UWire.h"
#include "UWiring.h"

#include <algorithm>

// Seed is read once per connection, Multiplier at every scrambled line, so neither should change
// while a connection is open.
TScramblerSettings ScramblerSettings;

namespace {
TAdventureClient* gCurrentClient = nullptr;
}  // namespace

TAdventureClient* CurrentClient() { return gCurrentClient; }

// The pointer is not owned. Changing it here keeps the online flag in step: null means offline.
void SetCurrentClient(TAdventureClient* client) {
    gCurrentClient = client;
    SetOnline(client != nullptr);
}

std::string ServerHost, ServerPort;
std::string LoginAccount;
std::string LoginPassword;
std::string ServerAddress = "0.0.0.0";
TReceivedFileList ReceivedFiles;

TPeer* ClientPeer = nullptr;

bool IsSentItem(int item) {
    switch (item) {
        case 0: case 1: case 2: case 3: case 4: case 5: case 7: case 8: case 19: case 24: return true;
        default: return false;
    }
}

// The file goes last, because its size and name are still needed to correct the byte count and the
// index.
void TReceivedFileList::Erase(TList::iterator it) {
    FBytes -= (*it)->Stream.size();
    FByKey.erase(ReceivedFileKey((*it)->FileName));
    FFiles.erase(it);
}

// Takes ownership and returns a pointer that stays valid until the entry is replaced, dropped or
// cleared. If the limit were 100 bytes with files of 40 and 50 kept, a new one of 30 would drop
// the older 40, leaving 80.
TCachedStream* TReceivedFileList::Add(std::unique_ptr<TCachedStream> file) {
    // A file beyond the limit is refused before anything kept is dropped for it.
    if (!file || file->Stream.size() > MaxReceivedBytes) return nullptr;
    const std::string key = ReceivedFileKey(file->FileName);
    if (auto found = FByKey.find(key); found != FByKey.end()) {
        // "Up to date" says the local copy is current: a copy received before stays.
        if (file->Stream.empty() && !(*found->second)->Stream.empty()) return found->second->get();
        // The replaced file's bytes leave the count before the limits are tested, and the new copy
        // joins the end as the youngest entry.
        Erase(found->second);
    }
    // The oldest entries go first once the bytes or the entries kept would pass the limits.
    while (!FFiles.empty() && (FBytes + file->Stream.size() > MaxReceivedBytes || FFiles.size() >= MaxReceivedEntries))
        Erase(FFiles.begin());
    FBytes += file->Stream.size();
    FFiles.push_back(std::move(file));
    FByKey[key] = std::prev(FFiles.end());
    return FFiles.back().get();
}

// The key must already have the form that ReceivedFileKey gives; it is not converted here.
TCachedStream* TReceivedFileList::Find(std::string_view key) const {
    auto found = FByKey.find(std::string(key));
    return found == FByKey.end() ? nullptr : found->second->get();
}

void TReceivedFileList::clear() {
    FByKey.clear();
    FFiles.clear();
    FBytes = 0;
}

TCachedStream* AddReceivedFile(std::unique_ptr<TCachedStream> file) { return ReceivedFiles.Add(std::move(file)); }

TCachedStream* FindReceivedFileEntry(std::string_view key) { return ReceivedFiles.Find(key); }

TOnlineGame& OnlineGame() { return Installed<TOnlineGame>(); }

void TConnectionFiles::RequestMissingFile(const std::string& name) {
    if (TAdventureClient* client = CurrentClient()) client->RequestMissingFile(name);
}

void TConnectionFiles::RequestFileUpdate(const std::string& name) {
    if (TAdventureClient* client = CurrentClient()) client->RequestFileUpdate(name);
}

// Found without HasData means the server answered but the entry holds no bytes, as with an "up to
// date" reply.
TReceivedFile TConnectionFiles::FindReceivedFile(const std::string& bareName) {
    TReceivedFile found;
    if (TCachedStream* file = FindReceivedFileEntry(bareName)) {
        found.Found = true;
        found.HasData = !file->Stream.empty();
        found.Name = file->FileName;
        found.Data = file->Stream;
    }
    return found;
}

void TConnectionFiles::StartImageDownload(const std::string& url) { WebDownloads().Start(url); }

// The brackets are part of the search: the nickname "Bob (Red)" matches "(Red) wins" but not "Red
// wins". A nickname without a tag, or with an empty one, matches nothing.
bool TagContains(std::string_view nickname, std::string_view text) {
    size_t open = nickname.find('(');
    if (open == std::string_view::npos) return false;
    size_t close = nickname.find(')', open + 1);
    if (close == std::string_view::npos || close == open + 1) return false;
    return text.find(nickname.substr(open, close - open + 1)) != std::string_view::npos;
}

// A failed connection does not throw out of here; it ends in the reconnect window, and the object
// still exists.
TAdventureClient::TAdventureClient() {
    if (ServerHost.empty() || ServerPort.empty()) {
        ShowReconnect(NetTexts.ConnectFailed);
        return;
    }
    SetCurrentClient(this);
    OnlineGame().LoginStarting();
    IsLeader = true;
    FirstPropsPending = true;
    DisconnectText.clear();
    UdpSocket = -1;
    UdpPort = 0;
    ScrambleState = ScramblerSettings.Seed;
    // The key lies in 0 to 127. At 3661 seconds it is 77, and the login line carries it as byte
    // 109, 'm'; adding 32 lifts it past the control characters.
    ScrambleKey = static_cast<uint32_t>(SecondsOfDay()) & 127;
    try {
        Connect(ServerHost, ServerPort);
        ServerAddress = PeerAddress;
        std::string login;
        login += static_cast<char>(ScrambleKey + 32);
        login += ProtocolVersion;
        login += EncodeShortText(LoginAccount);
        login += EncodeShortText(LoginPassword);
        SendLine(ClLogin, login);
        OpenPeerSocket();
    } catch (...) {
        ShowReconnect(NetTexts.ConnectFailed);
    }
}

TAdventureClient::TAdventureClient(TUnconnected) {}

TAdventureClient::~TAdventureClient() {
    // A newer connection may already be current (the reconnect window makes one before the old
    // one is freed); only this connection's own place is cleared, and the server's name and port,
    // which name the newer connection's cached levels, stay.
    const bool newerConnection = gCurrentClient && gCurrentClient != this;
    if (gCurrentClient == this) SetCurrentClient(nullptr);
    if (!newerConnection) {
        ServerHost.clear();
        ServerPort.clear();
    }
    CloseUdp();
}

void TAdventureClient::ShowReconnect(const std::string& text) {
    GameWindows().ShowReconnectWindow(text);
}

// May be called repeatedly, since -1 marks the socket as closed.
void TAdventureClient::CloseUdp() {
    if (UdpSocket >= 0) Sockets::CloseSocket(UdpSocket);
    UdpSocket = -1;
}

// The low 16 bits of the new state choose the place and the next 7 bits the character. State
// 0x00410007 with a line of 5 gives place 7 % 5 = 2 and junk 65 + 32 = 97, 'a'. The place is
// always before an existing character, and an empty line avoids the division by zero.
void TAdventureClient::ScrambleStep(uint32_t& state, uint32_t key, size_t lineLength, size_t& place, char& junk) {
    state = state * ScramblerSettings.Multiplier + key;
    place = lineLength == 0 ? 0 : (state & 65535u) % lineLength;
    junk = static_cast<char>(((state >> 16) & 127u) + 32);
}

void TAdventureClient::SendLine(int id, std::string_view text) {
    if (CloseRequested()) return;
    std::optional<std::string> made = MakeLine(id, text, 1);
    if (!made) return;
    std::string& line = *made;
    // The first line goes out unscrambled because it is the login, which carries the key. After it
    // the state advances once per line queued; a line dropped above uses up no step.
    if (!LoginSent) {
        LoginSent = true;
    } else {
        size_t place = 0;
        char junk = 0;
        ScrambleStep(ScrambleState, ScrambleKey, line.size(), place, junk);
        line.insert(place, 1, junk);
    }
    QueueLine(line);
}

// The online state is reset even without a connection, while the rest needs one. The window comes
// last, when this client is no longer current, and prefers the reason in DisconnectText to the
// general text.
void TAdventureClient::CloseConnection() {
    StopPacketWalk();
    ResetOnlineState();
    if (!Connected) return;
    TOrlumClient::CloseConnection();
    CloseUdp();
    UdpPort = 0;
    IsLeader = true;
    if (gCurrentClient == this) SetCurrentClient(nullptr);
    ShowReconnect(DisconnectText.empty() ? NetTexts.Disconnected : DisconnectText);
}

// Beyond the limit a request is dropped silently; first puts a level ahead of those already
// waiting.
void TAdventureClient::RequestLevel(std::string name, bool first) {
    if (RequestedLevels.size() >= MaxRequestedLevels) return;
    if (first) RequestedLevels.push_front(std::move(name));
    else RequestedLevels.push_back(std::move(name));
}

void TAdventureClient::ResetOnlineState() {
    OnlineGame().ResetOnlineGame();
    RequestedLevels.clear();
    LoginStage = 0;
    // What the old game's peers and pages asked for goes with it: the downloads, and the animations
    // named since (each name a peer sends is an entry); the ones still in use live on with their users.
    WebDownloads().Clear();
    FreeAniCache();
    // Files asked of the old game are not answered to the next one; what is still wanted is asked again.
    FileRequests.clear();
    UpdateRequests.clear();
}

// True tells the caller to send the request now. With room for two, A and B are sent while C and D
// wait as D, C; asking for C again moves it to the front, so settling A releases C.
bool TRequestQueue::Ask(const std::string& name) {
    if (auto found = FIndex.find(name); found != FIndex.end()) {
        // Splicing keeps list iterators valid, so the index entry needs no update.
        if (!found->second.Sent) FWaiting.splice(FWaiting.begin(), FWaiting, found->second.At);
        return false;
    }
    if (FSent.size() < FOutstanding) {
        FSent.push_back(name);
        FIndex[name] = {true, std::prev(FSent.end())};
        return true;
    }
    if (FWaiting.size() >= MaxWaitingRequests) {
        // The name asked for longest ago is at the back. The index is corrected first, since the
        // name is read from the list.
        FIndex.erase(FWaiting.back());
        FWaiting.pop_back();
    }
    FWaiting.push_front(name);
    FIndex[name] = {false, FWaiting.begin()};
    return false;
}

// Returns the name the caller must send next, or an empty string if there is none. Settling a name
// that was still waiting frees no outstanding place, so it releases nothing.
std::string TRequestQueue::Settle(const std::string& name) {
    auto found = FIndex.find(name);
    if (found == FIndex.end()) return {};
    const TPlace place = found->second;
    FIndex.erase(found);
    if (!place.Sent) {
        FWaiting.erase(place.At);
        return {};
    }
    FSent.erase(place.At);
    if (FWaiting.empty()) return {};
    // The first waiting name moves up into the outstanding window.
    FSent.splice(FSent.end(), FWaiting, FWaiting.begin());
    FIndex[FSent.back()] = {true, std::prev(FSent.end())};
    return FSent.back();
}

std::vector<std::string> TRequestQueue::Names() const {
    std::vector<std::string> names(FSent.begin(), FSent.end());
    names.insert(names.end(), FWaiting.begin(), FWaiting.end());
    return names;
}

void TRequestQueue::clear() {
    FIndex.clear();
    FSent.clear();
    FWaiting.clear();
}

// Port 0 lets the system choose a free port, which is then read back. A fixed port outside 1 to
// 65535 is treated the same way. If UDP is off or opening fails, UdpSocket stays -1 and UdpPort 0.
void TAdventureClient::OpenPeerSocket() {
    CloseUdp();
    UdpPort = 0;
    if (NetOptions.NoUdp) return;
    int port = 0;
    if (NetOptions.FixedPort && NetOptions.FixedUdpPort > 0 && NetOptions.FixedUdpPort <= 65535)
        port = NetOptions.FixedUdpPort;
    int fd = Sockets::OpenUdp(static_cast<uint16_t>(port));
    if (fd < 0) return;
    UdpSocket = fd;
    UdpPort = Sockets::LocalPort(fd);
}

void TAdventureClient::RequestMissingFile(std::string_view name) {
    std::string bare = BareFileName(name);
    if (!bare.empty() && FileRequests.Ask(bare)) SendRequestFile(bare);
}

void TAdventureClient::RequestFileUpdate(std::string_view name) {
    std::string bare = BareFileName(name);
    // A file already answered is not checked for an update again; RequestMissingFile has no such
    // limit.
    if (bare.empty() || AnsweredFiles.count(bare)) return;
    if (UpdateRequests.Ask(bare)) SendRequestFileUpdate(bare);
}

// One arrival can settle both a missing-file and an update request, so both queues may release a
// name.
void TAdventureClient::FileArrived(std::string_view name) {
    std::string bare = BareFileName(name);
    if (std::string next = FileRequests.Settle(bare); !next.empty()) SendRequestFile(next);
    if (std::string next = UpdateRequests.Settle(bare); !next.empty()) SendRequestFileUpdate(next);
    // A full set is emptied before the new name goes in, so older names may be asked about once
    // more.
    if (AnsweredFiles.size() >= MaxAnsweredFiles) AnsweredFiles.clear();
    AnsweredFiles.insert(bare);
}

void TAdventureClient::SendRequestFile(std::string_view name) { SendLine(ClRequestFile, name); }

void TAdventureClient::SendRequestFileUpdate(std::string_view name) {
    std::string path = FindGameFile(name);
    // Time 0 stands for having no local copy.
    int64_t time = path.empty() ? 0 : GetFileUnixTime(path);
    SendLine(ClRequestFileUpdate, EncodeTime(static_cast<uint32_t>(time)) + std::string(name));
}

void TAdventureClient::HandleLine(std::string_view line) {
    if (line.empty()) return;
    // The cast to unsigned keeps bytes from 128 up positive; 'A', 65, gives id 33.
    int id = static_cast<unsigned char>(line[0]) - 32;
    if (id == SvRawLength) {
        int length = DecodeInt3(line.substr(1));
        // A length of zero or less counts as 0.
        RawLength = length > 0 ? static_cast<size_t>(length) : 0;
        RawMode = true;
        return;
    }
    OnlineGame().ServerLine(*this, line);
}

void TAdventureClient::HandleRawBlock(std::string_view block) {
    if (block.empty()) return;
    // Data has arrived, so an earlier disconnect reason no longer applies and a later close shows
    // the general text.
    DisconnectText.clear();
    RawMode = false;
    OnlineGame().ServerRawBlock(*this, block);
}
