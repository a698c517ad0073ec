#include "UOnlinePlayers.h"

#include "UAdventureClient.h"
#include "UAdventureLevel.h"
#include "UCarriedNPCs.h"
#include "UGameFiles.h"
#include "UGameWindows.h"
#include "UGlobals.h"
#include "UPlayer.h"

#include <algorithm>
#include <unordered_set>

std::vector<std::unique_ptr<TServerPlayer>> OtherPlayers;
std::vector<TServerPlayer*> LevelPlayers;
TServerNPCList ServerNPCs;
std::vector<std::unique_ptr<TLevelNPC>> DetachedNPCs;

namespace {

template <class T>
void EraseValue(std::vector<T>& list, const T& value) {
    list.erase(std::remove(list.begin(), list.end(), value), list.end());
}
void EraseValue(TServerNPCList& list, const TServerPlayer* value) { list.Remove(value); }

bool IsLoaded(const TAdventureLevel* level) {
    return level && std::any_of(OnlineLevels.begin(), OnlineLevels.end(),
                                [level](const std::shared_ptr<TAdventureLevel>& l) { return l.get() == level; });
}

}  // namespace

TServerPlayer* NPCPlayer(TLevelNPC* npc) { return dynamic_cast<TServerPlayer*>(npc); }
TLevelNPC* PlayerNPC(TServerPlayer* player) { return dynamic_cast<TLevelNPC*>(player); }

TServerPlayer* FindOtherPlayer(int playerId) {
    for (const auto& p : OtherPlayers)
        if (p && p->PlayerId == playerId) return p.get();
    return nullptr;
}

TServerPlayer* FindServerNPC(int npcId) { return ServerNPCs.Find(npcId); }

void TServerNPCList::push_back(TServerPlayer* npc) {
    if (!npc || !FSlots.try_emplace(npc->PlayerId, FItems.size()).second) return;
    FItems.push_back(npc);
    FIds.push_back(npc->PlayerId);
}

void TServerNPCList::Remove(const TServerPlayer* npc) {
    if (!npc) return;
    auto found = FSlots.find(npc->PlayerId);
    if (found == FSlots.end() || FItems[found->second] != npc) return;
    const size_t slot = found->second;
    FSlots.erase(found);
    if (slot + 1 != FItems.size()) {
        FItems[slot] = FItems.back();
        FIds[slot] = FIds.back();
        FSlots[FIds[slot]] = slot;
    }
    FItems.pop_back();
    FIds.pop_back();
}

TServerPlayer* TServerNPCList::Find(int npcId) const {
    auto found = FSlots.find(npcId);
    return found == FSlots.end() ? nullptr : FItems[found->second];
}

bool TServerNPCList::Contains(const TServerPlayer* npc) const { return npc && Find(npc->PlayerId) == npc; }

void TServerNPCList::clear() {
    FItems.clear();
    FIds.clear();
    FSlots.clear();
}

std::unique_ptr<TLevelNPC> TakeNPC(const TLevelNPC* npc) {
    if (!npc) return nullptr;
    auto takeFrom = [npc](std::vector<std::unique_ptr<TLevelNPC>>& list) -> std::unique_ptr<TLevelNPC> {
        for (auto it = list.begin(); it != list.end(); ++it)
            if (it->get() == npc) {
                std::unique_ptr<TLevelNPC> owned = std::move(*it);
                list.erase(it);
                return owned;
            }
        return nullptr;
    };
    for (const auto& level : OnlineLevels)
        if (level)
            if (auto owned = takeFrom(level->NPCs)) return owned;
    return takeFrom(DetachedNPCs);
}

void PutNPC(std::unique_ptr<TLevelNPC> npc, TAdventureLevel* level) {
    if (!npc) return;
    if (TServerPlayer* p = NPCPlayer(npc.get())) p->Level = level;
    (level ? level->NPCs : DetachedNPCs).push_back(std::move(npc));
}

void ForgetNPC(const TLevelNPC* npc) {
    if (!npc) return;
    TServerPlayer* asPlayer = NPCPlayer(const_cast<TLevelNPC*>(npc));
    EraseValue(ServerNPCs, asPlayer);
    std::unique_ptr<TLevelNPC> carried = TakeFromCarrier(npc);
    if (LocalPlayer) EraseValue(LocalPlayer->FollowingNPCs, asPlayer);
    // A thrown NPC in flight belongs to its throw, which goes with it.
    for (const auto& level : OnlineLevels)
        if (level)
            std::erase_if(level->Carried, [npc](const std::unique_ptr<TAdventureCarry>& c) { return c && c->NPC.get() == npc; });
    std::unique_ptr<TLevelNPC> owned = TakeNPC(npc);
}

// ---- what the property stream does to players ----

void TServerPlayer::CarryServerNPC(int npcId) {
    if (TLevelNPC* held = CarriedNPC()) {
        const TServerPlayer* carried = NPCPlayer(held);
        // Another id: what it carried rests outside every level, where the server may place it again.
        if (!carried || carried->PlayerId != npcId) PutNPC(TakeCarriedNPC(*this), nullptr);
    }
    if (npcId <= 0) return;
    TServerPlayer* found = FindServerNPC(npcId);
    TLevelNPC* npc = found ? PlayerNPC(found) : nullptr;
    if (!npc || CarriedNPC() == npc) return;
    // From the hands of whoever carried it (they carry nothing from now on), or out of its level and
    // the runs there.
    std::unique_ptr<TLevelNPC> owned = TakeFromCarrier(npc);
    if (!owned && LocalPlayer) owned = LocalPlayer->RemoveNPCFromLevel(npc);
    if (!owned) owned = TakeNPC(npc);
    // An NPC nobody holds (in the middle of a throw) cannot be carried as well.
    if (!owned) return;
    PutNPC(CarryNPC(*this, std::move(owned)), nullptr);
}

TAdventureCarry* TServerPlayer::ThrowCarried(TPlayer& target, int distance) {
    TAdventureCarry* thrown = nullptr;
    const int sprite = GetCarrySprite();
    if ((sprite >= 0 || CarriedNPC()) && target.Level) {
        // Per direction (up, left, down, right): the flight's step in x and y, and of its ground line.
        static constexpr double Step[4][3] = {{0, -0.8, -1.0}, {-1.0, 0.2, 0}, {0, 1.2, 1.0}, {1.0, 0.2, 0}};
        const int dir = ((GetDir() % 4) + 4) % 4;
        const double d = distance;
        auto carry = std::make_unique<TAdventureCarry>();
        carry->X = X + 0.5 + d * Step[dir][0];
        carry->Y = Y - 1.375 + d * Step[dir][1];
        carry->GroundY = Y + 1 + d * Step[dir][2];
        carry->Sprite = sprite;
        carry->Direction = dir;
        carry->Ticks = 9 - distance;
        carry->NPC = TakeCarriedNPC(*this);
        carry->ThrowerNPC = PlayerNPC(this);
        if (target.Level->Carried.size() < static_cast<size_t>(MaxLevelObjects)) {
            thrown = AddLevelObject(target.Level->Carried, std::move(carry));
        } else if (carry->NPC) {
            // A full level takes no more flights: the NPC lands at once instead of being lost.
            target.PutNPCIntoLevel(std::move(carry->NPC));
        }
    }
    // Without a level to throw into, a carried NPC rests outside every level.
    PutNPC(StopCarrying(*this), nullptr);
    return thrown;
}

void TServerPlayer::JoinOrLeaveLocalLevel(bool enters) {
    if (!LocalPlayer || !LocalPlayer->Level || !IsOnline() || this == LocalPlayer) return;
    const bool listed = std::find(LevelPlayers.begin(), LevelPlayers.end(), this) != LevelPlayers.end();
    if (!enters) {
        EraseValue(LevelPlayers, this);
        // What it carried leaves with it: no pictures, and a script that compiles again where it runs.
        if (TLevelNPC* held = CarriedNPC()) {
            held->ReleaseImages();
            held->DropCompiledScript();
        }
        return;
    }
    if (listed) return;
    LevelPlayers.push_back(this);
    ChatText.clear();
    TAdventureLevel* level = LocalPlayer->Level;
    LevelName = BareFileName(level->FileName);
    if (Level != level) {
        if (IsLoaded(Level)) EraseValue(Level->Players, this);
        Level = level;
        Level->Players.push_back(this);
    }
    if (level->SparringZone) RatingTimer = 60;
    ShownImages.clear();
    // Its pictures come back, and with them the NPC it carries (in its hands, never in a level), shown
    // with its own picture.
    LoadImagesIfNear();
    LocalPlayer->ResendImages = true;
}

void TServerPlayer::LeaveGame() {
    const bool wasOnLevel = std::find(LevelPlayers.begin(), LevelPlayers.end(), this) != LevelPlayers.end();
    if (std::unique_ptr<TLevelNPC> owned = TakeCarriedNPC(*this)) {
        // What it carried is put down below it on the local player's level, or rests unseen.
        if (wasOnLevel && LocalPlayer && LocalPlayer->Level) {
            const TNPCRecord place = owned->Record();
            owned->PlaceAt(place.X, place.Y + 2);
            LocalPlayer->PutNPCIntoLevel(std::move(owned));
        } else {
            owned->ReleaseImages();
            owned->DropCompiledScript();
            PutNPC(std::move(owned), nullptr);
        }
    }
    if (IsLoaded(Level)) EraseValue(Level->Players, this);
    Level = nullptr;
    ReleaseImages();
    EraseValue(LevelPlayers, this);
    if (!IsNPC()) GameWindows().PlayerListRemove(PlayerId);
    Gone = true;
}

void CheckSwordHit(TServerPlayer& other) {
    TPlayer* me = LocalPlayer;
    if (!me || &other == me) return;
    const int sprite = other.GetClassicSprite();
    if (sprite < 9 || sprite > 13 || other.SwordHidden || other.Hidden) return;
    if (me->WaitingForLevel || me->GetMode() != ModePlay || me->GetStatus() == StatusHurt ||
        me->GetStatus() == StatusSwimming || me->GetHearts() <= 0 || me->GetAP() == 100 || me->GetNoPlayerKilling())
        return;
    if (TagContains(other.Nickname, me->Nickname)) return;
    me->TestSwordHitBy(other);
}

void RemoveOtherPlayer(int playerId) {
    TServerPlayer* gone = FindOtherPlayer(playerId);
    if (!gone) return;
    // Its row and windows let go of it before it is freed.
    if (!gone->IsNPC()) GameWindows().PlayerListRemove(playerId);
    LevelPlayers.erase(std::remove(LevelPlayers.begin(), LevelPlayers.end(), gone), LevelPlayers.end());
    OtherPlayers.erase(std::remove_if(OtherPlayers.begin(), OtherPlayers.end(),
                                      [gone](const std::unique_ptr<TServerPlayer>& p) { return p.get() == gone; }),
                       OtherPlayers.end());
}

void LetGoOfOnlineLevel(TAdventureLevel* level) {
    auto at = std::find_if(OnlineLevels.begin(), OnlineLevels.end(),
                           [level](const std::shared_ptr<TAdventureLevel>& l) { return l.get() == level; });
    if (!level || at == OnlineLevels.end()) return;
    const std::unordered_set<const TServerPlayer*> server(ServerNPCs.begin(), ServerNPCs.end());
    std::vector<std::unique_ptr<TLevelNPC>> npcs = std::move(level->NPCs);
    level->NPCs.clear();
    std::unordered_set<const TLevelNPC*> going;
    for (auto& npc : npcs) {
        if (!npc) continue;
        if (server.count(NPCPlayer(npc.get()))) {
            // Its compiled script may name the level's variables: it compiles again where it comes back.
            npc->DropCompiledScript();
            PutNPC(std::move(npc), nullptr);
        } else {
            going.insert(npc.get());
        }
    }
    // A carried NPC lies in no level: the carriers keep what they hold.
    for (const auto& p : OtherPlayers)
        if (p && p->Level == level) p->Level = nullptr;
    if (LocalPlayer) {
        TPlayer& me = *LocalPlayer;
        std::erase_if(me.FollowingNPCs, [&](TServerPlayer* f) { return going.count(PlayerNPC(f)) > 0; });
        auto unplace = [level](TLevelNPC* npc) {
            if (TServerPlayer* p = NPCPlayer(npc); p && p->Level == level) p->Level = nullptr;
        };
        for (const auto& w : me.Weapons)
            if (w) unplace(w->NPC.get());
        for (const auto& item : me.HUDItems) unplace(item.get());
    }
    // The level's own NPCs go while it is still there (a player's end looks at its level).
    npcs.clear();
    OnlineLevels.erase(at);
}

void ForgetOnlineGame() {
    GameWindows().HidePlayerList();
    for (const auto& p : OtherPlayers)
        if (p) GameWindows().PlayerListRemove(p->PlayerId);
    LevelPlayers.clear();
    ServerNPCs.clear();
    // Nothing of the old game stays in anyone's hands: the local player stops carrying (a bomb, an
    // object or an NPC), and every carried NPC goes with the players and levels.
    if (TPlayer* me = LocalPlayer; me && me->IsCarrying()) {
        me->CarriedBomb.reset();
        (void)StopCarrying(*me);
    }
    ForgetCarriedNPCs();
    OtherPlayers.clear();
    if (LocalPlayer) {
        TPlayer& p = *LocalPlayer;
        // The player lets go of the levels before they are freed.
        if (p.Level) p.Level->FreeMovingObjects();
        p.Level = nullptr;
        p.NeighbourLevels.fill(nullptr);
        p.ReceivingLevel = nullptr;
        PlayerFlags.Clear();
        p.ForgetSentProps();
    }
    DetachedNPCs.clear();
    OnlineLevels.clear();
}
