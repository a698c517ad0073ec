// The server's NPCs: their properties and scripts, and how they come, move between levels and go.
#include "UServerMessages.h"

#include "UAdventureLevel.h"
#include "UCarriedNPCs.h"
#include "UGlobals.h"
#include "UHelpers.h"
#include "UMessageCommon.h"
#include "UNPC.h"
#include "UNPCRuntime.h"
#include "UNPCScripts.h"
#include "UOnlinePlayers.h"
#include "UPlayer.h"
#include "UPlayerProps.h"
#include "UWire.h"

#include <algorithm>

void TServerMessages::ClearLevelNPCs(TAdventureLevel* level, int below) {
    if (!level) return;
    std::vector<const TLevelNPC*> leaving;
    for (const auto& npc : level->NPCs)
        if (TServerPlayer* p = NPCPlayer(npc.get()); p && p->PlayerId >= 1 && p->PlayerId < below)
            leaving.push_back(npc.get());
    for (const TLevelNPC* npc : leaving) ForgetServerNPC(NPCPlayer(const_cast<TLevelNPC*>(npc)));
}
void TServerMessages::HandleNPCProps(int npcId, std::string_view props) {
    TPlayer* me = LocalPlayer;
    TAdventureLevel* receiving = Receiving();
    const bool current = ReceivingCurrentLevel();
    const bool global = npcId >= FirstServerNPCId;
    TEditorNPC* npc = nullptr;
    if (global) {
        TServerPlayer* known = FindServerNPC(npcId);
        npc = known ? dynamic_cast<TEditorNPC*>(PlayerNPC(known)) : nullptr;
        if (known && !npc) return;
    } else {
        // Smaller ids are NPCs of the level being described only.
        if (!receiving) return;
        npc = LevelNPCWithId(receiving, npcId);
    }

    if (!npc) {
        if (global && ServerNPCs.size() >= MaxServerNPCs) return;
        auto made = std::make_unique<TEditorNPC>(npcId);
        made->SetNPCProps(props);
        if (!made->GetImageName().empty()) made->SetImage(made->GetImageName());
        // What the server sent is what it has: only later changes go back.
        made->SendChangedNPCProps();
        if (global) ServerNPCs.push_back(made.get());
        if (current && me) {
            TEditorNPC* raw = made.get();
            me->PutNPCIntoLevel(std::move(made));
            raw->AddEvent("playerenters");
        } else {
            PutNPC(std::move(made), receiving);
        }
        return;
    }

    const double oldX = npc->X, oldY = npc->Y;
    npc->SetNPCProps(props);
    // Every other player carrying it lets go, so that it rests where the server places it next; the
    // local player keeps what it holds until it throws it.
    TServerPlayer* carrier = CarrierOf(npc);
    if (global && carrier && carrier != me) PutNPC(StopCarrying(*carrier), nullptr);
    if (receiving && me && CarrierOf(npc) != me) {
        if (!LevelHolds(receiving, npc)) {
            MoveServerNPC(*npc, receiving);
        } else if (current && (npc->X != oldX || npc->Y != oldY)) {
            npc->TouchPlayerAfterMove(*me);
        }
    }
}

void TServerMessages::NPCScript(std::string_view payload) {
    TWireReader r(payload);
    const int npcId = r.ReadInt3();
    if (!r.Ok() || npcId < 1) return;
    TServerPlayer* known = FindServerNPC(npcId);
    auto* npc = known ? dynamic_cast<TEditorNPC*>(PlayerNPC(known)) : nullptr;
    if (!npc) return;
    npc->SetServerScript(r.ReadRest());
    npc->ClearCompiled();
    if (ReceivingCurrentLevel() && LevelHolds(Receiving(), npc)) npc->AddEvent("playerenters");
}

void TServerMessages::NPCRemoveFromLevels(std::string_view payload) {
    TWireReader r(payload);
    const int npcId = r.ReadInt3();
    if (!r.Ok() || npcId < 1) return;
    TServerPlayer* known = FindServerNPC(npcId);
    TLevelNPC* npc = known ? PlayerNPC(known) : nullptr;
    // Out of every level and out of a run in progress: its script starts afresh where it comes back.
    if (auto* scripted = dynamic_cast<TEditorNPC*>(npc)) MoveServerNPC(*scripted, nullptr);
    else if (auto owned = TakeNPC(npc)) PutNPC(std::move(owned), nullptr);
}

void TServerMessages::NPCDel(std::string_view payload) {
    TWireReader r(payload);
    const int npcId = r.ReadInt3();
    if (r.Ok() && npcId >= 1) ForgetServerNPC(FindServerNPC(npcId));
}

void TServerMessages::NPCDelInLevel(std::string_view payload) {
    TWireReader r(payload);
    const std::string_view levelName = r.ReadShortText();
    const int npcId = r.ReadInt3();
    if (!r.Ok() || payload.size() < 5 || npcId < 1) return;
    const std::string bare = ReceivedLevelName(levelName);
    TAdventureLevel* level = bare.empty() ? nullptr : FindLoadedLevel(bare);
    if (!level) return;
    for (const auto& npc : level->NPCs)
        if (TServerPlayer* p = NPCPlayer(npc.get()); p && p->PlayerId == npcId) {
            ForgetServerNPC(p);
            return;
        }
}
