// Images named by a web address ("http://..."): downloaded over plain HTTP/1.0 on the game's own
// sockets, polled once a frame, and handed to the game like a file the server sent. Only a complete
// 200 answer whose body decodes as a GIF, PNG or MNG image is delivered; anything else ends the
// download quietly. Nothing here blocks: names are looked up on a worker thread and connects are polled.
#pragma once
#include "UOrlumClient.h"

#include <cstdint>
#include <list>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// A fetchable address: "http://" (any case), a host, an optional port from 1 to 65535 and a path
// starting with "/"; no user info, blanks or control bytes; at most 2048 bytes.
struct TDownloadAddress {
    std::string Host;
    uint16_t Port = 80;
    std::string Path;
};
std::optional<TDownloadAddress> ParseDownloadAddress(std::string_view url);
// The request bytes: GET, Host, User-Agent, Accept and Connection lines, each ending in CRLF, then
// an empty line.
std::string HttpRequest(const TDownloadAddress& address);

// Reads one HTTP answer fed in pieces of any size. The result never depends on how the bytes were cut.
class THttpResponse {
public:
    static constexpr size_t MaxHeaderSize = 16 * 1024;
    static constexpr size_t MaxBodySize = 4 * 1024 * 1024;
    enum class TStatus {
        Reading,
        Complete,  // status 200 and the whole body (Body)
        Redirect,  // 301, 302, 303, 307 or 308 with a Location (Location)
        Failed,    // anything else: another status, a broken or oversized answer, a transfer coding
    };
    // Bytes after the answer has ended are ignored.
    TStatus Feed(std::string_view bytes);
    // The server closed the connection.
    TStatus Close();
    TStatus Status() const { return FStatus; }
    int Code() const { return FCode; }
    const std::string& Body() const { return FBody; }
    std::string TakeBody() { return std::move(FBody); }
    const std::string& Location() const { return FLocation; }
    // Bytes of body still wanted when the length is known, else the most that may still come.
    size_t Wanted() const;

private:
    TStatus ReadHeader(size_t end);
    TStatus FStatus = TStatus::Reading;
    bool FInBody = false;
    std::string FHeader;
    std::string FBody;
    std::string FLocation;
    int FCode = 0;
    std::optional<size_t> FLength;
};

// What a download takes: a picture (the body must decode as a GIF, PNG or MNG image), or a page (any
// body up to the limit); and whether redirects may lead to another host or port.
struct TWebFetch {
    bool Picture = true;
    bool SameHost = false;
    size_t BodyLimit = THttpResponse::MaxBodySize;
};

// One download, from lookup to the last byte, following up to three redirects.
class TWebClient {
public:
    static constexpr int64_t ConnectLimitMs = 10000;  // lookup and connect
    static constexpr int64_t SilenceLimitMs = 10000;  // without a byte
    static constexpr int64_t TotalLimitMs = 30000;
    static constexpr int MaxRedirects = 3;
    enum class TState { Running, Done, Failed };

    TWebClient(std::string url, std::function<int64_t()> clock, TWebFetch fetch = {});
    ~TWebClient();
    TWebClient(const TWebClient&) = delete;
    TWebClient& operator=(const TWebClient&) = delete;

    // Moves the download on, reading at most `budget` bytes; adds the bytes read to `budget`'s use.
    TState Poll(size_t& budget);
    const std::string& Url() const { return FUrl; }
    // The image (or page) once Done.
    std::string TakeBody() { return FResponse.TakeBody(); }

private:
    bool Begin(const TDownloadAddress& address);
    TState Fail();
    void CloseSocket();

    std::string FUrl;
    std::function<int64_t()> FClock;
    TWebFetch FFetch;
    TDownloadAddress FAddress;
    std::unique_ptr<THostLookup> FLookup;
    int FSocket = -1;
    bool FConnected = false;
    std::string FRequest;  // what is left to send
    THttpResponse FResponse;
    int FRedirects = 0;
    int64_t FStart = 0, FPhaseStart = 0, FLastByte = 0;
    TState FState = TState::Running;
};

// The live downloads of the game and the frame's poll. At most MaxLive run; more wait, newest first,
// since what was asked last is what the player is looking at now, and an address asked again while it
// waits goes to the front. At most MaxWaiting wait: beyond, the oldest waiting one is dropped (an owner
// still showing it asks again).
class TWebDownloads {
public:
    static constexpr size_t MaxLive = 8;
    static constexpr size_t MaxWaiting = 256;
    static constexpr size_t ReadBudgetPerFrame = 256 * 1024;

    explicit TWebDownloads(std::function<int64_t()> clock = nullptr);
    ~TWebDownloads();
    // Starts (or queues) a download unless one of the same address is live or waiting (a waiting one
    // goes to the front); an address that cannot be fetched is dropped.
    void Start(const std::string& url);
    // Once a frame: moves every live download on within the frame's read budget, delivers finished
    // images (DeliverDownload) and starts waiting ones.
    void Poll();
    size_t LiveCount() const { return FLive.size(); }
    size_t WaitingCount() const { return FWaiting.size(); }
    bool Busy(std::string_view url) const;
    // Ends every download, live or waiting (the online game they were for is over).
    void Clear();

private:
    void StartWaiting();
    std::function<int64_t()> FClock;
    std::vector<std::unique_ptr<TWebClient>> FLive;
    std::list<std::string> FWaiting;
    std::unordered_map<std::string, std::list<std::string>::iterator> FWaitingIndex;
    size_t FNext = 0;  // the download that reads first this frame, so all get their turn
};

// The game's downloads, polled by the frame loop.
TWebDownloads& WebDownloads();
// A finished download: replaces any received file of its name, then goes the way of a file the
// server sent (the online game's FileReceived).
void DeliverDownload(const std::string& url, std::string body);
