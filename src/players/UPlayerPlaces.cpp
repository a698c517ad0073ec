// What lies around the local player: tiles across the neighbouring levels, blocking, reach.
#include "UPlayer.h"

#include <algorithm>
#include <cmath>

#include "UAdventureLevel.h"
#include "UArrays.h"
#include "UGlobals.h"
#include "UHelpers.h"
#include "UOnlinePlayers.h"

namespace {

struct TVec {
    double X, Y;
};

const TVec GrabOffsets[4] = {{1.5, 0.9}, {0.0, 2.0}, {1.5, 3.1}, {3.0, 2.0}};
const TVec LayOffsets[4] = {{1.5, 0.0}, {-0.5, 2.0}, {1.5, 4.0}, {3.5, 2.0}};
const TVec LedgeProbe[4] = {{1.5, 0.5}, {0.0, 2.0}, {1.5, 3.5}, {3.0, 2.0}};
// Landing places are counted from the player's (X + 1.5, Y + 2), while the three tables above
// count from (X, Y). The order is up, left, down, right, as GetDir indexes them.
const TVec LedgeLanding[4] = {{0, -5.0}, {-6.5, 3.0}, {0, 7.0}, {6.5, 3.0}};

}  // namespace

// ---- tiles and places ----

TNeighbourBoards TPlayer::NeighbourBoards() const {
    TNeighbourBoards boards{};
    for (size_t i = 0; i < boards.size(); ++i) boards[i] = NeighbourLevels[i] ? &NeighbourLevels[i]->Board : nullptr;
    return boards;
}

int TPlayer::TileAt(int tx, int ty) const { return NeighbourhoodTile(NeighbourBoards(), tx, ty); }

// Off the own board the answer depends on acrossLevels: without it a place like x = 64.2 is in no
// set, with it the tile comes from the neighbouring board. A missing set contains nothing.
bool TPlayer::TileInSet(const TArray* set, bool acrossLevels, double x, double y) const {
    if (!set) return false;
    int tx = FloorCoord(x), ty = FloorCoord(y);
    if (!acrossLevels) {
        if (!Level || tx < 0 || tx >= 64 || ty < 0 || ty >= 64) return false;
        return SortedArrayContains(set, Level->Board.GetTile(tx + ty * 64));
    }
    return SortedArrayContains(set, TileAt(tx, ty));
}

bool TPlayer::IsWaterAt(double x, double y) const { return TileInSet(WaterTiles, true, x, y); }
bool TPlayer::IsLavaAt(double x, double y) const { return TileInSet(LavaTiles, true, x, y); }
bool TPlayer::IsChairAt(double x, double y) const { return TileInSet(ChairTiles, false, x, y); }
bool TPlayer::IsBedAt(double x, double y) const { return TileInSet(BedTiles, false, x, y); }
bool TPlayer::BlocksObjectsAt(double x, double y) const { return TileInSet(BlockObjectTiles, false, x, y); }

// The result is an index into LevelPlayers, not a PlayerId. A player at (10, 20) covers x 10.5 to
// 12.5 and y 21 to 23, borders included. PlayersBlock at 0 switches the test off, which CanReach
// makes use of.
int TPlayer::OtherPlayerAt(double x, double y) const {
    if (!PlayersBlock || !IsOnline() || FNoPlayerKilling) return -1;
    const std::vector<TServerPlayer*>& players = LevelPlayers;
    for (size_t i = 0; i < players.size(); ++i) {
        const TServerPlayer* p = players[i];
        if (!p || p == this || p->Paused || p->Dead) continue;
        if (p->X + 0.5 <= x && x <= p->X + 2.5 && p->Y + 1 <= y && y <= p->Y + 3) return static_cast<int>(i);
    }
    return -1;
}

bool TPlayer::IsSelfAt(double x, double y) const {
    return X + 0.5 <= x && x <= X + 2.5 && Y + 1 <= y && y <= Y + 3 && FMode != ModeOverlay && AniName() != "sleep";
}

bool TPlayer::IsBlocked(double x, double y) const {
    if (Level) {
        if (Level->FindNPCAt(true, x, y) >= 0 || OtherPlayerAt(x, y) >= 0 || Level->FindBombAt(x, y) >= 0 ||
            Level->FindChestAt(x, y) >= 0)
            return true;
    }
    int tx = FloorCoord(x), ty = FloorCoord(y);
    // Beyond the edge of the world there is no ground at all.
    if (tx < 0 || tx >= 64 || ty < 0 || ty >= 64) {
        // Neighbours lie column by column: tx = -3 and ty = 70 give column 0 and row 2, so slot 2.
        // The range test below keeps a tile two boards away from being taken for one on the
        // adjoining board.
        int column = tx < 0 ? 0 : tx < 64 ? 1 : 2;
        int row = ty < 0 ? 0 : ty < 64 ? 1 : 2;
        if (tx < -64 || tx >= 128 || ty < -64 || ty >= 128 || !NeighbourLevels[column * 3 + row]) return true;
    } else if (!Level) {
        return true;
    }
    int tile = TileAt(tx, ty);
    // Water counts as open here; a caller that needs dry ground has to ask IsWaterAt as well.
    return !SortedArrayContains(WalkableTiles, tile) && !SortedArrayContains(WaterTiles, tile);
}

bool TPlayer::IsFreeWaterAt(double x, double y) const {
    if (!Level) return false;
    return Level->FindNPCAt(true, x, y) < 0 && OtherPlayerAt(x, y) < 0 && IsWaterAt(x, y);
}

bool TPlayer::IsBlockedForObjects(double x, double y) const {
    return IsBlocked(x, y) || IsWaterAt(x, y) || IsChairAt(x, y) || BlocksObjectsAt(x, y);
}

// Fly-over tiles win even over a bomb or chest standing on them. The tile sets are asked for the
// own board alone, so past its edge a shot is blocked even where a neighbouring level exists.
bool TPlayer::IsBlockedForFlying(double x, double y) const {
    if (TileInSet(FlyOverTiles, false, x, y)) return false;
    bool nothingThere = !Level || (Level->FindBombAt(x, y) < 0 && Level->FindChestAt(x, y) < 0);
    if (nothingThere && (TileInSet(WalkableTiles, false, x, y) || TileInSet(WaterTiles, false, x, y))) return false;
    return true;
}

bool TPlayer::CanGrabInFront() const {
    int d = GetDir();
    double px = X + GrabOffsets[d].X, py = Y + GrabOffsets[d].Y;
    if (Level) {
        if (OtherPlayerAt(px, py) >= 0) return false;
        int npc = Level->FindNPCAt(false, px, py);
        // An NPC at this point settles the answer before the tile is looked at: it can be grabbed
        // unless it is a TServerPlayer with Ani set.
        if (npc >= 0) {
            auto* sp = dynamic_cast<const TServerPlayer*>(Level->NPCs[npc].get());
            return !(sp && sp->Ani);
        }
    }
    int tile = TileAt(FloorCoord(px), FloorCoord(py));
    return !SortedArrayContains(WalkableTiles, tile) && !SortedArrayContains(WaterTiles, tile);
}

bool TPlayer::IsFreeInFront() const {
    int d = GetDir();
    double px = X + LayOffsets[d].X, py = Y + LayOffsets[d].Y;
    return !IsBlocked(px, py) && !IsWaterAt(px, py);
}

bool TPlayer::LedgeInFront() const {
    if (!Level || !LedgeTiles) return false;
    int d = GetDir();
    int tx = FloorCoord(X + LedgeProbe[d].X), ty = FloorCoord(Y + LedgeProbe[d].Y);
    if (tx < 0 || tx >= 64 || ty < 0 || ty >= 64) return false;
    const TArray* pair = LedgeTiles->GetItem(d);
    if (!pair) return false;
    int tile = Level->Board.GetTile(tx + ty * 64);
    if (tile != pair->GetValue(0) && tile != pair->GetValue(1)) return false;
    // A player at (20, 30) facing right has tile (23, 32) probed for the ledge and would land at
    // (28, 35).
    double lx = X + 1.5 + LedgeLanding[d].X, ly = Y + 2 + LedgeLanding[d].Y;
    // Other players have to count as obstacles at the landing place whatever the current setting,
    // so PlayersBlock is forced to 1 for the test and put back afterwards. A rider also needs a
    // place without water or chairs.
    unsigned char saved = PlayersBlock;
    PlayersBlock = 1;
    bool blocked = Riding() ? IsBlockedForObjects(lx, ly) : IsBlocked(lx, ly);
    PlayersBlock = saved;
    return !blocked;
}

// A positive who is a PlayerId, a negative one means the local player and 0 nobody. The target
// (tx, ty) must lie in the quarter that dir opens from (fx, fy); an exact diagonal belongs to both
// quarters it borders.
bool TPlayer::CanReach(int dir, int who, double tx, double ty, double fx, double fy) const {
    if (who == 0) return false;
    if (who > 0) {
        if (!IsOnline()) return false;
        const TServerPlayer* found = nullptr;
        for (TServerPlayer* p : LevelPlayers)
            if (p && p->PlayerId == who) found = p;
        if (!found || ((found->StatusBits & 2) && !found->WalkedThisTick)) return false;
    } else if (FStatus == StatusHidden && !WalkedThisTick) {
        return false;
    }
    double ax = std::abs(tx - fx), ay = std::abs(ty - fy);
    switch (dir) {
        case 0: if (!(ty < fy && ax <= ay)) return false; break;
        case 1: if (!(tx < fx && ay <= ax)) return false; break;
        case 2: if (!(ty > fy && ax <= ay)) return false; break;
        case 3: if (!(tx > fx && ay <= ax)) return false; break;
        default: return false;
    }
    double r = std::max(ax, ay);
    if (r == 0) return true;
    if (r > 20) return false;
    unsigned char saved = PlayersBlock;
    // Players are left out of the line test, or a target player could block the line with their
    // own body.
    PlayersBlock = 0;
    bool free = true;
    // The line is walked from the target back, one tile at a time along the longer axis. From (10,
    // 20) to (4, 17) r is 6, so x runs from 10 to 5 and y from 20 to 17.5; (4, 17) itself is not
    // tested.
    for (int k = 0; k < r && free; ++k)
        if (IsBlockedForObjects(tx + (fx - tx) * k / r, ty + (fy - ty) * k / r)) free = false;
    PlayersBlock = saved;
    return free;
}
