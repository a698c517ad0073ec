#include "UMessageCommon.h"

#include "UAdventureLevel.h"
#include "UGameFiles.h"
#include "UGlobals.h"
#include "UNPC.h"
#include "UNPCRuntime.h"
#include "UOnlinePlayers.h"
#include "UPlayer.h"
#include "UPlayerProps.h"
#include "UServerMessages.h"

#include <algorithm>

TAdventureLevel* Receiving() { return LocalPlayer ? LocalPlayer->ReceivingLevel : nullptr; }

bool ReceivingCurrentLevel() { return LocalPlayer && LocalPlayer->Level && Receiving() == LocalPlayer->Level; }

std::string_view PopFrontName(std::deque<std::string>& names, std::string& out) {
    out.clear();
    if (!names.empty()) {
        out = std::move(names.front());
        names.pop_front();
    }
    return out;
}

std::string StoredToLines(std::string_view text) {
    std::string out(text);
    std::replace(out.begin(), out.end(), '\xA7', '\n');
    return out;
}

std::string ReceivedFileName(std::string_view name) { return GifNameWhenBare(name); }

void ForgetServerNPC(TServerPlayer* npc) {
    TLevelNPC* level = npc ? PlayerNPC(npc) : nullptr;
    if (!level) return;
    if (auto* scripted = dynamic_cast<TEditorNPC*>(level); scripted && LocalPlayer)
        ForgetNPC(*LocalPlayer, scripted);
    else
        ForgetNPC(level);
}

void MoveServerNPC(TEditorNPC& npc, TAdventureLevel* level) {
    TPlayer* me = LocalPlayer;
    TAdventureLevel* played = me ? me->Level : nullptr;
    if (npc.Level == level && (level ? LevelHolds(level, &npc) : npc.Level == nullptr)) return;
    if (played && npc.Level == played) {
        // Out of the runs of the level being played, resting in no level for the moment.
        if (auto owned = RemoveNPCFromLevel(*me, &npc)) PutNPC(std::move(owned), nullptr);
        npc.ClearCompiled();
    }
    if (played && level == played) {
        if (auto owned = TakeNPC(&npc)) {
            me->PutNPCIntoLevel(std::move(owned));
            npc.AddEvent("playerenters");
        }
    } else {
        npc.SetLevel(level);
    }
    // Only the NPCs of the levels around the player hold decoded pictures: one that came near shows
    // its head and body again, one that went far lets them go.
    npc.ReleaseImagesIfFar();
    npc.LoadImagesIfNear();
}

bool LevelHolds(const TAdventureLevel* level, const TLevelNPC* npc) {
    if (!level || !npc) return false;
    const auto& list = level->NPCs;
    // Where it stood last time, unless the list changed before it since: a server moving its NPCs
    // asks this on every line.
    if (npc->ListHint < list.size() && list[npc->ListHint].get() == npc) return true;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == npc) {
            npc->ListHint = i;
            return true;
        }
    return false;
}

TEditorNPC* LevelNPCWithId(const TAdventureLevel* level, int npcId) {
    if (!level) return nullptr;
    for (const auto& e : level->NPCs)
        if (auto* npc = dynamic_cast<TEditorNPC*>(e.get()); npc && npc->PlayerId == npcId) return npc;
    return nullptr;
}

TPlayer* PlayerInLevel() { return LocalPlayer && LocalPlayer->Level ? LocalPlayer : nullptr; }

int OwnerId(TServerPlayer* sender, bool owned) { return owned && sender ? sender->PlayerId : NoOwner; }
