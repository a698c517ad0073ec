// The independent Python game server for tests of a real connection: started with the default scrambler
// settings, with the client's server address pointed at it.
#pragma once
#include <poll.h>

#include <string>

#include "PeerProcess.h"
#include "UAdventureClient.h"
#include "UOrlumClient.h"

// The settings a test server expects of the client: default network and scrambler settings, and an
// account with the password the server takes. Before the server is started, which reads the scrambler.
inline void UseTestServerLogin(const std::string& account = "alice") {
    NetOptions = {};
    ScramblerSettings = {};
    LoginAccount = account;
    LoginPassword = "secret";
}

class TGameServerPeer : public TPeerProcess {
public:
    TGameServerPeer()
        : TPeerProcess("game_server.py", {"--seed", std::to_string(ScramblerSettings.Seed), "--multiplier",
                                          std::to_string(ScramblerSettings.Multiplier)}) {
        ServerHost = "127.0.0.1";
        ServerPort = std::to_string(Port);
    }
};

// Sends everything the client has queued; false when the socket does not take it in time.
inline bool FlushClient(TAdventureClient& client) {
    client.FlushOutput();
    return PollUntil(client.Socket, POLLOUT, [&] { return client.SendQueue.empty() && client.PendingLines.empty(); },
                     [&] { client.FlushOutput(); });
}
