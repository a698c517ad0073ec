// The local player's hands: lifting what lies in front (a bush, stone or sign of the board, a bomb, an
// NPC) and throwing it, and the one way an NPC joins or leaves the player's level. A lifted NPC goes to
// the carrying list (UCarriedNPCs.h) until it is thrown.
#include <algorithm>

#include "UAdventureClient.h"
#include "UAdventureLevel.h"
#include "UArrays.h"
#include "UCarriedNPCs.h"
#include "UHelpers.h"
#include "UPlayer.h"
#include "UPlayerActionTables.h"

using namespace PlayerActions;

namespace {

// Carry sprites of the liftable groups bush, sign, vase, stone and black stone.
constexpr std::array<int, 5> LiftCodes = {261, 267, 265, 263, 239};

}  // namespace

std::vector<TLevelNPC*>* RunList = nullptr;

TLevelNPC* TPlayer::PutNPCIntoLevel(std::unique_ptr<TLevelNPC> npc) {
    if (!npc || !Level) return nullptr;
    TLevelNPC* put = npc.get();
    // A scripted NPC reads its level's variables and board through its own level; code compiled
    // against another level's variables compiles again.
    if (auto* character = dynamic_cast<TServerPlayer*>(put)) character->Level = Level;
    put->DropCompiledScript();
    Level->NPCs.push_back(std::move(npc));
    // In the local player's level it is near: its pictures come back.
    put->LoadImages();
    if (RunList) RunList->push_back(put);
    return put;
}

std::unique_ptr<TLevelNPC> TPlayer::RemoveNPCFromLevel(TLevelNPC* npc) {
    if (!npc) return nullptr;
    if (RunList) std::replace(RunList->begin(), RunList->end(), npc, static_cast<TLevelNPC*>(nullptr));
    if (!Level) return nullptr;
    auto& list = Level->NPCs;
    auto it = std::find_if(list.begin(), list.end(), [npc](const std::unique_ptr<TLevelNPC>& n) { return n.get() == npc; });
    if (it == list.end()) return nullptr;
    std::unique_ptr<TLevelNPC> out = std::move(*it);
    list.erase(it);
    if (auto* character = dynamic_cast<TServerPlayer*>(out.get())) character->Level = nullptr;
    return out;
}

bool TPlayer::LiftInFront() {
    if (!Level) return false;
    // Nothing stays in the hands from before: an NPC goes back into the level.
    PutNPCIntoLevel(TakeCarriedNPC(*this));
    const TOffset& front = FrontOffsets[size_t(FloorMod(GetDir(), 4))];
    const int tx = FloorCoord(X + front.X), ty = FloorCoord(Y + front.Y);
    if (OnBoard(tx, ty)) {
        const int tile = Level->Board.GetTile(tx + ty * BoardSize);
        int j = 0, k = 0;
        const int groups = std::min(FGlovePower + 1, 4);
        for (int group = 0; group <= groups; ++group)
            if (FindTileInBlock(LiftableTiles, group, tile, j, k)) {
                ModifyBoard(tx - j, ty - k, true, LiftReplaceTiles ? LiftReplaceTiles->GetItem(group) : nullptr);
                SetCarrySprite(LiftCodes[size_t(group)]);
                return true;
            }
    }
    auto& bombs = Level->Bombs;
    for (auto it = bombs.begin(); it != bombs.end(); ++it) {
        const TAdventureBomb& b = **it;
        if (!b.Lying || !(b.X <= tx + 0.5 && tx + 0.5 <= b.X + 2 && b.Y <= ty + 0.5 && ty + 0.5 <= b.Y + 2)) continue;
        CarriedBomb = std::move(*it);
        bombs.erase(it);
        CarriedBomb->Lying = false;
        if (TAdventureClient* c = OnlineClient()) c->SendBombDel(CarriedBomb->X, CarriedBomb->Y);
        SetCarrySprite(CarriedBomb->Sprite);
        return true;
    }
    const int n = Level->FindNPCAt(false, X + front.X, Y + front.Y);
    if (n < 0 || !Level->NPCs[size_t(n)]->CanBeCarried()) return false;
    TLevelNPC* npc = Level->NPCs[size_t(n)].get();
    std::erase_if(FollowingNPCs, [npc](TServerPlayer* f) { return dynamic_cast<TLevelNPC*>(f) == npc; });
    PutNPCIntoLevel(CarryNPC(*this, RemoveNPCFromLevel(npc)));
    return true;
}

void TPlayer::Throw() {
    if (Level) {
        auto carry = std::make_unique<TAdventureCarry>();
        carry->X = X + 0.5;
        carry->Y = Y - 1.375;
        carry->GroundY = Y + 1;
        carry->Sprite = GetCarrySprite();
        carry->NPC = TakeCarriedNPC(*this);
        carry->Bomb = std::move(CarriedBomb);
        carry->Ticks = 9;
        carry->Direction = GetDir();
        carry->Thrower = PlayerId;
        carry->ThrownByMe = true;
        if (Level->Carried.size() < static_cast<size_t>(MaxLevelObjects)) {
            Level->Carried.push_back(std::move(carry));
            if (TAdventureClient* c = OnlineClient()) c->SendThrowCarried();
        } else if (carry->NPC) {
            PutNPCIntoLevel(std::move(carry->NPC));
        }
    }
    // Without a level what is carried is let go of; an NPC goes nowhere, so it is freed.
    CarriedBomb.reset();
    (void)StopCarrying(*this);
}
