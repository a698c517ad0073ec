/*
 * Fetches files over HTTP in steps driven by the frame loop. TWebDownloads queues addresses and
 * polls its live TWebClients against one shared read budget; each client looks up the host,
 * connects, sends its request and feeds what it receives to a THttpResponse, which splits header
 * from body and decides when the answer is over. A redirect sends the client back to the lookup
 * with a new address. Finished bodies go through DeliverDownload to the game. Each client owns its
 * socket and is used for one download only.
 */
#include "UWebClient.h"

#include "UAdventureClient.h"
#include "UGameFiles.h"
#include "UGlobals.h"
#include "UHelpers.h"
#include "UImageAnimation.h"
#include "UOnlineGame.h"
#include "USockets.h"
#include "UText.h"

#include <algorithm>

namespace {
constexpr size_t MaxAddressLength = 2048;

// Taking an unsigned char matters: as a signed value, bytes above 127 would be negative and count
// as control bytes.
bool BadByte(unsigned char c) { return c <= 32 || c == 127; }

// Case-insensitive search for a header's name at the start of a line; its trimmed value.
bool HeaderValue(std::string_view line, std::string_view name, std::string& value) {
    // The size test comes first so that the byte after the name can be read. The colon must follow
    // the name directly.
    if (line.size() <= name.size() || line[name.size()] != ':' || !SameText(line.substr(0, name.size()), name))
        return false;
    value = Trim(line.substr(name.size() + 1));
    return true;
}
}  // namespace

std::optional<TDownloadAddress> ParseDownloadAddress(std::string_view url) {
    if (url.size() > MaxAddressLength || !SameText(url.substr(0, std::min<size_t>(7, url.size())), "http://"))
        return std::nullopt;
    // Host and path are copied unchanged into the request, where a blank or line break would split
    // the request line or add a header.
    for (unsigned char c : url)
        if (BadByte(c)) return std::nullopt;
    const std::string_view rest = url.substr(7);
    const size_t slash = rest.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    const std::string_view authority = rest.substr(0, slash);
    if (authority.empty() || authority.find('@') != std::string_view::npos) return std::nullopt;
    TDownloadAddress out;
    const size_t colon = authority.find(':');
    // Without a colon the position is npos, and substr then takes the whole authority as the host.
    out.Host = std::string(authority.substr(0, colon));
    if (out.Host.empty()) return std::nullopt;
    if (colon != std::string_view::npos) {
        const std::string_view port = authority.substr(colon + 1);
        int value = 0;
        // The digit test rules out signs, and five digits are enough for 65535.
        if (port.empty() || port.size() > 5 || !std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; }) ||
            !TextToInt(port, value) || value < 1 || value > 65535)
            return std::nullopt;
        out.Port = static_cast<uint16_t>(value);
    }
    out.Path = std::string(rest.substr(slash));
    return out;
}

std::string HttpRequest(const TDownloadAddress& address) {
    std::string host = address.Host;
    // The port is named only when it is not HTTP's default of 80.
    if (address.Port != 80) host += ":" + IntToText(address.Port);
    return "GET " + address.Path + " HTTP/1.0\r\nHost: " + host +
           "\r\nUser-Agent: Orlum\r\nAccept: image/gif, image/png, */*\r\nConnection: close\r\n\r\n";
}

size_t THttpResponse::Wanted() const {
    if (FLength) return *FLength > FBody.size() ? *FLength - FBody.size() : 0;
    // One byte more than the limit is asked for, so a body of unknown length that is too long
    // shows itself: at exactly MaxBodySize this gives 1, and that extra byte makes Feed fail.
    return MaxBodySize + 1 - std::min(FBody.size(), MaxBodySize);
}

// Walks the header line by line, takes the status code from the first line and then the three
// headers that matter here. Called once by Feed, when the empty line has been found; bytes already
// buffered behind the header are passed on as body.
THttpResponse::TStatus THttpResponse::ReadHeader(size_t end) {
    // end: where the body starts; the header is everything before the empty line.
    const std::string_view header(FHeader.data(), end);
    size_t pos = 0;
    bool first = true;
    bool coded = false;
    while (pos < header.size()) {
        size_t eol = header.find('\n', pos);
        if (eol == std::string_view::npos) eol = header.size();
        std::string_view line = header.substr(pos, eol - pos);
        pos = eol + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty()) break;
        std::string value;
        if (first) {
            first = false;
            // "HTTP/1.x 200 ..."
            if (line.size() < 12 || !StartsWith(line, "HTTP/") || line.find(' ') == std::string_view::npos)
                return FStatus = TStatus::Failed;
            const std::string_view code = line.substr(line.find(' ') + 1, 3);
            if (code.size() != 3 || !std::all_of(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '9'; }))
                return FStatus = TStatus::Failed;
            FCode = (code[0] - '0') * 100 + (code[1] - '0') * 10 + (code[2] - '0');
        } else if (HeaderValue(line, "Content-Length", value)) {
            long long n = 0;
            // A length over MaxBodySize is refused here, before any body is read. A repeated
            // header must give the same number, or the end of the body would be unclear.
            if (value.empty() || !std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; }) ||
                !TextToInt64(value, n) || n < 0 || static_cast<unsigned long long>(n) > MaxBodySize ||
                (FLength && *FLength != static_cast<size_t>(n)))
                return FStatus = TStatus::Failed;
            FLength = static_cast<size_t>(n);
        } else if (HeaderValue(line, "Transfer-Encoding", value)) {
            coded = true;
        } else if (HeaderValue(line, "Location", value)) {
            if (FLocation.empty()) FLocation = value;
        }
    }
    // The header began with an empty line, so there was no status line.
    if (first) return FStatus = TStatus::Failed;
    switch (FCode) {
        case 301: case 302: case 303: case 307: case 308:
            // Decided before the transfer coding is looked at, since the body of a redirect is
            // never read.
            return FStatus = FLocation.empty() ? TStatus::Failed : TStatus::Redirect;
        case 200: break;
        default: return FStatus = TStatus::Failed;
    }
    if (coded) return FStatus = TStatus::Failed;
    // Must be set before Feed is called below, or the rest would be added to the header again.
    FInBody = true;
    // Feed returns at once when rest is empty, so a body of length 0 has to be completed here.
    if (FLength && *FLength == 0) FStatus = TStatus::Complete;
    // Copied out first, because the resize cuts these bytes off the buffer.
    std::string rest = FHeader.substr(end);
    FHeader.resize(end);
    return Feed(rest);
}

THttpResponse::TStatus THttpResponse::Feed(std::string_view bytes) {
    if (FStatus != TStatus::Reading || bytes.empty()) return FStatus;
    if (FInBody) {
        // With a known length, bytes past its end are left out here, so the body can match the
        // length exactly.
        const size_t take = std::min(bytes.size(), Wanted());
        FBody.append(bytes.substr(0, take));
        if (FBody.size() > MaxBodySize) return FStatus = TStatus::Failed;
        if (FLength && FBody.size() == *FLength) FStatus = TStatus::Complete;
        return FStatus;
    }
    const size_t before = FHeader.size();
    // The buffer holds at most MaxHeaderSize + 4 bytes, however large the feed is. What did not
    // fit is picked up again once the header's end is found.
    FHeader.append(bytes.substr(0, MaxHeaderSize + 4 - std::min(FHeader.size(), MaxHeaderSize + 4)));
    // The header ends at an empty line: LF LF, with or without a CR before each LF.
    // (An LF CR of the last feed may wait for this feed's LF.)
    for (size_t i = before < 2 ? 0 : before - 2; i < FHeader.size(); ++i) {
        if (FHeader[i] != '\n') continue;
        size_t j = i + 1;
        if (j < FHeader.size() && FHeader[j] == '\r') ++j;
        if (j < FHeader.size() && FHeader[j] == '\n') {
            // j + 1 is the header's size including the empty line. The same limit is applied when
            // no end is found, so the outcome does not depend on how the bytes were cut.
            if (j + 1 > MaxHeaderSize) return FStatus = TStatus::Failed;
            // Bytes of this feed beyond what the header buffer took belong to the body as well.
            const size_t taken = FHeader.size() - before;
            // Say the first feed is 20000 bytes with a 300-byte header: the buffer takes 16388,
            // ReadHeader passes 16088 of them on as body, and the spill of 3612 follows. The order
            // of these two calls keeps the body in sequence.
            std::string spill(bytes.substr(std::min(taken, bytes.size())));
            const TStatus s = ReadHeader(j + 1);
            return spill.empty() ? s : Feed(spill);
        }
    }
    if (FHeader.size() > MaxHeaderSize) return FStatus = TStatus::Failed;
    return FStatus;
}

THttpResponse::TStatus THttpResponse::Close() {
    // A close after the answer has ended changes nothing.
    if (FStatus != TStatus::Reading) return FStatus;
    // Without a length the body ends with the connection; with one it must have been reached.
    return FStatus = FInBody && !FLength ? TStatus::Complete : TStatus::Failed;
}

TWebClient::TWebClient(std::string url, std::function<int64_t()> clock, TWebFetch fetch)
    : FUrl(std::move(url)), FClock(std::move(clock)), FFetch(fetch) {
    // Set once and not renewed by Begin, so the total limit covers all redirects together.
    FStart = FClock();
    const auto address = ParseDownloadAddress(FUrl);
    if (!address || !Begin(*address)) FState = TState::Failed;
}

TWebClient::~TWebClient() { CloseSocket(); }

void TWebClient::CloseSocket() {
    Sockets::CloseSocket(FSocket);
    FSocket = -1;
    FConnected = false;
}

// Used for the first address and for each redirect: drops the old connection and answer, then
// starts a new lookup. The connect and silence times start anew; FStart and FRedirects carry on.
bool TWebClient::Begin(const TDownloadAddress& address) {
    CloseSocket();
    FAddress = address;
    FRequest = HttpRequest(address);
    FResponse = THttpResponse();
    FLookup = std::make_unique<THostLookup>(address.Host);
    FPhaseStart = FLastByte = FClock();
    return true;
}

TWebClient::TState TWebClient::Fail() {
    CloseSocket();
    FLookup.reset();
    return FState = TState::Failed;
}

// Goes as far as it can in one call: a finished lookup leads straight to the connect, then to
// sending and reading. Whatever would block returns Running, and the next call resumes from
// FLookup, FConnected and what is left in FRequest.
TWebClient::TState TWebClient::Poll(size_t& budget) {
    if (FState != TState::Running) return FState;
    const int64_t now = FClock();
    if (now - FStart >= TotalLimitMs) return Fail();
    if (!FConnected) {
        // Lookup and connect share this limit, as FPhaseStart is not renewed between them.
        if (now - FPhaseStart >= ConnectLimitMs) return Fail();
        if (FLookup) {
            uint32_t address = 0;
            switch (FLookup->Poll(address)) {
                case THostLookup::TState::Pending: return FState;
                case THostLookup::TState::Failed: return Fail();
                case THostLookup::TState::Resolved: break;
            }
            // An empty FLookup marks the lookup as finished, so later calls go directly to polling
            // the connect.
            FLookup.reset();
            FSocket = Sockets::StartTcpConnect(address, FAddress.Port);
            if (FSocket < 0) return Fail();
        }
        switch (Sockets::PollTcpConnect(FSocket)) {
            case Sockets::TConnectStatus::InProgress: return FState;
            case Sockets::TConnectStatus::Failed: return Fail();
            case Sockets::TConnectStatus::Connected: break;
        }
        FConnected = true;
        FLastByte = now;
    }
    while (!FRequest.empty()) {
        const Sockets::TIoResult r = Sockets::Send(FSocket, FRequest.data(), FRequest.size());
        if (r.Status == Sockets::TIoStatus::WouldBlock) break;
        if (r.Status != Sockets::TIoStatus::Done) return Fail();
        // A send may take only part of the request; the rest stays for the next round or the next
        // frame.
        FRequest.erase(0, r.Bytes);
    }
    char buffer[16384];
    THttpResponse::TStatus status = FResponse.Status();
    while (status == THttpResponse::TStatus::Reading && budget > 0) {
        // The header allowance keeps this above zero and leaves room for header bytes. Reading
        // past the body does no harm, since Feed ignores the surplus.
        const size_t want = std::min({sizeof buffer, budget, FResponse.Wanted() + THttpResponse::MaxHeaderSize});
        const Sockets::TIoResult r = Sockets::Receive(FSocket, buffer, want);
        if (r.Status == Sockets::TIoStatus::WouldBlock) break;
        if (r.Status == Sockets::TIoStatus::Closed) {
            // For an answer without a length, the close is what completes the body.
            status = FResponse.Close();
            break;
        }
        if (r.Status != Sockets::TIoStatus::Done) return Fail();
        budget -= std::min(budget, r.Bytes);
        ReceivedBytes += static_cast<int64_t>(r.Bytes);
        FLastByte = now;
        status = FResponse.Feed(std::string_view(buffer, r.Bytes));
        // Checked after every piece, so a smaller BodyLimit ends the download without waiting for
        // the whole body.
        if (FResponse.Body().size() > FFetch.BodyLimit) return Fail();
    }
    switch (status) {
        case THttpResponse::TStatus::Reading:
            if (now - FLastByte >= SilenceLimitMs) return Fail();
            return FState;
        case THttpResponse::TStatus::Failed: return Fail();
        case THttpResponse::TStatus::Complete: {
            CloseSocket();
            if (!FFetch.Picture) return FState = TState::Done;
            try {
                // The decode serves as a test of the body. An exception from it counts as a
                // picture that cannot be read.
                if (LoadImageData(FUrl, FResponse.Body())) return FState = TState::Done;
            } catch (...) {
            }
            return Fail();
        }
        case THttpResponse::TStatus::Redirect: {
            // The fourth redirect fails, which also ends a loop of addresses pointing at each
            // other.
            if (++FRedirects > MaxRedirects) return Fail();
            std::string target = FResponse.Location();
            // A path alone stays on the same host and port.
            if (StartsWith(target, "/") && !StartsWith(target, "//")) {
                target = "http://" + FAddress.Host + (FAddress.Port != 80 ? ":" + IntToText(FAddress.Port) : "") + target;
            }
            const auto next = ParseDownloadAddress(target);
            if (!next) return Fail();
            // Compared with the address just fetched, before Begin replaces it.
            if (FFetch.SameHost && (!SameText(next->Host, FAddress.Host) || next->Port != FAddress.Port)) return Fail();
            // FUrl stays as it was, so the file is later delivered under the address first asked
            // for.
            Begin(*next);
            return FState;
        }
    }
    return FState;
}

TWebDownloads::TWebDownloads(std::function<int64_t()> clock)
    : FClock(clock ? std::move(clock) : std::function<int64_t()>(SteadyMilliseconds)) {}

TWebDownloads::~TWebDownloads() = default;

bool TWebDownloads::Busy(std::string_view url) const {
    for (const auto& c : FLive)
        if (c->Url() == url) return true;
    return FWaitingIndex.count(std::string(url)) != 0;
}

void TWebDownloads::Clear() {
    // Destroying the clients closes their sockets. The list and its index are emptied together
    // because the index holds iterators into the list.
    FLive.clear();
    FWaiting.clear();
    FWaitingIndex.clear();
    FNext = 0;
}

void TWebDownloads::Start(const std::string& url) {
    if (auto waiting = FWaitingIndex.find(url); waiting != FWaitingIndex.end()) {
        // Splicing moves the node without invalidating its iterator, so the index entry stays
        // correct.
        FWaiting.splice(FWaiting.begin(), FWaiting, waiting->second);
        return;
    }
    if (!ParseDownloadAddress(url) || Busy(url)) return;
    if (FWaiting.size() >= MaxWaiting) {
        // The index entry goes first, as its key is read from the list element that is about to be
        // removed.
        FWaitingIndex.erase(FWaiting.back());
        FWaiting.pop_back();
    }
    FWaiting.push_front(url);
    FWaitingIndex[url] = FWaiting.begin();
    // Starts the download at once if a live slot is free; otherwise it waits for a later Poll.
    StartWaiting();
}

void TWebDownloads::StartWaiting() {
    while (FLive.size() < MaxLive && !FWaiting.empty()) {
        FLive.push_back(std::make_unique<TWebClient>(FWaiting.front(), FClock));
        FWaitingIndex.erase(FWaiting.front());
        FWaiting.pop_front();
    }
}

void TWebDownloads::Poll() {
    // Shared by all downloads: each Poll call lowers it by what it read, so later ones get what is
    // left.
    size_t budget = ReadBudgetPerFrame;
    const size_t n = FLive.size();
    // Results are kept by position, because polling starts at FNext while the sorting below runs
    // from 0.
    std::vector<TWebClient::TState> states(n, TWebClient::TState::Running);
    // A different download reads first each frame, so one fast server cannot take every frame's budget.
    for (size_t k = 0; k < n; ++k) {
        const size_t i = (FNext + k) % n;
        states[i] = FLive[i]->Poll(budget);
    }
    FNext = n > 0 ? (FNext + 1) % n : 0;
    std::vector<std::unique_ptr<TWebClient>> done;
    std::vector<std::unique_ptr<TWebClient>> running;
    for (size_t i = 0; i < n; ++i) {
        if (states[i] == TWebClient::TState::Running) running.push_back(std::move(FLive[i]));
        else if (states[i] == TWebClient::TState::Done) done.push_back(std::move(FLive[i]));
    }
    // Failed downloads were moved to neither list, so they are destroyed here and free their slots
    // before waiting ones are started.
    FLive = std::move(running);
    // Clients started here get their first Poll next frame.
    StartWaiting();
    // Delivering may start further downloads; the lists are settled by now.
    for (auto& client : done) DeliverDownload(client->Url(), client->TakeBody());
}

void DeliverDownload(const std::string& url, std::string body) {
    try {
        auto file = std::make_unique<TCachedStream>();
        file->FileName = url;
        file->Stream = std::move(body);
        // The game is told only when a stored file comes back, and it gets that stored object.
        if (TCachedStream* kept = AddReceivedFile(std::move(file))) OnlineGame().FileReceived(kept);
    } catch (...) {
        // A file that cannot be kept is simply not there.
    }
}

TWebDownloads& WebDownloads() {
    // Created on the first call, with the steady clock as its default.
    static TWebDownloads downloads;
    return downloads;
}
