/*
 * Puts the player list in display order: ComputeSortKey turns a row's group and unread state into
 * one number, and the sort compares those numbers before activity and name. The comparison reads
 * the stored SortKey, so keys must be computed and stored before sorting.
 */
#include "UPlayerRows.h"

#include <algorithm>

#include "UAdventureClient.h"
#include "UServerPlayer.h"
#include "UText.h"

int TPListItem::ComputeSortKey(const std::string& localNickname) const {
    if (HeaderIndex >= 0) return 4 * HeaderIndex;
    if (!Player) return 14;
    const TServerPlayer& p = *Player;
    int key = 14;
    // The order of the tests decides: an ignored staff member falls through, and a buddy who is
    // ignored stays with the buddies.
    if (p.IsStaff && !p.Ignored)
        key = 2;
    else if (p.Buddy)
        key = 6;
    else if (p.Ignored)
        key = 18;
    else if (TagContains(localNickname, p.Nickname))
        key = 10;
    // A group's rows fit between headers: header 4, buddies 6 with unread messages or 7 without,
    // next header 8.
    return key + (p.UnreadMessages.empty() ? 1 : 0);
}

int ComparePListItems(const TPListItem& a, const TPListItem& b, bool sortByName) {
    if (a.SortKey != b.SortKey) return a.SortKey < b.SortKey ? -1 : 1;
    if (!a.Player || !b.Player) return 0;
    const int byActivity =
        a.Player->LastActivity == b.Player->LastActivity ? 0 : (a.Player->LastActivity > b.Player->LastActivity ? -1 : 1);
    const std::string na = LowerCase(a.Player->Nickname), nb = LowerCase(b.Player->Nickname);
    const int byName = na == nb ? 0 : (na < nb ? -1 : 1);
    if (sortByName) return byName != 0 ? byName : byActivity;
    return byActivity != 0 ? byActivity : byName;
}

void SortPListItems(std::vector<std::unique_ptr<TPListItem>>& rows, bool sortByName) {
    std::stable_sort(rows.begin(), rows.end(), [sortByName](const auto& a, const auto& b) {
        return ComparePListItems(*a, *b, sortByName) < 0;
    });
}
