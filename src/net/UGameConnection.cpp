#include "UGameConnection.h"

#include "UAdventureClient.h"

#include <memory>

namespace {
std::unique_ptr<TAdventureClient> gOwned;
}  // namespace

TAdventureClient& OpenGameConnection() {
    std::unique_ptr<TAdventureClient> old = std::move(gOwned);
    // A connection still open is left as the server list leaves one: its online game forgotten.
    if (old && CurrentClient() == old.get() && old->Connected) old->ResetOnlineState();
    gOwned = std::make_unique<TAdventureClient>();
    // The old one goes once the new one is current: it then leaves the server's name and port alone,
    // which name the new connection's cached levels.
    old.reset();
    return *gOwned;
}

bool FinishGameConnectionClose() {
    TAdventureClient* client = CurrentClient();
    if (!client) client = gOwned.get();
    return client && client->FinishRequestedClose();
}

void FreeGameConnection() {
    std::unique_ptr<TAdventureClient> old = std::move(gOwned);
    if (old && CurrentClient() == old.get()) SetCurrentClient(nullptr);
}

TAdventureClient* OwnedGameConnection() { return gOwned.get(); }
