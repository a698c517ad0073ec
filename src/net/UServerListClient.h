// The list-server client: asks the list server once for the game servers ("newmain") and hands the
// entries to the server-list window. Plain packets of the game's framing, without scrambling or login.
// Nothing here blocks: the window's 50 ms timer calls Poll, which moves the lookup and connect on,
// sends the request, flushes and reads, and keeps the time limits.
#pragma once
#include "UOrlumClient.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// One game server as the list server describes it: its fields in order (0 name, 1 language,
// 2 description, 3 homepage, 4 version, 5 players, 6 host, 7 port, 8..15 the world maps).
using TServerEntry = std::vector<std::string>;

inline constexpr int ListServerPort = 14921;
inline constexpr size_t MaxServerEntries = 1000;

// Reads one entry at pos: a field-count byte (value + 32), then each field as a length byte (+ 32)
// and its bytes, for as long as bytes remain. A length beyond the bytes left takes what remains.
TServerEntry ReadServerEntry(std::string_view payload, size_t& pos);
// A whole list: a count byte (+ 32), then that many entries while bytes remain; at most maxEntries.
std::vector<TServerEntry> ReadServerList(std::string_view payload, size_t maxEntries = MaxServerEntries);

// Where the entries go: the server-list window.
class TServerListReceiver {
public:
    virtual ~TServerListReceiver() = default;
    // A whole list that replaces the one shown.
    virtual void ServerListReceived(std::vector<TServerEntry> entries) = 0;
    // One more entry for the list shown.
    virtual void ServerEntryReceived(TServerEntry entry) = 0;
};

class TServerListClient : public TOrlumClient {
public:
    static constexpr int64_t ConnectLimitMs = 10000;  // lookup and connect
    static constexpr int64_t ListLimitMs = 15000;     // the list, from the request on
    enum class TState {
        Connecting,  // looking up or connecting
        Waiting,     // asked; entries arrive
        Done,        // the list server closed, sent its whole list, or took too long to finish it
        Failed,      // it could not be reached in time
    };

    // `clock` gives milliseconds on a steady scale; tests drive the limits with their own.
    explicit TServerListClient(TServerListReceiver& receiver, std::function<int64_t()> clock = nullptr);

    // Starts the lookup and the connect; Poll does the rest.
    void Start(std::string_view host, int port = ListServerPort);
    TState Poll();
    TState State() const { return FState; }

    void HandleLine(std::string_view line) override;
    void HandleRawBlock(std::string_view block) override {}

private:
    int64_t Now() const;

    TServerListReceiver& FReceiver;
    std::function<int64_t()> FClock;
    TState FState = TState::Connecting;
    int64_t FDeadline = 0;
    size_t FEntriesGiven = 0;  // entries handed over since the last whole list
};
