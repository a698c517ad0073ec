/*
 * Spreads a newly received file to whatever shows it. An animation goes back through the parser
 * into its loaded object, and its players then rebuild their image lists. Any other file reloads
 * the images of that name first, because the player icons redone afterwards are cut from those
 * head images.
 */
#include "UReceivedFiles.h"

#include "UAdventureLevel.h"
#include "UGameFiles.h"
#include "UGameWindows.h"
#include "UGlobals.h"
#include "UOnlinePlayers.h"
#include "UPlayer.h"
#include "UText.h"

void RefreshReceivedFile(TCachedStream* file) {
    if (!file) return;
    if (SaveImages) file->SaveToCache();
    const std::string bare = BareFileName(file->FileName);
    std::vector<TServerPlayer*> others;
    for (const auto& p : OtherPlayers)
        if (p) others.push_back(p.get());
    if (EndsWith(bare, ".mova")) {
        AniFileReceived(bare, file->Stream, others);
        return;
    }
    ReloadImagesNamed(bare);
    for (TServerPlayer* p : others) {
        if (!p->HeadImage || BareFileName(p->HeadImage->ImageName()) != bare) continue;
        p->UpdatePlayerIcon();
        GameWindows().RefreshPlayerListRow(p->PlayerId);
    }
}

void AniFileReceived(const std::string& bareFileName, const std::string& data,
                     const std::vector<TServerPlayer*>& otherPlayers) {
    std::string bare = BareFileName(bareFileName);
    // The extension ".mova" takes five characters, so "walk.mova" gives "walk", while a name of
    // five characters or fewer leaves no animation name to look up.
    if (bare.size() <= 5) return;
    std::string name = bare.substr(0, bare.size() - 5);
    // The lookup comes before LoadAni so that an animation nobody uses is not loaded.
    if (!FindCachedAni(name)) return;
    LoadAni(name, &data);
    // The file filled the same animation object: everyone playing it takes up its new sprites and images.
    auto refresh = [&](TServerPlayer* p) {
        if (p && p->AniName() == name) p->AniFileChanged();
    };
    refresh(LocalPlayer);
    if (LocalPlayer)
        for (TAdventureLevel* level : LocalPlayer->NeighbourLevels)
            if (level)
                for (auto& npc : level->NPCs) refresh(dynamic_cast<TServerPlayer*>(npc.get()));
    for (TServerPlayer* p : otherPlayers) refresh(p);
}
