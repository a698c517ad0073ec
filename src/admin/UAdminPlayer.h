// A player online on the server as Varnok keeps it: a plain record of the player's properties, filled
// by the same property stream the game uses, with this program's own rules on top.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace admin {

// What a property stream changed that the player list shows.
enum TPlayerChange : unsigned {
    ChangedNothing = 0,
    ChangedNickname = 1,
    ChangedHead = 2,
    ChangedLevel = 4,
    ChangedId = 8,
    ChangedAccount = 16,
};

inline constexpr int MaxRupees = 2097151;  // what the three 7-bit groups of the stream carry

class TServerPlayer {
public:
    explicit TServerPlayer(int playerId, int64_t nowMs = 0);

    std::string Account;
    std::string UnreadMessages;  // oldest first, joined by LF
    int64_t LastActivity = 0;    // milliseconds since 1970 (UTC)
    std::string Nickname;
    double Hearts = 3;
    int FullHearts = 3;
    int Rupees = 0;
    int Darts = 5;
    int Bombs = 10;
    int GlovePower = 1;
    int BombPower = 1;
    int SwordPower = 1;
    std::string SwordImage = "sword1.gif";
    int ShieldPower = 1;
    std::string ShieldImage = "shield1.gif";
    std::string Animation = "idle";
    std::string HeadImage = "head0.gif";
    std::string ChatText;
    std::array<int, 5> Colors{2, 0, 10, 4, 18};
    int PlayerId = 0;
    double X = 30.5, Y = 30;
    int Sprite = 2;
    int Status = 16;  // weapons enabled
    int CarrySprite = 0;
    std::string Level = "onlinestartlocal.orlum";
    std::string HorseImage;
    int HorseBushes = 0;
    std::optional<std::array<int, 4>> EffectColors;
    int CarriedNPC = -1;
    int APCounter = -1;
    int MP = 0;
    int Kills = 0, Deaths = 0, OnlineSeconds = 0;
    uint32_t IPAddress = 0;
    int UDPPort = 0;
    int AP = 50;
    std::string BodyImage = "body.png";
    int Rating = 1500, Deviation = 350;

    // Applies a stream of ids 0-13 and 15-36; id 14, any other id or a short entry ends it. The
    // changes that the player list shows are returned.
    unsigned SetProps(std::string_view stream);
    // The payload of one id (the inverse of SetProps); the carried NPC is always three blanks.
    std::string EncodeProp(int id) const;
    std::string EncodePlayerId() const;

    // The lower-case bare file name of the level, as the list shows it.
    std::string LevelColumnText() const;
    bool HasUnread() const { return !UnreadMessages.empty(); }
    bool SpinAttack() const { return (Status & 64) != 0; }
    bool WeaponsEnabled() const { return (Status & 16) != 0; }
};

// The player list's columns, its sort rank and its order.
enum TPlayerColumn : int { ColumnIcon = 0, ColumnNickname, ColumnAccount, ColumnLevel, ColumnId, PlayerColumnCount };
// 2: a staff nickname with unread messages, 3: staff, 6: others with unread messages, 7: others.
int PlayerRank(const TServerPlayer& player);
std::string PlayerColumnText(const TServerPlayer& player, int column);
// The icon column: by rank, then the most recent activity first, then by nickname; other columns by
// their text (the ID padded with zeros to 5 places); letter case never counts.
bool PlayerSortsBefore(const TServerPlayer& a, const TServerPlayer& b, int column);

// The dotted form of a stream address (first octet in the top byte).
std::string DottedAddress(uint32_t address);

}  // namespace admin
