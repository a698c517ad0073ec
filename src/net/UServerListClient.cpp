/*
 * Decodes the list server's packed answers and runs one request to it in small steps. Start sets
 * the first deadline and begins the connect, so it comes before Poll. Poll waits for the
 * connection, sends the request, then flushes and reads on each call until the connection ends or
 * the deadline passes. HandleLine turns list lines into entries for the receiver and asks for the
 * close after a whole list.
 */
#include "UServerListClient.h"

#include "UHelpers.h"
#include "UText.h"

namespace {
enum : int { ListClGetServers = 0, ListSvServers = 0, ListSvServer = 1 };

// The caller must make sure pos is inside the payload. The cast keeps bytes above 127 from turning
// negative, so results run from -32 to 223.
int CountByte(std::string_view payload, size_t& pos) { return static_cast<unsigned char>(payload[pos++]) - 32; }
}  // namespace

TServerEntry ReadServerEntry(std::string_view payload, size_t& pos) {
    TServerEntry entry;
    if (pos >= payload.size()) return entry;
    const int fields = CountByte(payload, pos);
    for (int f = 0; f < fields && pos < payload.size(); ++f) {
        const int length = CountByte(payload, pos);
        // A zero or negative length gives an empty field. With length 10 and 4 bytes left, take is
        // 4 and the loop then ends.
        const size_t take = length <= 0 ? 0 : std::min(static_cast<size_t>(length), payload.size() - pos);
        entry.emplace_back(payload.substr(pos, take));
        pos += take;
    }
    return entry;
}

std::vector<TServerEntry> ReadServerList(std::string_view payload, size_t maxEntries) {
    std::vector<TServerEntry> entries;
    size_t pos = 0;
    if (payload.empty()) return entries;
    const int count = CountByte(payload, pos);
    for (int n = 0; n < count && pos < payload.size() && entries.size() < maxEntries; ++n)
        entries.push_back(ReadServerEntry(payload, pos));
    return entries;
}

TServerListClient::TServerListClient(TServerListReceiver& receiver, std::function<int64_t()> clock)
    : FReceiver(receiver), FClock(std::move(clock)) {}

int64_t TServerListClient::Now() const { return FClock ? FClock() : SteadyMilliseconds(); }

void TServerListClient::Start(std::string_view host, int port) {
    FState = TState::Connecting;
    FDeadline = Now() + ConnectLimitMs;
    StartConnect(host, IntToText(port));
}

TServerListClient::TState TServerListClient::Poll() {
    if (FState == TState::Connecting) {
        switch (PollConnect()) {
            case TConnectState::Connected:
                SendLine(ListClGetServers, "newmain");
                FState = TState::Waiting;
                // The list gets a limit of its own, and the break leads on to the waiting steps
                // below, so the request is flushed in this same call.
                FDeadline = Now() + ListLimitMs;
                break;
            case TConnectState::Failed:
            case TConnectState::Idle:
                return FState = TState::Failed;
            case TConnectState::Connecting:
                if (Now() >= FDeadline) {
                    CloseConnection();
                    return FState = TState::Failed;
                }
                return FState;
        }
    }
    if (FState != TState::Waiting) return FState;
    FlushOutput();
    ReadPackets();
    // HandleLine may ask for the close while packets are read, so this comes after ReadPackets and
    // before Connected is tested.
    FinishRequestedClose();
    if (!Connected) return FState = TState::Done;
    // A list still not complete is dropped; what arrived stays with the window.
    if (Now() >= FDeadline) {
        CloseConnection();
        return FState = TState::Done;
    }
    return FState;
}

void TServerListClient::HandleLine(std::string_view line) {
    if (line.size() < 2) return;
    const int id = static_cast<unsigned char>(line[0]) - 32;
    const std::string_view payload = line.substr(1);
    if (id == ListSvServers) {
        FEntriesGiven = 0;
        std::vector<TServerEntry> entries = ReadServerList(payload);
        // Counted before the move, which may leave the vector empty.
        FEntriesGiven = entries.size();
        FReceiver.ServerListReceived(std::move(entries));
        RequestClose();
    } else if (id == ListSvServer) {
        // Single entries count on top of the last whole list: after a list of 223, 777 more are
        // passed on and the rest are ignored.
        if (FEntriesGiven >= MaxServerEntries) return;
        size_t pos = 0;
        ++FEntriesGiven;
        FReceiver.ServerEntryReceived(ReadServerEntry(payload, pos));
    }
}
