// One administration session: the settings it logs in with, the connection, the players online on
// the server, the handling of every server line and the building of every message Varnok sends. It
// is plain C++; the windows see it through TAdminView and call its senders.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "UAdminAccounts.h"
#include "UAdminHistory.h"
#include "UAdminPlayer.h"
#include "UAdminProtocol.h"
#include "UAdminSettings.h"
#include "UAdminView.h"

namespace admin {

class TAdminClient;

// Milliseconds since 1970 (UTC).
int64_t SystemClockMs();

// A player's unread messages are kept to this many bytes, the newest whole messages first.
inline constexpr size_t MaxUnread = 64 * 1024;
inline constexpr int MaxLoggedRecipients = 50;

class TAdminSession {
public:
    using TClock = int64_t (*)();
    TAdminSession(TAdminSettings& settings, TAdminView& view, const TAdminHistory& history,
                  TClock clock = SystemClockMs);
    ~TAdminSession();
    TAdminSession(const TAdminSession&) = delete;
    TAdminSession& operator=(const TAdminSession&) = delete;

    TAdminSettings& Settings() { return FSettings; }
    const TAdminHistory& History() const { return FHistory; }
    int64_t Now() const { return FClock(); }

    // Opens the connection (the game's connect: host cache, 20 s limit); false when it failed.
    bool Connect(std::string_view server, std::string_view port);
    // The login lines, queued in their order; never logged or shown.
    void QueueLogin();
    // One tick: handles what arrived, then sends what is queued. False once the connection has ended
    // (the server closed it, a socket error, a send queue overflow) or when there is none.
    bool Tick();
    bool HasConnection() const { return FClient != nullptr; }
    // Closes the connection and frees every player (the view hears of each), the count goes to 0.
    void Disconnect();
    TAdminClient* Client() { return FClient.get(); }

    const std::vector<std::unique_ptr<TServerPlayer>>& Players() const { return FPlayers; }
    TServerPlayer* FindPlayer(int id) const;
    TServerPlayer* FindPlayerByAccount(std::string_view account) const;
    // The unread messages of a player being read: cleared, its last activity now.
    std::string TakeUnread(TServerPlayer& player);

    // One line from the server, id byte first.
    void HandleLine(std::string_view line);
    void PacketHandled();

    // Senders: each false when nothing went out. A field that does not fit its coding is named in a
    // message box.
    bool SendNickname(bool away);
    bool SendOptions();
    // The chat line as it went out (trimmed, cut to 200), or nothing.
    std::optional<std::string> SendToAll(std::string_view text);
    bool SendPrivateMessage(const std::vector<int>& recipients, std::string_view text);
    bool SendDisconnect(int playerId);
    bool SendUpdateLevels(const std::vector<std::string>& levels);
    bool SendMessageToAll(std::string_view text);
    bool SendMessageToPlayer(int playerId, std::string_view text);
    bool SendGetServerFlags();
    bool SendServerFlags(const std::vector<std::string>& flags);
    bool SendAccount(const TServerAccount& account, bool isNew);
    bool SendDeleteAccount(std::string_view name);
    bool SendGetAccounts(std::string_view pattern, std::string_view conditions);
    bool SendGetPlayerAttributes(int playerId);
    bool SendGetAccountPlayer(std::string_view account);
    bool SendAccountPlayer(const TServerAccountPlayer& record);
    bool SendGetAccount(std::string_view name);
    bool SendCommand(std::string_view text);
    // x and y are rounded to halves and kept on the board (0..63).
    bool SendWarp(int playerId, double x, double y, std::string_view level);

private:
    bool Send(int id, const TPayload& payload);
    void RemovePlayer(size_t index);

    TAdminSettings& FSettings;
    TAdminView& FView;
    const TAdminHistory& FHistory;
    TClock FClock;
    std::unique_ptr<TAdminClient> FClient;
    std::vector<std::unique_ptr<TServerPlayer>> FPlayers;
};

}  // namespace admin
