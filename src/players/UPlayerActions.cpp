// What the local player does besides walking: the item, attack and action keys and what they start
// (sword and spin, lifting and throwing, grabbing, pushing and pulling, hiding, laying items, firing
// weapons, riding, eating and breathing fire), what a step into something does (chests, horses,
// balls), the per-tick work of the fighting and riding statuses, and the emoticon.
#include <algorithm>
#include <array>
#include <cmath>

#include "UAdventureClient.h"
#include "UAdventureLevel.h"
#include "UCarriedNPCs.h"
#include "UArrays.h"
#include "UComputer.h"
#include "UGameFiles.h"
#include "UGameInput.h"
#include "UGameRandom.h"
#include "UGlobals.h"
#include "UHelpers.h"
#include "UNPCScripts.h"
#include "UPlayer.h"
#include "UPlayerRender.h"
#include "UText.h"

namespace {

struct TOffset {
    double X, Y;
};
using TByDirection = std::array<TOffset, 4>;
constexpr TByDirection FrontOffsets = {{{1.5, 0.0}, {-0.5, 2.0}, {1.5, 4.0}, {3.5, 2.0}}};
constexpr TByDirection PushProbe = {{{1.5, 0.5}, {0.0, 2.0}, {1.5, 3.5}, {3.0, 2.0}}};
constexpr TByDirection MountProbe = PushProbe;
constexpr TByDirection GrabOffsets = {{{1.5, 0.9}, {0.0, 2.0}, {1.5, 3.1}, {3.0, 2.0}}};
constexpr std::array<std::array<int, 2>, 4> PushDirs = {{{0, -1}, {-1, 0}, {0, 1}, {1, 0}}};
// Two cells that must be free, from the stone's top-left tile (from the grabbed tile for NPCs).
constexpr std::array<std::array<std::array<int, 2>, 2>, 4> PushCheck = {
    {{{{0, -1}, {1, -1}}}, {{{-1, 0}, {-1, 1}}}, {{{0, 2}, {1, 2}}}, {{{2, 0}, {2, 1}}}}};
constexpr std::array<std::array<std::array<int, 2>, 2>, 4> PullCheck = {
    {{{{0, 4}, {1, 4}}}, {{{4, 0}, {4, 1}}}, {{{0, -3}, {1, -3}}}, {{{-3, 0}, {-3, 1}}}}};
constexpr std::array<std::array<std::array<int, 2>, 2>, 4> PullNPCCheck = {
    {{{{0, 3}, {1, 3}}}, {{{3, 0}, {3, 1}}}, {{{0, -3}, {1, -3}}}, {{{-3, 0}, {-3, 1}}}}};
constexpr TByDirection DismountOffsets = {{{0, -2}, {-2, 0}, {0, 2}, {2, 0}}};
constexpr TByDirection FireOffsets = {{{0.0, -2.5}, {-2.5, -0.8}, {0.0, 1.2}, {2.5, -0.8}}};
// Carry sprites of the liftable groups bush, sign, vase, stone and black stone.
constexpr std::array<int, 5> LiftCodes = {261, 267, 265, 263, 239};

bool HeavyCarried(int sprite) { return sprite == 261 || sprite == 263 || sprite == 239; }


bool OnBoard(long long x, long long y) { return x >= 0 && x < BoardSize && y >= 0 && y < BoardSize; }

// The opened-chest flag of a level: "#co#" x "#" y "#" level.
std::string ChestFlag(int x, int y, const std::string& level) {
    return "#co#" + std::to_string(x) + "#" + std::to_string(y) + "#" + level;
}

// The size of an NPC in whole tiles (a character counts as 3 x 3).
void NPCTiles(const TLevelNPC& npc, int& width, int& height) {
    int w = 48, h = 48;
    npc.ImageSize(w, h);
    width = std::max(1, w / 16);
    height = std::max(1, h / 16);
}

}  // namespace

// ---- NPCs ----

std::vector<TLevelNPC*>* RunList = nullptr;

TLevelNPC* TPlayer::PutNPCIntoLevel(std::unique_ptr<TLevelNPC> npc) {
    if (!npc || !Level) return nullptr;
    TLevelNPC* put = npc.get();
    // A scripted NPC reads its level's variables and board through its own level; code compiled
    // against another level's variables compiles again.
    if (auto* character = dynamic_cast<TServerPlayer*>(put)) character->Level = Level;
    put->DropCompiledScript();
    Level->NPCs.push_back(std::move(npc));
    put->ShowPictureAgain();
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

void TPlayer::EventToLevelNPCs(std::string_view event) { NPCScripts().SendEventToNPCs(std::string(event)); }

void TPlayer::ReadSignInFront() {
    // A sign in front is read when its place is blocked (a step up against it).
    if (!Level) return;
    const double x = X + 1.5, y = Y + 0.5;
    const int index = Level->FindSignAt(x, y);
    if (index < 0 || !IsBlocked(x, y)) return;
    ShowReadingText(Level->Signs[size_t(index)]->Text);
}

void TPlayer::ShowReadingText(const std::string& text) {
    ReadingText = NPCScripts().ReplaceCodesForPlayer(text, true);
    ReadingLine = 1;
    FMode = ModeOverlay;
    OverlayMode = 3;
    if (Riding()) RideRamp = 0;
    SetIdleAni();
}

// ---- keys ----

void TPlayer::ActionKey(int key) {
    const bool waterAtFeet = IsWaterAt(X + 1.5, Y + 2);
    TAdventureWeapon* weapon =
        SelectedWeapon >= 0 && SelectedWeapon < static_cast<int>(Weapons.size()) ? Weapons[size_t(SelectedWeapon)].get() : nullptr;
    auto fire = [&](const char* event) {
        int w = 0, h = 0;
        weapon->NPC->ImageSize(w, h);
        weapon->NPC->PlaceAt(X + 1.5 - w / 32.0, Y + 2 - h / 32.0);
        weapon->NPC->AddEvent(event);
    };
    if (key == ActionItem) {
        if (Riding() && !waterAtFeet) {
            if (Horse->FireCharges > 0) {
                --Horse->FireCharges;
                SetStatus(StatusHorseFire);
                StatusCounter = 0;
                SetAni("ridefire", "");
            } else if (!HorseEatInFront() && FWeaponsEnabled && weapon && weapon->NPC) {
                fire("firedonhorse");
            }
            return;
        }
        if (IsCarrying()) {
            // Hiding under what is carried, or coming out (a bush falls apart).
            if (FStatus == StatusHidden) {
                FStatus = StatusIdle;
                if (GetCarrySprite() == 261 && !CarriedNPC()) AddLeap(0, X + 0.5, Y + 1);
            } else if (CarriedNPC() || HeavyCarried(GetCarrySprite())) {
                FStatus = StatusHidden;
            }
            return;
        }
        if (!FWeaponsEnabled) return;
        if (KeyStates[ActionAttack] && !Weapons.empty()) {
            SelectWeapon((std::max(SelectedWeapon, -1) + 1) % static_cast<int>(Weapons.size()));
        } else if (!waterAtFeet && weapon && weapon->NPC) {
            fire("weaponfired");
        }
        return;
    }
    if (key == ActionAttack) {
        if (IsCarrying()) {
            Throw();
            if (FStatus == StatusPushing || FStatus == StatusHidden) FStatus = StatusIdle;
        } else {
            SwingSword();
        }
        return;
    }
    if (key != ActionAction) return;
    if (Riding()) {
        const int d = (GetDir() + 3) % 4;
        const double px = X + 1.5 + DismountOffsets[size_t(d)].X, py = Y + 2 + DismountOffsets[size_t(d)].Y;
        const unsigned char saved = PlayersBlock;
        PlayersBlock = 1;
        const bool blocked = IsBlocked(px, py) || IsBlocked(px - 0.5, py - 0.5) || IsBlocked(px + 0.5, py - 0.5) ||
                             IsBlocked(px - 0.5, py + 0.5) || IsBlocked(px + 0.5, py + 0.5);
        PlayersBlock = saved;
        if (!blocked) DismountHorse(d, false);
        return;
    }
    if (IsCarrying()) {
        if (FStatus == StatusHidden) {
            FStatus = StatusIdle;
        } else {
            Throw();
            if (FStatus == StatusPushing) FStatus = StatusIdle;
        }
        return;
    }
    if (FStatus == StatusGrabbing || FStatus == StatusLifting || FStatus == StatusSwimming) return;
    if (LiftInFront()) {
        SetStatus(StatusLifting);
        SetAni("lift", "");
        StatusCounter = 5;
    } else if (CanGrabInFront()) {
        SetStatus(StatusGrabbing);
        StatusCounter = 1;
        SetAni("grab", "");
    } else if (KeyStates[ActionAttack] && IsFreeInFront()) {
        if (NextItemChoice() >= 0) {
            SetStatus(StatusChoosingItem);
            SetAni("idle", "");
            PlayAtFeet("item2");
        }
    }
}

// ---- sword ----

void TPlayer::SwingSword() {
    if (!FWeaponsEnabled || (FStatus == StatusSwimming && !Riding()) || GetSwordPower() == 0 || FStatus == StatusSpin)
        return;
    StatusCounter = 0;
    if (FStatus == StatusSword && FSpinAttack && !Riding()) SetStatus(StatusSpin);
    else SetStatus(StatusSword);
    SetAni(Riding() ? "ridesword" : FStatus == StatusSpin ? "spin" : "sword", "");
    ResendAnimation();
    CutBushInFront();
}

void TPlayer::CutBushInFront() {
    if (!Level) return;
    const int d = FloorMod(GetSwordDir(), 4);
    const int tx = FloorCoord(X + FrontOffsets[size_t(d)].X), ty = FloorCoord(Y + FrontOffsets[size_t(d)].Y);
    if (!OnBoard(tx, ty)) return;
    const int tile = Level->Board.GetTile(tx + ty * BoardSize);
    int j = 0, k = 0;
    for (int group = 0; group < 2; ++group)
        if (FindTileInBlock(CuttableTiles, group, tile, j, k)) {
            ModifyBoard(tx - j, ty - k, true, CutReplaceTiles ? CutReplaceTiles->GetItem(group) : nullptr);
            AddLeap(group, tx - j, ty - k);
            return;
        }
}

void TPlayer::SwordHitNPCAt(double x, double y) {
    if (!Level) return;
    const TOffset points[4][2] = {{{x - 0.5, y - 2.5}, {x + 0.5, y - 2.5}},
                                  {{x - 2.5, y - 0.5}, {x - 2.5, y + 0.5}},
                                  {{x - 0.5, y + 2.5}, {x + 0.5, y + 2.5}},
                                  {{x + 2.5, y - 0.5}, {x + 2.5, y + 0.5}}};
    for (const TOffset& p : points[FloorMod(GetSwordDir(), 4)])
        if (int n = Level->FindNPCAt(false, p.X, p.Y); n >= 0) {
            Level->NPCs[size_t(n)]->AddEvent("washit");
            return;
        }
}

// ---- lifting and throwing ----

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

// ---- pushing and pulling ----

namespace {

// Moves the 2 x 2 stone at (sx, sy) one tile in direction (dx, dy): its cells take the ground two
// tiles further on, then the cells one tile on take the stone. False when any of those cells lies off
// the board (the stone would be torn in half).
bool MoveStone(TPlayer& player, TAdventureLevel& level, int sx, int sy, int dx, int dy) {
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i)
            if (!OnBoard(sx + i + 2 * dx, sy + j + 2 * dy) || !OnBoard(sx + i, sy + j)) return false;
    auto tile = [&](int x, int y) { return int(level.Board.GetTile(x + y * BoardSize)); };
    std::vector<std::vector<int>> stone(2, std::vector<int>(2)), ground(2, std::vector<int>(2));
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) {
            stone[size_t(i)][size_t(j)] = tile(sx + i, sy + j);
            ground[size_t(i)][size_t(j)] = tile(sx + i + 2 * dx, sy + j + 2 * dy);
        }
    player.ModifyBoard(sx, sy, false, ground);
    player.ModifyBoard(sx + dx, sy + dy, false, stone);
    player.SendBoardRect(sx - 1, sy - 1, 4, 4);
    return true;
}

// The stone moves only when the two cells it needs (from its top-left tile) are free of objects, with
// the other players counting as obstacles while they are looked at.
bool MoveStoneIfFree(TPlayer& player, TAdventureLevel& level, const std::array<std::array<int, 2>, 2>& cells, int sx,
                     int sy, int dx, int dy) {
    const unsigned char saved = PlayersBlock;
    PlayersBlock = 1;
    bool free = true;
    for (const auto& cell : cells)
        if (player.IsBlockedForObjects(sx + cell[0] + 0.5, sy + cell[1] + 0.5)) free = false;
    PlayersBlock = saved;
    return free && MoveStone(player, level, sx, sy, dx, dy);
}

}  // namespace

bool TPlayer::PushInFront() {
    if (!Level) return false;
    const int d = FloorMod(GetDir(), 4);
    const int dx = PushDirs[size_t(d)][0], dy = PushDirs[size_t(d)][1];
    const double probeX = X + PushProbe[size_t(d)].X, probeY = Y + PushProbe[size_t(d)].Y;
    const int px = FloorCoord(probeX), py = FloorCoord(probeY);
    int s = 0, r = 0;
    if (OnBoard(px, py) && FindTileInBlock(PushPatterns, 0, Level->Board.GetTile(px + py * BoardSize), s, r)) {
        if (!MoveStoneIfFree(*this, *Level, PushCheck[size_t(d)], px - s, py - r, dx, dy)) return false;
        X += dx;
        Y += dy;
        return true;
    }
    const int n = Level->FindNPCAt(true, probeX, probeY);
    if (n < 0) return false;
    TLevelNPC& npc = *Level->NPCs[size_t(n)];
    if (!npc.CanBePushed()) return false;
    const TNPCRecord place = npc.Record();
    int w = 1, h = 1;
    NPCTiles(npc, w, h);
    const int nx = FloorCoord(place.X), ny = FloorCoord(place.Y);
    const unsigned char saved = PlayersBlock;
    PlayersBlock = 1;
    bool free = true;
    const int edgeX = d == 1 ? nx - 1 : d == 3 ? nx + w : 0, edgeY = d == 0 ? ny - 1 : d == 2 ? ny + h : 0;
    for (int k = 0; k < (d == 0 || d == 2 ? w : h) && free; ++k) {
        const double cx = d == 0 || d == 2 ? nx + k : edgeX, cy = d == 0 || d == 2 ? edgeY : ny + k;
        if (IsBlocked(cx + 0.5, cy + 0.5) && Level->FindNPCAt(true, cx + 0.5, cy + 0.5) != n) free = false;
    }
    PlayersBlock = saved;
    if (!free) return false;
    MoveNPC(npc, dx, dy);
    X += dx;
    Y += dy;
    npc.AddEvent("waspushed");
    return true;
}

bool TPlayer::PullInFront() {
    if (!Level) return false;
    const int d = FloorMod(GetDir(), 4);
    // Towards the player: against the facing direction.
    const int dx = -PushDirs[size_t(d)][0], dy = -PushDirs[size_t(d)][1];
    const double probeX = X + GrabOffsets[size_t(d)].X, probeY = Y + GrabOffsets[size_t(d)].Y;
    const int px = FloorCoord(probeX), py = FloorCoord(probeY);
    int s = 0, r = 0;
    const unsigned char saved = PlayersBlock;
    if (OnBoard(px, py) && FindTileInBlock(PushPatterns, 1, Level->Board.GetTile(px + py * BoardSize), s, r)) {
        if (!MoveStoneIfFree(*this, *Level, PullCheck[size_t(d)], px - s, py - r, dx, dy)) return false;
        X += dx;
        Y += dy;
        return true;
    }
    const int n = Level->FindNPCAt(false, probeX, probeY);
    if (n < 0) return false;
    TLevelNPC& npc = *Level->NPCs[size_t(n)];
    if (!npc.CanBePulled()) return false;
    const TNPCRecord place = npc.Record();
    int w = 1, h = 1;
    NPCTiles(npc, w, h);
    const int nx = FloorCoord(place.X), ny = FloorCoord(place.Y);
    PlayersBlock = 1;
    bool free = true;
    for (const auto& cell : PullNPCCheck[size_t(d)])
        if (IsBlocked(px + cell[0] + 0.5, py + cell[1] + 0.5)) free = false;
    const int edgeX = d == 1 ? nx + w : d == 3 ? nx - 1 : 0, edgeY = d == 0 ? ny + h : d == 2 ? ny - 1 : 0;
    for (int k = 0; k < (d == 0 || d == 2 ? w : h) && free; ++k) {
        const double cx = d == 0 || d == 2 ? nx + k : edgeX, cy = d == 0 || d == 2 ? edgeY : ny + k;
        if (IsBlocked(cx + 0.5, cy + 0.5)) free = false;
    }
    PlayersBlock = saved;
    if (!free) return false;
    MoveNPC(npc, dx, dy);
    X += dx;
    Y += dy;
    npc.AddEvent("waspulled");
    return true;
}

void TPlayer::MoveNPC(TLevelNPC& npc, double dx, double dy) {
    const TNPCRecord place = npc.Record();
    npc.PlaceAt(place.X + dx, place.Y + dy);
    auto* character = dynamic_cast<TServerPlayer*>(&npc);
    if (!character || !character->ShownAsCharacter()) return;
    const bool before = IsWaterAt(place.X + 1.5, place.Y + 2), after = IsWaterAt(place.X + dx + 1.5, place.Y + dy + 2);
    if (before == after) return;
    character->SetCarrySprite(-1);
    if (after) {
        AddLeap(5, place.X + dx + 0.5, place.Y + dy + 1);
        if (character->AniName() != "swim") character->SetAni("swim", character->AniParams);
    } else if (character->AniName() == "swim") {
        character->SetAni("idle", character->AniParams);
    }
}

// ---- chests, horses and balls ----

void TPlayer::OpenChestInFront() {
    if (!Level) return;
    const int tx = FloorCoord(X + 1.5), ty = FloorCoord(Y + 0.5);
    if (!OnBoard(tx, ty)) return;
    const std::string levelName = BareFileName(Level->FileName);
    const int tile = Level->Board.GetTile(tx + ty * BoardSize);
    if (ChestTiles && (tile == ChestTiles->GetValue(2) || tile == ChestTiles->GetValue(3))) {
        const int left = tile == ChestTiles->GetValue(2) ? tx : tx - 1, top = ty - 1;
        ModifyBoard(left, top, false, OpenChestTiles);
        if (TAdventureClient* c = OnlineClient()) c->SendOpenChest(left, top);
        else SetFlag(ChestFlag(left, top, levelName));
        PlayAtFeet("chest");
        return;
    }
    const int index = Level->FindChestAt(X + 1.5, Y + 0.5);
    if (index < 0) return;
    TEditorChest& chest = *Level->Chests[size_t(index)];
    if (chest.Opened) return;
    PlayAtFeet("chest");
    const int item = chest.Item;
    LayItem(item, 24, false, chest.X, chest.Y - 1);
    chest.Opened = true;
    const int cx = FloorCoord(chest.X), cy = FloorCoord(chest.Y);
    const int sign = chest.SignIndex;
    if (TAdventureClient* c = OnlineClient()) {
        c->SendOpenChest(cx, cy);
    } else {
        GiveItem(item);
        SetFlag(ChestFlag(cx, cy, levelName));
    }
    if (Level && sign >= 0 && sign < static_cast<int>(Level->Signs.size())) ShowReadingText(Level->Signs[size_t(sign)]->Text);
}

void TPlayer::MountHorseInFront() {
    if (!Level || IsCarrying() || Riding()) return;
    if (FStatus != StatusIdle && FStatus != StatusPushing && FStatus != StatusSwimming) return;
    const TOffset& probe = MountProbe[size_t(FloorMod(GetDir(), 4))];
    const int index = Level->FindHorseAt(X + probe.X, Y + probe.Y);
    if (index < 0) return;
    Horse = std::move(Level->Horses[size_t(index)]);
    Level->Horses.erase(Level->Horses.begin() + index);
    if (TAdventureClient* c = OnlineClient()) c->SendHorseDel(Horse->X, Horse->Y);
    RideRamp = 0;
    SetAni("ride", "");
    X = Horse->X;
    Y = Horse->Y;
    SetDir(Horse->Direction);
}

void TPlayer::DismountHorse(int dir, bool free) {
    if (Horse && !free && Level) {
        Horse->X = X;
        Horse->Y = Y;
        Horse->Direction = GetDir();
        Horse->InWater = IsWaterAt(X + 1.5, Y + 2);
        const TAdventureHorse& horse = *Horse;
        if (TAdventureClient* c = OnlineClient())
            c->SendHorseAdd(horse.X, horse.Y, horse.Direction, horse.Bushes, BareFileName(horse.ImageName));
        AddLevelObject(Level->Horses, std::move(Horse));
    }
    Horse.reset();
    if (dir >= 0 && dir <= 3) {
        SetDir(dir);
        X += DismountOffsets[size_t(dir)].X;
        Y += DismountOffsets[size_t(dir)].Y;
    }
    RideRamp = -1;
    SetAni("idle", "");
}

bool TPlayer::HorseEatInFront() {
    if (!Level || !Horse || Horse->FireCharges > 0) return false;
    const TOffset& front = FrontOffsets[size_t(FloorMod(GetDir(), 4))];
    const int tx = FloorCoord(X + front.X), ty = FloorCoord(Y + front.Y);
    if (!OnBoard(tx, ty)) return false;
    int i = 0, j = 0;
    if (FindTileInBlock(LiftableTiles, 0, Level->Board.GetTile(tx + ty * BoardSize), i, j)) {
        Horse->EatX = tx - i;
        Horse->EatY = ty - j;
        SetAni("rideeat", "");
        X = Horse->EatX + 1 - front.X;
        Y = Horse->EatY + 1 - front.Y;
        SetStatus(StatusHorseEating);
        StatusCounter = 15;
        return true;
    }
    auto& bombs = Level->Bombs;
    for (auto it = bombs.begin(); it != bombs.end(); ++it) {
        const TAdventureBomb& b = **it;
        if (!b.Lying || !(b.X - 1 <= tx && tx < b.X + 3 && b.Y - 1 <= ty && ty < b.Y + 3)) continue;
        Horse->FireCharges = 3;
        Horse->FirePower = b.Power;
        if (TAdventureClient* c = OnlineClient()) c->SendBombDel(b.X, b.Y);
        bombs.erase(it);
        SetAni("rideeat", "");
        SetStatus(StatusHorseEating);
        StatusCounter = 15;
        return true;
    }
    return false;
}

void TPlayer::KickBall() {
    if (!Level || Riding()) return;
    const int index = Level->FindBallAt(GetDir(), X + 1.5, Y + 2);
    if (index < 0) return;
    TAdventureBall& ball = *Level->Balls[size_t(index)];
    ball.DX = ball.X - (X + 0.5);
    ball.DY = ball.Y - (Y + 1);
    ball.Speed = 3;
    ball.Step = 0;
    SetStatus(StatusKicking);
    StatusCounter = 10;
    SetAni("kick", "");
}

// ---- status work of fighting and riding ----

void TPlayer::FightStatusTick() {
    switch (FStatus) {
        case StatusHurt: KnockbackTick(); break;
        case StatusSword:
        case StatusSpin: {
            if (StatusCounter > (FStatus == StatusSword ? 4 : 12)) {
                SetStatus(StatusIdle);
                break;
            }
            if (FStatus == StatusSpin) CutBushInFront();
            if (Level && StatusCounter >= 1 && StatusCounter <= 3) {
                const TSwordBlow blow{X, Y, GetSwordDir(), GetSwordPower(), false};
                for (size_t i = 0; i < Level->Baddies.size(); ++i) Level->Baddies[i]->CheckSwordHit(*this, blow);
            }
            if (StatusCounter == 1) SwordHitNPCAt(X + 1.5, Y + 2);
            ++StatusCounter;
            break;
        }
        case StatusHorseEating: {
            if (StatusCounter >= 0) --StatusCounter;
            const bool charged = Horse && Horse->FireCharges > 0;
            if (StatusCounter >= 0) {
                if (Horse && !charged)
                    AddLeap(1, Horse->EatX - 0.5 + GameRandom().Real(), Horse->EatY - 1 + GameRandom().Real());
                break;
            }
            if (Horse && !charged) {
                if (Horse->Bushes < 6) ++Horse->Bushes;
                ModifyBoard(Horse->EatX, Horse->EatY, true, LiftReplaceTiles ? LiftReplaceTiles->GetItem(0) : nullptr);
            }
            SetStatus(StatusIdle);
            break;
        }
        case StatusHorseFire: {
            const int power = Horse ? Horse->FirePower : 1;
            const int n = 3 * std::min(power, 2);
            if (StatusCounter < n + 10) {
                const int c = ++StatusCounter;
                if (c <= n && Horse) {
                    const int d = FloorMod(GetDir(), 4);
                    if (TAdventureClient* client = OnlineClient()) client->SendFireEffect(c, power);
                    AddExplosionLine(d, c, X + 0.5 + FireOffsets[size_t(d)].X, Y + 1 + FireOffsets[size_t(d)].Y, power, PlayerId);
                }
            }
            if (StatusCounter >= n + 10) {
                StatusCounter = 0;
                SetStatus(StatusIdle);
            }
            break;
        }
        default: break;
    }
}

// ---- the weapon menu and the horse ----

void TPlayer::NavigateWeaponMenu(int action) {
    ::NavigateWeaponMenu(*this, action, Renderer->Field.ViewWidth, TFontCaptionMeasure());
}

bool TPlayer::ClickWeaponMenu(int x, int y) {
    return ::ClickWeaponMenu(*this, x, y, Renderer->Field.ViewWidth, Renderer->Field.ViewHeight, TFontCaptionMeasure());
}

int TPlayer::HorseBushes() const { return Horse ? Horse->Bushes : 0; }
bool TPlayer::HorseSwims() const { return Horse && Horse->InWater; }

// ---- emoticon ----

void TPlayer::ShowEmoticon(char c) {
    EmoticonImage.reset();
    EmoticonTimer = 0;
    const std::string prefix = "emoticon_" + LowerCase(std::string(1, c));
    std::string best;
    for (const auto& [bare, path] : FileIndexEntries()) {
        if (!StartsWith(bare, prefix)) continue;
        const size_t dot = bare.rfind('.');
        const std::string ext = dot == std::string::npos ? "" : bare.substr(dot);
        if (ext != ".png" && ext != ".mng" && ext != ".gif") continue;
        if (best.empty() || bare < best) best = bare;
    }
    if (best.empty()) return;
    // A shown image like a script's: other players see it through the shown-image groups.
    EmoticonImage = std::make_unique<TDisplayedNPCImg>();
    EmoticonImage->Index = 1;
    EmoticonImage->SetImage(best);
    EmoticonImage->X = X + 2;
    EmoticonImage->Y = Riding() ? Y - 6.7 : Y - 5;
    EmoticonTimer = 50;
}

