// The local player's horse: mounting the one in front, stepping off (with it or without), eating a bush
// or a bomb in front, and the ticks of eating and of breathing fire.
#include <algorithm>

#include "UAdventureClient.h"
#include "UAdventureLevel.h"
#include "UArrays.h"
#include "UGameFiles.h"
#include "UGameRandom.h"
#include "UHelpers.h"
#include "UPlayer.h"
#include "UPlayerActionTables.h"

using namespace PlayerActions;

namespace {

// Where a horse's fire starts, added to (x + 0.5, y + 1).
constexpr TByDirection FireOffsets = {{{0.0, -2.5}, {-2.5, -0.8}, {0.0, 1.2}, {2.5, -0.8}}};

}  // namespace

void TPlayer::MountHorseInFront() {
    if (!Level || IsCarrying() || Riding()) return;
    // Mounting is possible only from standing, pushing or swimming; every other status must end
    // first.
    if (FStatus != StatusIdle && FStatus != StatusPushing && FStatus != StatusSwimming) return;
    const TOffset& probe = MountProbe[size_t(FloorMod(GetDir(), 4))];
    const int index = Level->FindHorseAt(X + probe.X, Y + probe.Y);
    if (index < 0) return;
    // Ownership passes to the player, and the emptied slot is erased at once so that the level
    // list holds no null horse.
    Horse = std::move(Level->Horses[size_t(index)]);
    Level->Horses.erase(Level->Horses.begin() + index);
    if (TAdventureClient* c = OnlineClient()) c->SendHorseDel(Horse->X, Horse->Y);
    RideRamp = 0;
    SetAni("ride", "");
    // The rider takes over the horse's place and direction, not the reverse.
    X = Horse->X;
    Y = Horse->Y;
    SetDir(Horse->Direction);
}

// With free false the horse stays in the level where the player is; with free true it is given up.
// A dir outside 0 to 3 leaves the player in place, which Hurt uses with -1.
void TPlayer::DismountHorse(int dir, bool free) {
    if (Horse && !free && Level) {
        Horse->X = X;
        Horse->Y = Y;
        Horse->Direction = GetDir();
        Horse->InWater = IsWaterAt(X + 1.5, Y + 2);
        const TAdventureHorse& horse = *Horse;
        // Sent before the horse is moved into the level list, while Horse still owns it.
        if (TAdventureClient* c = OnlineClient())
            c->SendHorseAdd(horse.X, horse.Y, horse.Direction, horse.Bushes, BareFileName(horse.ImageName));
        AddLevelObject(Level->Horses, std::move(Horse));
    }
    Horse.reset();
    if (dir >= 0 && dir <= 3) {
        SetDir(dir);
        // The step aside comes after the horse's position was stored, so only the player moves.
        X += DismountOffsets[size_t(dir)].X;
        Y += DismountOffsets[size_t(dir)].Y;
    }
    RideRamp = -1;
    SetAni("idle", "");
}

bool TPlayer::HorseEatInFront() {
    // A horse that still has fire charges eats nothing, which lets HorseEatTick tell a bomb from a
    // bush by the charges alone.
    if (!Level || !Horse || Horse->FireCharges > 0) return false;
    const TOffset& front = FrontOffsets[size_t(FloorMod(GetDir(), 4))];
    const int tx = FloorCoord(X + front.X), ty = FloorCoord(Y + front.Y);
    if (!OnBoard(tx, ty)) return false;
    int i = 0, j = 0;
    if (FindTileInBlock(LiftableTiles, 0, Level->Board.GetTile(tx + ty * BoardSize), i, j)) {
        // i and j are the place of the hit tile within its block, so the result is the block's
        // corner: tx = 20 with i = 1 gives 19.
        Horse->EatX = tx - i;
        Horse->EatY = ty - j;
        SetAni("rideeat", "");
        // Shifts the player until the probed point lies exactly one tile in from that corner on
        // both axes.
        X = Horse->EatX + 1 - front.X;
        Y = Horse->EatY + 1 - front.Y;
        SetStatus(StatusHorseEating);
        StatusCounter = 15;
        return true;
    }
    auto& bombs = Level->Bombs;
    for (auto it = bombs.begin(); it != bombs.end(); ++it) {
        const TAdventureBomb& b = **it;
        // A lying bomb is reached over 4 by 4 tiles: with b.X = 10, tx may be 9 to 12.
        if (!b.Lying || !(b.X - 1 <= tx && tx < b.X + 3 && b.Y - 1 <= ty && ty < b.Y + 3)) continue;
        Horse->FireCharges = 3;
        Horse->FirePower = b.Power;
        if (TAdventureClient* c = OnlineClient()) c->SendBombDel(b.X, b.Y);
        // Erased only after power and position were read, as b refers into this entry; the return
        // below leaves the spent iterator unused.
        bombs.erase(it);
        SetAni("rideeat", "");
        SetStatus(StatusHorseEating);
        StatusCounter = 15;
        return true;
    }
    return false;
}

void TPlayer::HorseEatTick() {
    if (StatusCounter >= 0) --StatusCounter;
    const bool charged = Horse && Horse->FireCharges > 0;
    if (StatusCounter >= 0) {
        // For a bush, leaps appear at random spots within one tile on each of 15 ticks, while the
        // counter runs from 14 to 0.
        if (Horse && !charged) AddLeap(1, Horse->EatX - 0.5 + GameRandom().Real(), Horse->EatY - 1 + GameRandom().Real());
        return;
    }
    if (Horse && !charged) {
        // The bush is counted, up to 6, and removed from the board only when eating ends. A bomb
        // skips both, having been taken at the start.
        if (Horse->Bushes < 6) ++Horse->Bushes;
        ModifyBoard(Horse->EatX, Horse->EatY, true, LiftReplaceTiles ? LiftReplaceTiles->GetItem(0) : nullptr);
    }
    SetStatus(StatusIdle);
}

void TPlayer::HorseFireTick() {
    const int power = Horse ? Horse->FirePower : 1;
    // Power 1 gives 3 ticks of fire and power 2 or more gives 6, each followed by 10 ticks without
    // new fire: 13 or 16 in all when counted from 0.
    const int n = 3 * std::min(power, 2);
    if (StatusCounter < n + 10) {
        const int c = ++StatusCounter;
        if (c <= n && Horse) {
            const int d = FloorMod(GetDir(), 4);
            if (TAdventureClient* client = OnlineClient()) client->SendFireEffect(c, power);
            AddExplosionLine(d, c, X + 0.5 + FireOffsets[size_t(d)].X, Y + 1 + FireOffsets[size_t(d)].Y, power, PlayerId);
        }
    }
    // Tested after the count, so the tick that reaches the end also returns the player to idle.
    if (StatusCounter >= n + 10) {
        StatusCounter = 0;
        SetStatus(StatusIdle);
    }
}

int TPlayer::HorseBushes() const { return Horse ? Horse->Bushes : 0; }
bool TPlayer::HorseSwims() const { return Horse && Horse->InWater; }
