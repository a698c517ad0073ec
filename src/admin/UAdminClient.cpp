/*
 * Passes received lines and handled packets on to the session, and queues an outgoing line only
 * once MakeLine has accepted it.
 */
#include "UAdminClient.h"

#include "UAdminSession.h"

namespace admin {

// The session is held by reference and must outlive the client.
TAdminClient::TAdminClient(TAdminSession& session) : TOrlumClient(AdminPacketPolicy), FSession(session) {}

bool TAdminClient::QueueChecked(int id, std::string_view text) {
    std::optional<std::string> line = MakeLine(id, text);
    if (!line) return false;
    QueueLine(*line);
    return true;
}

void TAdminClient::HandleLine(std::string_view line) { FSession.HandleLine(line); }

void TAdminClient::BodyHandled() { FSession.PacketHandled(); }

}  // namespace admin
