// Fakes for Varnok's model: a view that records what the session tells the windows, recorded message
// boxes, a fixed clock and a session connected to a silent local listener (so senders can be checked
// from the queued lines without a server).
#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "UAdminAccounts.h"
#include "UAdminClient.h"
#include "UAdminSession.h"
#include "UAdminView.h"
#include "UGameFiles.h"
#include "RecordingFakes.h"
#include "UGlobals.h"

namespace admin {

// Wire bytes of a test: the bytes of the values, a text with its length byte, a two-byte player id.
inline std::string B(std::initializer_list<int> bytes) {
    std::string s;
    for (int b : bytes) s += static_cast<char>(b);
    return s;
}
inline std::string Text(std::string_view t) { return static_cast<char>(t.size() + 32) + std::string(t); }
inline std::string Id2(int id) { return B({32 + id / 128, 32 + id % 128}); }
// A whole file ("" when it cannot be read).
inline std::string ReadAll(const std::string& path) {
    std::string bytes;
    ReadWholeFile(path, bytes);
    return bytes;
}

class TRecordingView : public TAdminView {
public:
    std::vector<std::string> Calls;  // "added 5", "changed 5 1", "messages 5", "leaving 5", "counts 2", ...
    std::vector<std::string> Chat, Log, Flags, Names;
    std::vector<TServerAccount> Accounts;
    std::vector<TServerAccountPlayer> AccountPlayers;
    bool ChatShown = true;
    int Packets = 0;

    void PlayerAdded(TServerPlayer& p) override { Calls.push_back("added " + std::to_string(p.PlayerId)); }
    void PlayerChanged(TServerPlayer& p, unsigned changes) override {
        Calls.push_back("changed " + std::to_string(p.PlayerId) + " " + std::to_string(changes));
    }
    void PlayerMessagesChanged(TServerPlayer& p) override { Calls.push_back("messages " + std::to_string(p.PlayerId)); }
    void PlayerLeaving(TServerPlayer& p) override { Calls.push_back("leaving " + std::to_string(p.PlayerId)); }
    void CountsChanged(int n) override { Calls.push_back("counts " + std::to_string(n)); }
    void PacketHandled() override { ++Packets; }
    bool ChatVisible() const override { return ChatShown; }
    void ChatLine(std::string_view name, std::string_view text, TServerPlayer*) override {
        Chat.push_back(std::string(name) + "|" + std::string(text));
    }
    void LogLine(std::string_view text) override { Log.emplace_back(text); }
    void ServerFlags(const std::vector<std::string>& flags) override {
        Flags = flags;
        Calls.push_back("flags " + std::to_string(flags.size()));
    }
    void AccountNames(const std::vector<std::string>& names) override {
        Names = names;
        Calls.push_back("names " + std::to_string(names.size()));
    }
    void ShowAccount(const TServerAccount& a) override { Accounts.push_back(a); }
    void ShowAccountPlayer(const TServerAccountPlayer& p) override { AccountPlayers.push_back(p); }
};

// The message boxes shown so far (the test main installs a fresh recording shell before each test).
inline std::vector<std::string> BoxTexts() {
    std::vector<std::string> texts;
    for (const TRecordingShell::TBox& box : Fakes().Shell.Boxes) texts.push_back(box.Text);
    return texts;
}

inline int64_t FixedClockMs() { return 1700000000000; }

// A TCP listener on 127.0.0.1 that accepts nothing: connects complete in its backlog.
class TSilentListener {
public:
    TSilentListener() {
        Fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(Fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(Fd, 4);
        socklen_t n = sizeof a;
        ::getsockname(Fd, reinterpret_cast<sockaddr*>(&a), &n);
        Port = ntohs(a.sin_port);
    }
    ~TSilentListener() { ::close(Fd); }
    int Fd = -1;
    int Port = 0;
};

// The lines queued on a connected session so far (each without its LF), and empties the queue.
inline std::vector<std::string> TakeQueued(TAdminSession& session) {
    std::vector<std::string> lines;
    std::string& pending = session.Client()->PendingLines;
    size_t pos = 0;
    while (pos < pending.size()) {
        const size_t lf = pending.find('\n', pos);
        lines.push_back(pending.substr(pos, lf - pos));
        pos = lf + 1;
    }
    pending.clear();
    return lines;
}

// A session with a recording view, a fixed clock and no history, connected to a silent listener.
struct TSessionFixture {
    TAdminSettings Settings;
    TRecordingView View;
    TAdminHistory History{""};
    TAdminSession Session{Settings, View, History, FixedClockMs};
    TSilentListener Listener;
    bool Connect() { return Session.Connect("127.0.0.1", std::to_string(Listener.Port)); }
    // A line of the server: the id byte (id + 32) and the payload.
    static std::string Line(int id, std::string_view payload) {
        return std::string(1, static_cast<char>(id + 32)) + std::string(payload);
    }
};

}  // namespace admin
