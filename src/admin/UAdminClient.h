// Varnok's connection to the game server: the game's packet layer under the administration policy
// (no scrambling, no raw blocks, packets up to 1,024,000 bytes, empty lines skipped, every corrupt
// packet reported). Received lines go to the session.
#pragma once
#include <string_view>

#include "UOrlumClient.h"

namespace admin {

class TAdminSession;

class TAdminClient : public TOrlumClient {
public:
    explicit TAdminClient(TAdminSession& session);

    // Queues one line; false for a text holding a line feed or one too long for a packet.
    bool QueueChecked(int id, std::string_view text);
    void SendLine(int id, std::string_view text) override { QueueChecked(id, text); }

    void HandleLine(std::string_view line) override;
    void HandleRawBlock(std::string_view) override {}

protected:
    void BodyHandled() override;

private:
    TAdminSession& FSession;
};

}  // namespace admin
