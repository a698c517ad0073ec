// The social windows' fixture: a temporary settings folder and a fixed clock for the social files, a
// local player, and the player list, server-message and profile windows; other players are added to the
// list as the online game adds them.
#pragma once
#include "ClientFixture.h"

#include <memory>
#include <string>
#include <vector>

#include "UMessageEditor.h"
#include "UOnlinePlayers.h"
#include "UPlayer.h"
#include "UPlayerIcons.h"
#include "UPlayerList.h"
#include "UProfileEdit.h"
#include "UServerMessage.h"
#include "USocialFiles.h"

class SocialFixture : public ClientTest {
protected:
    // Owned here, while SetLocalPlayer gets only the raw pointer. TearDown therefore clears that
    // pointer before it destroys the player.
    std::unique_ptr<TPlayer> Local;
    void SetUp() override {
        ClientTest::SetUp();
        SetSocialFolder((root / "config").string());
        SetSocialClock([] { return int64_t(1700000000000); });
        BuddyAccounts.clear();
        IgnoredAccounts.clear();
        Local = std::make_unique<TPlayer>();
        Local->PlayerId = 1;
        Local->Nickname = "Me (Elves)";
        Local->Account = "me";
        SetLocalPlayer(Local.get());
        // The results of new are not kept: the windows are reached, and deleted in TearDown,
        // through their global instance pointers.
        new TPlayerList();
        new TServerMessage();
        new TProfileEdit();
    }
    void TearDown() override {
        // Message editors and windows go first, while the players they may show still exist. Only
        // then are the other players and the local one freed, and the clock and folder reset last.
        FreeMessageEditors();
        delete TProfileEditInstance;
        delete TServerMessageInstance;
        delete TPlayerListInstance;
        OtherPlayers.clear();
        FreePlayerIcons();
        SetLocalPlayer(nullptr);
        Local.reset();
        SetSocialClock(nullptr);
        SetSocialFolder("");
        ClientTest::TearDown();
    }
    // OtherPlayers owns the player, so the returned pointer holds until that list drops it. Name
    // and account are set before AddPlayer, so the list never sees an unnamed player.
    TServerPlayer* Add(int id, const std::string& nick, const std::string& account) {
        OtherPlayers.push_back(std::make_unique<TServerPlayer>(id));
        TServerPlayer* p = OtherPlayers.back().get();
        p->Nickname = nick;
        p->Account = account;
        TPlayerListInstance->AddPlayer(p);
        return p;
    }
    void Select(const std::vector<TServerPlayer*>& players) {
        TPlayerList& list = *TPlayerListInstance;
        list.ListView1->clearSelection();
        for (TServerPlayer* p : players)
            list.ListView1->selectionModel()->select(list.Model->index(list.IndexOfPlayer(p), 0), QItemSelectionModel::Select);
    }
    // Lists the rows from top to bottom; a row without a player is a header and appears as "#" and
    // its index, such as "#0".
    std::vector<std::string> RowNames() const {
        std::vector<std::string> names;
        for (const auto& r : PlayerRows) names.push_back(r->Player ? r->Player->Nickname : "#" + std::to_string(r->HeaderIndex));
        return names;
    }
};
