// Other players: their properties, what they say to all, and what they do in the local player's level
// (from the server or straight from their clients); the local player's warps and weapons.
#include "UServerMessages.h"

#include "UAdventureClient.h"
#include "UAdventureLevel.h"
#include "UGameFiles.h"
#include "UGameWindows.h"
#include "UGlobals.h"
#include "UHelpers.h"
#include "UMessageCommon.h"
#include "UNPC.h"
#include "UNPCRuntime.h"
#include "UOnlinePlayers.h"
#include "UPlayer.h"
#include "UPlayerProps.h"
#include "UWeapons.h"
#include "UWire.h"

#include <algorithm>

TServerPlayer* TServerMessages::GetLevelPlayer(int index) {
    if (index < 0 || index >= static_cast<int>(LevelPlayers.size())) return nullptr;
    return LevelPlayers[static_cast<size_t>(index)];
}

// Searches only the players of the level, so a sender who stands elsewhere gives nullptr. The
// handlers below accept that: a bomb then has no owner, and a throw is ignored.
TServerPlayer* TServerMessages::FindLevelPlayer(int playerId) {
    for (TServerPlayer* p : LevelPlayers)
        if (p && p->PlayerId == playerId) return p;
    return nullptr;
}
void TServerMessages::OtherPlayerProps(std::string_view payload) {
    // Nothing is taken before the local player's own properties have raised the stage to 1. From
    // then on std::max lets the stage rise but never fall back.
    if (LoginStage < 1) return;
    LoginStage = std::max(LoginStage, 4);
    TWireReader r(payload);
    const int playerId = r.ReadInt2();
    if (!r.Ok() || playerId < 1) return;
    const std::string_view props = r.ReadRest();
    if (TServerPlayer* known = FindOtherPlayer(playerId)) {
        known->SetProps(props);
    } else {
        auto made = std::make_unique<TServerPlayer>(playerId);
        made->LastActivity = UnixTimeNow();
        TServerPlayer* p = made.get();
        // In the list before its properties are applied, so a lookup by id during SetProps finds
        // it. The raw pointer stays good when the vector grows, because the player itself does not
        // move.
        OtherPlayers.push_back(std::move(made));
        p->SetProps(props);
        // A player whose very first properties already mark it Gone is not announced to the player
        // list; the clean-up below frees it at once.
        if (!p->Gone) GameWindows().PlayerListAdd(playerId);
    }
    // A player that left is out of every list already; its owner frees it now.
    std::erase_if(OtherPlayers, [](const std::unique_ptr<TServerPlayer>& p) { return !p || p->Gone; });
}

void TServerMessages::ToAll(std::string_view payload) {
    if (NetOptions.NoToAlls || payload.size() < 3) return;
    TWireReader r(payload);
    const int playerId = r.ReadInt2();
    // This is the byte ReadShortText starts with. Below 32 it would come out negative once the
    // offset is taken off.
    if (static_cast<unsigned char>(payload[2]) < 32) return;
    const std::string_view text = r.ReadShortText();
    TServerPlayer* p = FindOtherPlayer(playerId);
    if (!p || p->Ignored) return;
    // Only a direct repeat is dropped: "hi", "hi" is kept once, but "hi", "yo", "hi" is kept as
    // three texts.
    if (!p->ToAllTexts.empty() && p->ToAllTexts.back() == text) return;
    p->ToAllTexts.emplace_back(text);
    while (p->ToAllTexts.size() > MaxToAllTexts) p->ToAllTexts.erase(p->ToAllTexts.begin());
}

// Sets the destination and asks for the level; the level itself changes later, when it arrives.
// Entry and respawn both get the new place.
void TServerMessages::PlayerWarp(TAdventureClient& client, std::string_view payload) {
    TPlayer* me = LocalPlayer;
    TWireReader r(payload);
    const double x = r.ReadCoord(), y = r.ReadCoord();
    const std::string name = ReceivedLevelName(r.ReadRest());
    // Cleared before the payload is checked, so even an unreadable warp ends leadership until the
    // server grants it again with SvIsLeader.
    client.IsLeader = false;
    if (!me || !r.Ok() || name.empty()) return;
    me->WaitingForLevel = 1;
    me->EntryX = x;
    me->EntryY = y;
    me->LevelFile = name;
    me->RespawnLevel = name;
    me->RespawnX = x;
    me->RespawnY = y;
    client.RequestLevel(name, true);
    // Keeps what follows the last "§" or "$": "a$b.nw" gives "b.nw", and a name with neither mark
    // stays whole.
    auto ownName = [](std::string_view level) {
        const size_t cut = level.find_last_of("\xA7$");
        return std::string(cut == std::string_view::npos ? level : level.substr(cut + 1));
    };
    // A warp to the level the player is already in, compared without prefixes, leaves an earlier
    // load failure standing; any other destination clears it.
    if (ownName(name) != ownName(BareFileName(me->LevelName))) me->LoadFailed = 0;
}

void TServerMessages::HandleBombAdd(TServerPlayer* sender, std::string_view payload) {
    // The reader moves on with each call, so the declarations must keep the order of the wire: x,
    // y, bits, fuse. In bits, 8 marks the bomb as the sender's and the low three go to PutBomb: 10
    // gives 2 with the mark set.
    TWireReader r(payload);
    const double x = r.ReadCoord(), y = r.ReadCoord();
    const int bits = r.ReadByte(), fuse = r.ReadByte();
    TPlayer* me = PlayerInLevel();
    if (!me || !r.Ok()) return;
    // A fuse below zero would go off before it was drawn.
    if (TAdventureBomb* bomb = me->PutBomb(bits & 7, std::max(0, fuse), bits & 8, false, x, y))
        bomb->Owner = OwnerId(sender, bits & 8);
}

void TServerMessages::HandleBombDel(std::string_view payload) {
    TWireReader r(payload);
    const double x = r.ReadCoord(), y = r.ReadCoord();
    if (TPlayer* me = PlayerInLevel(); me && r.Ok()) me->RemoveBomb(false, x, y);
}

void TServerMessages::HandleThrowCarried(TServerPlayer* sender) {
    TPlayer* me = PlayerInLevel();
    // The local player's own throw coming back is refused, so it is not carried out a second time.
    if (!me || !sender || sender == me) return;
    if (TAdventureCarry* thrown = sender->ThrowCarried(*me, 0)) thrown->Thrower = sender->PlayerId;
}

void TServerMessages::HandleArrowAdd(TServerPlayer* sender, std::string_view payload) {
    TWireReader r(payload);
    const double x = r.ReadCoord(), y = r.ReadCoord();
    // Bits 0 and 1 are the direction, 4 asks for a removal first and 8 marks the sender as
    // shooter: 14 means direction 2, removal, owned. The last byte travels one higher than the
    // value used.
    const int bits = r.ReadByte(), sprite = r.ReadByte(), value = r.ReadByte() - 1;
    TPlayer* me = PlayerInLevel();
    if (!me || !r.Ok()) return;
    const int dir = bits & 3;
    // Must come before the new shot is made, or it could take that one away. There is no return
    // here: a removal is followed by a fresh shot.
    if (bits & 4) me->RemoveFlying(dir, sprite, x, y);
    // Marked as the player's own while it may not be hurt by others, so that it flies by harmlessly.
    if (TAdventureFlying* shot = me->ShootFlying(sprite, me->GetNoPlayerKilling() ? 1 : 0, false, 1, x, y, dir, value))
        shot->Shooter = OwnerId(sender, bits & 8);
}

void TServerMessages::HandleFireEffect(TServerPlayer* sender, std::string_view payload) {
    TPlayer* me = PlayerInLevel();
    if (!me || !sender || payload.empty()) return;
    // One byte holds two numbers: 19 splits into 19 / 8 = 2 and 19 % 8 = 3.
    const int f = static_cast<unsigned char>(payload[0]) - 32;
    if (f < 0) return;
    // From the sender's mouth: its centre moved out in the direction it faces.
    static constexpr double Offset[4][2] = {{0, -2.5}, {-2.5, -0.8}, {0, 1.2}, {2.5, -0.8}};
    // Kept in 0..3 for the table even when the direction is negative: -1 becomes 3. A sender at
    // (10, 20) facing direction 3 then starts the line at (13, 20.2).
    const int dir = FloorMod(sender->GetDir(), 4);
    me->AddExplosionLine(dir, f / 8, sender->X + 0.5 + Offset[dir][0], sender->Y + 1 + Offset[dir][1], f % 8, NoOwner);
}

void TServerMessages::HandleExplosion(TServerPlayer* sender, std::string_view payload) {
    TWireReader r(payload);
    const int length = r.ReadByte();
    const double x = r.ReadCoord(), y = r.ReadCoord();
    const int bits = r.ReadByte();
    TPlayer* me = PlayerInLevel();
    if (!me || !r.Ok()) return;
    // Bits of 0 count as 1 and of 4 to 7 as 3, so the sound and the cross both work with 1..3.
    const int power = std::min(std::max(bits & 7, 1), 3);
    me->PlaySound(power == 3 ? "thunder" : "bomb", x + 1, y + 1);
    me->AddExplosionCross(length, power, x, y, OwnerId(sender, bits & 8));
}

void TServerMessages::HandleHorseAdd(std::string_view payload) {
    TWireReader r(payload);
    const double x = r.ReadCoord(), y = r.ReadCoord();
    const int bits = r.ReadByte();
    TPlayer* me = PlayerInLevel();
    // A negative value is refused because its remainder, used below as the direction, would be
    // negative too.
    if (!me || !r.Ok() || bits < 0) return;
    // Bushes and direction share the number as bushes * 4 + direction: 13 means 3 bushes and
    // direction 1. From 28 up the count stays at 6.
    const int bushes = bits < 28 ? bits / 4 : 6;
    if (TAdventureHorse* horse = me->AddHorse(ReceivedImageName(r.ReadRest()), bits % 4, false, x, y))
        horse->Bushes = bushes;
}

void TServerMessages::HandleHorseDel(std::string_view payload) {
    TWireReader r(payload);
    const double x = r.ReadCoord(), y = r.ReadCoord();
    // PlayerInLevel has already made sure that Level is set, so it is used directly.
    if (TPlayer* me = PlayerInLevel(); me && r.Ok()) me->Level->RemoveHorsesAt(x, y);
}

void TServerMessages::HandleItemAdd(std::string_view payload) {
    TWireReader r(payload);
    const double x = r.ReadCoord(), y = r.ReadCoord();
    const int item = r.ReadByte();
    TPlayer* me = PlayerInLevel();
    if (!me || !r.Ok() || !IsSentItem(item)) return;
    me->LayItem(item, ReceivedItemLifetime, false, x, y);
    me->PlaySound("item", x + 1, y + 1);
}

void TServerMessages::HandleItemDel(std::string_view payload) {
    TWireReader r(payload);
    const double x = r.ReadCoord(), y = r.ReadCoord();
    TPlayer* me = PlayerInLevel();
    if (!me || !r.Ok()) return;
    me->RemoveLaidItem(false, x, y);
    // Plays whether or not an item lay there, since the result of the removal is not asked for.
    me->PlaySound("extra", x + 1, y + 1);
}

// Decides whether a reported hit counts: the player must be open to harm, the sender not tied to
// it by a nickname tag, and the source, an NPC or the sender, near enough. Only then is the push
// and damage applied.
void TServerMessages::HandleHurt(TServerPlayer* sender, std::string_view payload) {
    TPlayer* me = PlayerInLevel();
    if (!me || !me->CanBeHurt() || payload.size() < 3) return;
    if (sender && TagContains(sender->Nickname, me->Nickname)) return;
    TWireReader r(payload);
    const double dx = r.ReadPush(), dy = r.ReadPush();
    // At most a heart; a power byte below 32 would heal.
    const double damage = std::clamp(r.ReadByte() / 2.0, 0.0, 1.0);
    // The NPC id is optional. Fewer than three bytes left, or an id of 0, means the sender itself
    // struck.
    const int npcId = r.Remaining() >= 3 ? r.ReadInt3() : 0;
    double distX = 0, distY = 0;
    if (npcId > 0) {
        const TLevelNPC* npc = nullptr;
        for (const auto& candidate : me->Level->NPCs)
            if (TServerPlayer* p = NPCPlayer(candidate.get()); p && p->PlayerId == npcId) npc = candidate.get();
        if (!npc) return;
        // From its middle: a picture's, or a character's 48-pixel box (x + 1.5, y + 1.5), so that a hit
        // reaches as far to either side.
        int width = 0, height = 0;
        // A picture without a known size that is not drawn as a character keeps 0 by 0, so its
        // distance is measured from its corner.
        if (!npc->ImageSize(width, height) && npc->DrawnAsCharacter()) width = height = 48;
        const TNPCRecord at = npc->Record();
        // Half the width in tiles of 16 pixels: 48 / 32 = 1.5, so an NPC at x = 10 is measured
        // from 11.5.
        distX = at.X + width / 32.0 - (me->X + 1.5);
        distY = at.Y + height / 32.0 - (me->Y + 2);
    } else {
        if (!sender) return;
        // Corner to corner is enough between two players, as the offsets to their middles cancel
        // out.
        distX = sender->X - me->X;
        distY = sender->Y - me->Y;
    }
    if (distX * distX + distY * distY > MaxHurtDistanceSquared) return;
    me->Hurt(dx, dy, damage);
    // Asked after Hurt, which changes the hearts. The sender cannot be null here: without an NPC
    // id the branch above has already returned.
    if (npcId <= 0 && me->GetHearts() <= 0) me->SendKilledBy(sender->PlayerId);
}
void TServerMessages::WeaponDel(std::string_view name) {
    TPlayer* me = LocalPlayer;
    const int index = me ? FindWeaponIndex(*me, name) : -1;
    if (index < 0) return;
    // The NPC is taken out first, because erasing the entry would free it while the script lists
    // may still refer to it.
    std::unique_ptr<TLevelNPC> npc = std::move(me->Weapons[static_cast<size_t>(index)]->NPC);
    me->Weapons.erase(me->Weapons.begin() + index);
    // Keeps the selection inside the shorter list: with 4 selected and 4 weapons left it becomes
    // 3, and with none left -1.
    me->SelectWeapon(std::min(me->SelectedWeapon, static_cast<int>(me->Weapons.size()) - 1));
    // Out of the script runs first; freed once no script runs.
    if (auto* scripted = dynamic_cast<TEditorNPC*>(npc.get())) ForgetNPC(*me, scripted);
    DisposeNPC(std::move(npc));
}
