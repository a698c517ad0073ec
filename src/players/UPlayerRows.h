// The rows of the player list: five group headers (staff, buddies, guild, the others, the ignored) and
// one row per other online player, in display order. Within a group, players with unread messages come
// first, then by last activity or by nickname.
#pragma once
#include <memory>
#include <string>
#include <vector>

class TServerPlayer;

inline constexpr int PlayerGroupCount = 5;

struct TPListItem {
    int HeaderIndex = -1;              // 0..4 for a group header, -1 for a player row
    TServerPlayer* Player = nullptr;   // not owned; none for headers
    int SortKey = 0;
    bool Blink = false;

    // 4 x the header index for a header; for a player 2 staff (not ignored), 6 buddy, 18 ignored, 10
    // guild member (the local nickname's tag occurs in its nickname), 14 the others; 1 more without
    // unread messages.
    int ComputeSortKey(const std::string& localNickname) const;
};

// By sort key; equal keys by nickname (ignoring case, ascending) and then by last activity (recent
// first) when sorting by name, else activity first and nickname second. A row without player equals
// every row of its key.
int ComparePListItems(const TPListItem& a, const TPListItem& b, bool sortByName);
// Stable: equal rows keep their order.
void SortPListItems(std::vector<std::unique_ptr<TPListItem>>& rows, bool sortByName);

// The group of a sort key (0..4).
inline int GroupOfKey(int key) { return key / 4; }
