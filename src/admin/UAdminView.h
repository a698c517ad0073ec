// What the administration session tells Varnok's windows. The main window answers it; tests install a
// recording fake. Every call comes from inside the 100 ms tick (a received line) or from a window's
// own action, on the window thread.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace admin {

class TServerPlayer;
struct TServerAccount;
struct TServerAccountPlayer;

class TAdminView {
public:
    virtual ~TAdminView() = default;

    virtual void PlayerAdded(TServerPlayer& player) = 0;
    // `changes` holds TPlayerChange bits of what the list shows.
    virtual void PlayerChanged(TServerPlayer& player, unsigned changes) = 0;
    // Its unread messages or last activity changed (a message arrived, or was read).
    virtual void PlayerMessagesChanged(TServerPlayer& player) = 0;
    // Called before the player is freed; nothing may keep it afterwards.
    virtual void PlayerLeaving(TServerPlayer& player) = 0;
    virtual void CountsChanged(int players) = 0;
    // After the lines of each received packet.
    virtual void PacketHandled() = 0;

    virtual bool ChatVisible() const = 0;
    virtual void ChatLine(std::string_view name, std::string_view text, TServerPlayer* player) = 0;
    virtual void LogLine(std::string_view text) = 0;
    virtual void ServerFlags(const std::vector<std::string>& flags) = 0;
    virtual void AccountNames(const std::vector<std::string>& names) = 0;
    virtual void ShowAccount(const TServerAccount& account) = 0;
    virtual void ShowAccountPlayer(const TServerAccountPlayer& record) = 0;
};

}  // namespace admin
