// The player list's order: groups by sort key, unread messages first, then activity or nickname.
#include <gtest/gtest.h>

#include "UPlayerRows.h"
#include "UServerPlayer.h"

namespace {

// Each row keeps a plain pointer to its player. Holding the players by unique_ptr keeps their
// addresses fixed while the vectors grow, so the references returned by Add stay valid for the
// whole test.
struct TRows {
    std::vector<std::unique_ptr<TServerPlayer>> Players;
    std::vector<std::unique_ptr<TPListItem>> Rows;
    TServerPlayer& Add(const std::string& nick, int64_t activity = 0) {
        Players.push_back(std::make_unique<TServerPlayer>(static_cast<int>(Players.size()) + 1));
        TServerPlayer& p = *Players.back();
        p.Nickname = nick;
        p.LastActivity = activity;
        auto row = std::make_unique<TPListItem>();
        row->Player = &p;
        Rows.push_back(std::move(row));
        return p;
    }
    std::vector<std::string> Sorted(const std::string& localNick, bool byName) {
        // The keys are computed here and not in Add, because the tests set flags and unread
        // messages on the returned player afterwards.
        for (auto& r : Rows) r->SortKey = r->ComputeSortKey(localNick);
        SortPListItems(Rows, byName);
        std::vector<std::string> out;
        // A header row has no player, so its index must be tested before Player is read; header 4
        // comes out as "#4".
        for (auto& r : Rows) out.push_back(r->HeaderIndex >= 0 ? "#" + std::to_string(r->HeaderIndex) : r->Player->Nickname);
        return out;
    }
};

TEST(PlayerRows, SortKeysByGroup) {
    TRows t;
    TServerPlayer& staff = t.Add("Ann (Admin)");
    staff.IsStaff = true;
    TServerPlayer& ignoredStaff = t.Add("Bo (OP)");
    ignoredStaff.IsStaff = true;
    ignoredStaff.Ignored = true;
    TServerPlayer& buddy = t.Add("Cy");
    buddy.Buddy = true;
    t.Add("Di (Elves)");
    TServerPlayer& unread = t.Add("Ed");
    unread.UnreadMessages = "hi";
    const std::string local = "Me (Elves)";
    std::vector<int> keys;
    for (auto& r : t.Rows) keys.push_back(r->ComputeSortKey(local));
    // The values fit four numbers per group: header g has 4g, an unread row 4g+2 and a read one
    // 4g+3. Ed in group 3 gets 14 instead of 15. Being ignored outweighs being staff: 19 instead
    // of 3.
    EXPECT_EQ(keys, (std::vector<int>{3, 19, 7, 11, 14}));
    TPListItem header;
    header.HeaderIndex = 4;
    EXPECT_EQ(header.ComputeSortKey(local), 16);
}

TEST(PlayerRows, OrderWithAndWithoutNames) {
    TRows t;
    for (int i = 0; i < PlayerGroupCount; ++i) {
        auto h = std::make_unique<TPListItem>();
        h->HeaderIndex = i;
        t.Rows.push_back(std::move(h));
    }
    t.Add("zed", 300);
    t.Add("Amy", 100);
    t.Add("bob", 200);
    // The lowest activity of the four, yet the unread message puts carl first in both orders.
    t.Add("carl", 50).UnreadMessages = "x";
    EXPECT_EQ(t.Sorted("me", false), (std::vector<std::string>{"#0", "#1", "#2", "#3", "carl", "zed", "bob", "Amy", "#4"}));
    EXPECT_EQ(t.Sorted("me", true), (std::vector<std::string>{"#0", "#1", "#2", "#3", "carl", "Amy", "bob", "zed", "#4"}));
}

TEST(PlayerRows, EqualRowsKeepTheirOrder) {
    TRows t;
    for (const char* n : {"same", "same", "same", "same"}) t.Add(n, 7);
    std::vector<TServerPlayer*> before;
    // The names are identical, so the players' addresses are what shows a swapped pair.
    for (auto& r : t.Rows) before.push_back(r->Player);
    t.Sorted("me", true);
    for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(t.Rows[i]->Player, before[i]);
}

}  // namespace
