// The account records of the server's database as Varnok edits them: an account, and the player
// stored with an account. Both read from and write to their wire records; the editors' rules (trims,
// clamps, what a box that is not a number means) live here too, so they are tested without windows.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "UAdminPlayer.h"

namespace admin {

struct TServerAccount {
    std::string Name;
    std::string Password;
    std::string Email;
    bool Banned = false;
    bool LoadOnly = false;
    int AdminLevel = 0;
    std::string AdminWorlds = "all";
    std::string BanTime;    // shown only
    std::string BanReason;  // a comma list of its lines
};

inline constexpr size_t MaxBanReason = 220;

// AdmAccount: nothing when a required field is missing or a field is cut.
std::optional<TServerAccount> ParseAccount(std::string_view payload);

struct TServerAccountPlayer {
    int Number = 0;  // as received, not used
    std::string Account;
    std::string World;
    std::string Properties;  // a player property stream
    std::vector<std::string> Weapons;
    std::vector<std::string> OpenedChests;  // x + 32, y + 32, level name
    std::vector<std::string> Flags;
    std::string Comments;  // a comma list of its lines
};

// AdmAccountPlayer: nothing when the number, account, world or properties are missing, or a field is
// cut; the later lists are read when bytes remain for them.
std::optional<TServerAccountPlayer> ParseAccountPlayer(std::string_view payload);

// "(x, y) in level" of an opened chest; a position byte from 96 on counts from 96, else from 32.
std::string ChestText(std::string_view chest);

// The boxes of the account editor, as typed.
struct TAccountBoxes {
    std::string Name, Password, Email, AdminLevel, AdminWorlds;
    std::vector<std::string> BanReasonLines;
    bool Banned = false, LoadOnly = false;
};
// The record Apply sends: trimmed texts, a level that is not a number keeps the record's, the ban
// reason as a comma list cut to 220 characters.
TServerAccount ApplyAccountBoxes(const TServerAccount& record, const TAccountBoxes& boxes);

// The boxes of the account-player editor, as typed.
struct TAccountPlayerBoxes {
    std::string Level, X, Y, MP, AP, Hearts, FullHearts, Rupees, Darts, Bombs, GlovePower, SwordPower, SwordImage,
        ShieldPower, ShieldImage, Head, Body, Animation;
    std::array<int, 5> Colors{2, 0, 10, 4, 18};
    bool SpinAttack = false, WeaponsEnabled = true;
};
// The boxes of a stored player, filled from its property stream.
TAccountPlayerBoxes BoxesOfPlayer(const TServerPlayer& player);
// The stored player with the boxes read into it, under the editor's clamps. What the editor does not
// show (horse, bushes, effect colours, kills, deaths, online time, the other status bits) stays as
// stored, and a box that is not a number keeps the stored value.
TServerPlayer PlayerOfBoxes(const TServerPlayer& stored, const TAccountPlayerBoxes& boxes);
// The ids a stored player is sent back with, in order.
extern const std::vector<int> AccountPlayerPropIds;
std::string AccountPlayerProps(const TServerPlayer& player);

}  // namespace admin
