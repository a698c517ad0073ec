#include "UCarriedNPCs.h"

#include <algorithm>
#include <vector>

#include "ULevelModel.h"
#include "UPlayer.h"

namespace {

struct TCarried {
    TServerPlayer* Carrier = nullptr;
    std::unique_ptr<TLevelNPC> NPC;
};

// Held on the heap for the whole run: a player freed while the program ends still asks it. A handful
// of entries at most (one per carrying player), so a list is walked.
std::vector<TCarried>& Carried() {
    static auto* list = new std::vector<TCarried>;
    return *list;
}

std::vector<TCarried>::iterator EntryOf(const TServerPlayer& carrier) {
    auto& list = Carried();
    return std::find_if(list.begin(), list.end(), [&carrier](const TCarried& c) { return c.Carrier == &carrier; });
}

// Out of the list first, so that freeing what it hands over (an NPC that is a player too) finds the
// list whole.
std::unique_ptr<TLevelNPC> Remove(std::vector<TCarried>::iterator it) {
    std::unique_ptr<TLevelNPC> npc = std::move(it->NPC);
    Carried().erase(it);
    return npc;
}

}  // namespace

std::unique_ptr<TLevelNPC> CarryNPC(TServerPlayer& carrier, std::unique_ptr<TLevelNPC> npc) {
    if (!npc) return nullptr;
    std::unique_ptr<TLevelNPC> before = TakeCarriedNPC(carrier);
    // Carried, it reads its level nowhere.
    if (auto* character = dynamic_cast<TServerPlayer*>(npc.get())) character->Level = nullptr;
    Carried().push_back({&carrier, std::move(npc)});
    return before;
}

TLevelNPC* TServerPlayer::CarriedNPC() const {
    for (const TCarried& c : Carried())
        if (c.Carrier == this) return c.NPC.get();
    return nullptr;
}

TServerPlayer* CarrierOf(const TLevelNPC* npc) {
    if (!npc) return nullptr;
    for (const TCarried& c : Carried())
        if (c.NPC.get() == npc) return c.Carrier;
    return nullptr;
}

std::unique_ptr<TLevelNPC> TakeCarriedNPC(const TServerPlayer& carrier) {
    auto it = EntryOf(carrier);
    return it == Carried().end() ? nullptr : Remove(it);
}

std::unique_ptr<TLevelNPC> StopCarrying(TServerPlayer& carrier) {
    std::unique_ptr<TLevelNPC> npc = TakeCarriedNPC(carrier);
    carrier.SetCarrySprite(-1);
    carrier.SetAni("idle", "");
    if (auto* player = dynamic_cast<TPlayer*>(&carrier)) player->Carrying = 0;
    return npc;
}

std::unique_ptr<TLevelNPC> TakeFromCarrier(const TLevelNPC* npc) {
    TServerPlayer* carrier = CarrierOf(npc);
    return carrier ? StopCarrying(*carrier) : nullptr;
}

void ForgetCarriedNPCs() {
    // Freed one at a time off the list: an NPC's end may ask the list again.
    while (!Carried().empty()) (void)Remove(Carried().end() - 1);
}
