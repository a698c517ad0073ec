// The local player pushing and pulling: a 2 x 2 stone of the board moves one tile with the ground under
// it, or an NPC that lets itself be moved does; the player moves along. Also what an NPC's feet find
// when the player moves it (water).
#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "UAdventureLevel.h"
#include "UArrays.h"
#include "UHelpers.h"
#include "UPlayer.h"
#include "UPlayerActionTables.h"

using namespace PlayerActions;

namespace {

// Two cells that must be free, from the stone's top-left tile (from the grabbed tile for NPCs).
using TCellPair = std::array<std::array<int, 2>, 2>;
constexpr std::array<TCellPair, 4> PushCheck = {
    {{{{0, -1}, {1, -1}}}, {{{-1, 0}, {-1, 1}}}, {{{0, 2}, {1, 2}}}, {{{2, 0}, {2, 1}}}}};
constexpr std::array<TCellPair, 4> PullCheck = {
    {{{{0, 4}, {1, 4}}}, {{{4, 0}, {4, 1}}}, {{{0, -3}, {1, -3}}}, {{{-3, 0}, {-3, 1}}}}};
constexpr std::array<TCellPair, 4> PullNPCCheck = {
    {{{{0, 3}, {1, 3}}}, {{{3, 0}, {3, 1}}}, {{{0, -3}, {1, -3}}}, {{{-3, 0}, {-3, 1}}}}};

// Other players count as obstacles while a move is checked.
class TPlayersBlocking {
public:
    TPlayersBlocking() : FSaved(PlayersBlock) { PlayersBlock = 1; }
    ~TPlayersBlocking() { PlayersBlock = FSaved; }
    TPlayersBlocking(const TPlayersBlocking&) = delete;
    TPlayersBlocking& operator=(const TPlayersBlocking&) = delete;

private:
    unsigned char FSaved;
};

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

// The stone moves only when the two cells it needs (from its top-left tile) are free of objects.
bool MoveStoneIfFree(TPlayer& player, TAdventureLevel& level, const TCellPair& cells, int sx, int sy, int dx, int dy) {
    bool free = true;
    {
        const TPlayersBlocking blocking;
        for (const auto& cell : cells)
            if (player.IsBlockedForObjects(sx + cell[0] + 0.5, sy + cell[1] + 0.5)) free = false;
    }
    return free && MoveStone(player, level, sx, sy, dx, dy);
}

// The player moves a stone of PushPatterns group `group` (0 pushed, 1 pulled) whose tile it probes at
// (px, py): the stone moves by (dx, dy) when its cells are free, and the player with it. Empty when no
// such stone lies there.
std::optional<bool> MoveStoneAt(TPlayer& player, int group, const TCellPair& cells, int px, int py, int dx, int dy) {
    TAdventureLevel& level = *player.Level;
    int s = 0, r = 0;
    if (!OnBoard(px, py) || !FindTileInBlock(PushPatterns, group, level.Board.GetTile(px + py * BoardSize), s, r))
        return std::nullopt;
    if (!MoveStoneIfFree(player, level, cells, px - s, py - r, dx, dy)) return false;
    player.X += dx;
    player.Y += dy;
    return true;
}

// Whether every whole tile along one side of an NPC is free: side 0 is the row above it, 1 the column
// left of it, 2 the row below it, 3 the column right of it, as long as the NPC is wide or high in
// whole tiles (pixels / 16; a character counts as 3 x 3). `blocked` is asked of each tile's middle.
template <class TBlocked>
bool EdgeIsFree(const TLevelNPC& npc, int side, TBlocked blocked) {
    int w = 48, h = 48;
    npc.ImageSize(w, h);
    w = std::max(1, w / 16);
    h = std::max(1, h / 16);
    const TNPCRecord place = npc.Record();
    const int nx = FloorCoord(place.X), ny = FloorCoord(place.Y);
    const bool row = side == 0 || side == 2;
    const int edgeX = side == 1 ? nx - 1 : nx + w, edgeY = side == 0 ? ny - 1 : ny + h;
    for (int k = 0; k < (row ? w : h); ++k)
        if (blocked(row ? nx + k + 0.5 : edgeX + 0.5, row ? edgeY + 0.5 : ny + k + 0.5)) return false;
    return true;
}

// The NPC moves one tile by (dx, dy), the player with it, and the NPC hears how.
bool MoveWithPlayer(TPlayer& player, TLevelNPC& npc, int dx, int dy, const char* event) {
    player.MoveNPC(npc, dx, dy);
    player.X += dx;
    player.Y += dy;
    npc.AddEvent(event);
    return true;
}

}  // namespace

bool TPlayer::PushInFront() {
    if (!Level) return false;
    const int d = FloorMod(GetDir(), 4);
    const int dx = PushDirs[size_t(d)][0], dy = PushDirs[size_t(d)][1];
    const double probeX = X + PushProbe[size_t(d)].X, probeY = Y + PushProbe[size_t(d)].Y;
    const int px = FloorCoord(probeX), py = FloorCoord(probeY);
    if (auto moved = MoveStoneAt(*this, 0, PushCheck[size_t(d)], px, py, dx, dy)) return *moved;
    const int n = Level->FindNPCAt(true, probeX, probeY);
    if (n < 0) return false;
    TLevelNPC& npc = *Level->NPCs[size_t(n)];
    if (!npc.CanBePushed()) return false;
    // The leading edge; the NPC itself does not block its own way.
    bool free = false;
    {
        const TPlayersBlocking blocking;
        free = EdgeIsFree(npc, d, [&](double x, double y) { return IsBlocked(x, y) && Level->FindNPCAt(true, x, y) != n; });
    }
    return free && MoveWithPlayer(*this, npc, dx, dy, "waspushed");
}

bool TPlayer::PullInFront() {
    if (!Level) return false;
    const int d = FloorMod(GetDir(), 4);
    // Towards the player: against the facing direction.
    const int dx = -PushDirs[size_t(d)][0], dy = -PushDirs[size_t(d)][1];
    const double probeX = X + GrabOffsets[size_t(d)].X, probeY = Y + GrabOffsets[size_t(d)].Y;
    const int px = FloorCoord(probeX), py = FloorCoord(probeY);
    if (auto moved = MoveStoneAt(*this, 1, PullCheck[size_t(d)], px, py, dx, dy)) return *moved;
    const int n = Level->FindNPCAt(false, probeX, probeY);
    if (n < 0) return false;
    TLevelNPC& npc = *Level->NPCs[size_t(n)];
    if (!npc.CanBePulled()) return false;
    // The two cells behind the grabbed tile and the trailing edge (the side facing the player).
    bool free = true;
    {
        const TPlayersBlocking blocking;
        for (const auto& cell : PullNPCCheck[size_t(d)])
            if (IsBlocked(px + cell[0] + 0.5, py + cell[1] + 0.5)) free = false;
        free = free && EdgeIsFree(npc, (d + 2) % 4, [this](double x, double y) { return IsBlocked(x, y); });
    }
    return free && MoveWithPlayer(*this, npc, dx, dy, "waspulled");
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
