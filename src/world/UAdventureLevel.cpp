/*
 * Holds a level in memory: fills it from the text or binary file form, answers what lies at a
 * point, and finds levels already loaded. LoadFromStream picks the reader, prepares the animated
 * tiles and turns the file's records into objects the level owns. The point searches for objects
 * return the first matching index in their list or -1, so an index goes stale once that list
 * changes. For NPCs, a TNPCStepIndex can put a grid in front of the plain walk while it lives.
 */
#include "UAdventureLevel.h"

#include "UArrays.h"
#include "UGameFiles.h"
#include "UHelpers.h"
#include "ULevelFiles.h"
#include "UNPCScripts.h"
#include "USignCodec.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

std::vector<std::shared_ptr<TAdventureLevel>> OnlineLevels;

namespace {

// The board cell of a point, or -1 off the board.
int CellAt(double x, double y) {
    // Written as a negated range test so that a NaN coordinate, which fails each comparison, also
    // gives -1.
    if (!(x >= 0 && x < BoardSize && y >= 0 && y < BoardSize)) return -1;
    return static_cast<int>(std::floor(x)) + static_cast<int>(std::floor(y)) * BoardSize;
}

}  // namespace

bool SameLevelGroup(std::string_view name1, std::string_view name2) {
    auto group = [](std::string_view name) {
        std::string bare = BareFileName(name);
        // "§" is one byte (167) in game text; the group runs up to and including the last sign.
        size_t last = bare.find_last_of("\xA7$");
        return last == std::string::npos ? std::string() : bare.substr(0, last + 1);
    };
    // Names with no sign have the empty group and so match one another; "a$b$c" and "a$b$d" meet
    // in "a$b$".
    return group(name1) == group(name2);
}

int NextAnimatedTile(int tile) {
    for (int k = 0; k < 4; ++k)
        if (AnimatedTileCycle[k] == tile) return AnimatedTileCycle[(k + 1) % 4];
    return tile;
}

namespace {
// The running use number: a higher LastUse means a level created or found more recently.
uint64_t gLevelUses = 0;
}  // namespace

TAdventureLevel::TAdventureLevel(std::string fileName) : FileName(std::move(fileName)), LastUse(++gLevelUses) {
    Board.Fill(NewLevelTile);
}

TAdventureLevel::~TAdventureLevel() { Clear(); }

void TAdventureLevel::LoadImages() {
    for (auto& npc : NPCs) npc->LoadImages();
    for (auto& baddy : Baddies) baddy->LoadImages();
    for (auto& horse : Horses) horse->LoadImages();
}

void TAdventureLevel::ReleaseImages() {
    for (auto& npc : NPCs) npc->ReleaseImages();
    for (auto& baddy : Baddies) baddy->ReleaseImages();
    for (auto& horse : Horses) horse->ReleaseImages();
}

void TAdventureLevel::Clear() {
    // Must come before NPCs.clear(), because it moves carried NPCs back into NPCs.
    FreeMovingObjects();
    Links.clear();
    NPCs.clear();
    Signs.clear();
    AnimatedTiles.clear();
    Variables.clear();
    Baddies.clear();
    DeadBaddies.clear();
    Chests.clear();
    Horses.clear();
    Players.clear();
}

void TAdventureLevel::BuryBaddy(std::unique_ptr<TComputer> baddy) {
    if (!baddy) return;
    if (DeadBaddies.size() >= static_cast<size_t>(MaxLevelObjects)) DeadBaddies.pop_front();
    DeadBaddies.push_back(std::move(baddy));
}

void TAdventureLevel::FreeMovingObjects() {
    // Carried NPCs return to the level's list first; clearing Carried would otherwise destroy them
    // along with the carry.
    for (auto& carry : Carried)
        if (carry->NPC) NPCs.push_back(std::move(carry->NPC));
    Leaps.clear();
    Extras.clear();
    Carried.clear();
    Flying.clear();
    Bombs.clear();
    Explosions.clear();
    Balls.clear();
}

TLevelReadResult TAdventureLevel::LoadNW(std::string_view data) {
    TLevelFileContents c;
    // The reader starts from the present board, so cells it does not write keep their tile.
    c.Board = Board;
    TLevelReadResult result = ReadTextLevel(data, c);
    Board = c.Board;
    for (auto& l : c.Links) Links.push_back(std::make_unique<TEditorLink>(std::move(l)));
    for (auto& s : c.Signs) Signs.push_back(std::make_unique<TEditorSign>(std::move(s)));
    for (auto& ch : c.Chests) Chests.push_back(std::make_unique<TEditorChest>(ch));
    for (auto& n : c.NPCs) NPCs.push_back(NPCScripts().MakeLevelNPC(n, this));
    return result;
}

TLevelReadResult TAdventureLevel::LoadFromStream(std::string_view data, const TObjectHost* host) {
    if (IsTextLevel(data)) {
        TLevelReadResult result = LoadNW(data);
        InitAnimatedTiles();
        return result;
    }
    TLevelFileContents c;
    c.Board = Board;
    // The callback puts the board and its animated tiles in place during the read; the objects are
    // added only after the reader returns.
    ReadBinaryLevel(data, c, true, [&] {
        Board = c.Board;
        InitAnimatedTiles();
    });
    for (auto& l : c.Links) Links.push_back(std::make_unique<TEditorLink>(std::move(l)));
    NextBaddyId = 0;
    for (const auto& b : c.Baddies) {
        // A baddy of an unknown type is left out; the others keep their ids.
        const int id = NextBaddyId++;
        AddLevelObject(Baddies, MakeLevelBaddy(b, id, host, *this));
    }
    for (auto& n : c.NPCs) NPCs.push_back(NPCScripts().MakeLevelNPC(n, this));
    for (auto& ch : c.Chests) Chests.push_back(std::make_unique<TEditorChest>(ch));
    for (auto& s : c.Signs) {
        s.Text = ReplaceCharCodes(s.Text);
        Signs.push_back(std::make_unique<TEditorSign>(std::move(s)));
    }
    return {};
}

// Gives the tiles found staggered phases: the first starts at cycle entry 0, the second at 1, the
// fifth at 0 again. A second run on the same board would find only those standing at entry 0 and
// forget the rest.
void TAdventureLevel::InitAnimatedTiles() {
    AnimatedTiles.clear();
    int k = 0;
    for (int i = 0; i < BoardTiles; ++i)
        if (Board.Tiles[i] == AnimatedTileCycle[0]) {
            Board.Tiles[i] = static_cast<uint16_t>(AnimatedTileCycle[k++ % 4]);
            AnimatedTiles.push_back(i);
        }
}

void TAdventureLevel::AdvanceAnimatedTiles() {
    for (int i : AnimatedTiles) Board.SetTile(i, NextAnimatedTile(Board.GetTile(i)));
}

namespace {
// Whether a search for NPCs at a point may find it: visible, and blocking when only those count.
bool Findable(const TLevelNPC& npc, bool blocking) { return npc.IsVisible() && !(blocking && npc.DontBlock()); }
}  // namespace

namespace {
// FindNPCAt's walk over the NPCs from `first` on.
int WalkNPCsAt(const TAdventureLevel& level, size_t first, bool blocking, double x, double y, const TLevelNPC* except) {
    for (size_t i = first; i < level.NPCs.size(); ++i) {
        const TLevelNPC& npc = *level.NPCs[i];
        if (&npc == except || !Findable(npc, blocking)) continue;
        if (npc.CoversPoint(x, y)) return static_cast<int>(i);
    }
    return -1;
}
}  // namespace

int TAdventureLevel::FindNPCAt(bool blocking, double x, double y, const TLevelNPC* except) const {
    // The index knows neither an exception nor the other blocking mode, so such searches walk the
    // list.
    if (StepIndex && !except && StepIndex->Blocking() == blocking) return StepIndex->Find(x, y);
    return WalkNPCsAt(*this, 0, blocking, x, y, except);
}

// Builds a grid over the board in which a cell lists the entries whose box touches it. Two passes
// fill one flat array: the first counts entries per cell, the second places them, so the entries
// of cell c lie from FCellStart[c] up to, but not including, FCellStart[c + 1].
TNPCPointIndex::TNPCPointIndex(const TAdventureLevel& level, bool blocking)
    : FLevel(level), FBlocking(blocking), FCount(level.NPCs.size()) {
    FEntries.reserve(level.NPCs.size());
    for (size_t i = 0; i < level.NPCs.size(); ++i) {
        const TLevelNPC& npc = *level.NPCs[i];
        if (!Findable(npc, blocking)) continue;
        TEntry e{{}, false, false, 0, 0, 0, 0, &npc, static_cast<int>(i)};
        e.Always = !npc.CoverBox(e.Left, e.Top, e.Right, e.Bottom);
        // An empty box (or one of no place at all) never holds a point.
        if (!e.Always && !(e.Left <= e.Right && e.Top <= e.Bottom)) continue;
        e.HasPicture = npc.CoverPicture(e.Picture);
        FEntries.push_back(e);
    }
    // The cells an entry's box touches (every cell without a box), as a range of cells per axis;
    // a box edge on a cell border counts for both cells.
    struct TSpan {
        int Left, Top, Right, Bottom;
    };
    std::vector<TSpan> spans(FEntries.size());
    FCellStart.assign(GridSide * GridSide + 1, 0);
    for (size_t k = 0; k < FEntries.size(); ++k) {
        const TEntry& e = FEntries[k];
        TSpan& r = spans[k];
        if (e.Always) {
            r = {0, 0, GridSide - 1, GridSide - 1};
        } else {
            // In doubles first: a box far off the board (or infinite) must not overflow an int.
            const auto cell = [](double v) { return std::clamp(std::floor(v / CellTiles), -1.0, double(GridSide)); };
            r = {int(cell(e.Left)), int(cell(e.Top)), int(cell(e.Right)), int(cell(e.Bottom))};
            // The clamp to -1 and GridSide keeps boxes off the board apart from those at its rim:
            // one wholly to the left has Left and Right -1, becomes 0 to -1 here, and enters no
            // cell.
            r.Left = std::max(r.Left, 0);
            r.Top = std::max(r.Top, 0);
            r.Right = std::min(r.Right, GridSide - 1);
            r.Bottom = std::min(r.Bottom, GridSide - 1);
        }
        for (int cy = r.Top; cy <= r.Bottom; ++cy)
            for (int cx = r.Left; cx <= r.Right; ++cx) ++FCellStart[size_t(cx + cy * GridSide) + 1];
    }
    // Counts sit one place further on, so the running sum turns them into starts: counts 2, 0, 3
    // give 0, 2, 2, 5.
    for (size_t c = 1; c < FCellStart.size(); ++c) FCellStart[c] += FCellStart[c - 1];
    FCellEntries.resize(size_t(FCellStart.back()));
    std::vector<int> next(FCellStart.begin(), FCellStart.end() - 1);
    // Entries go in in the list's order, so every cell stays sorted.
    for (size_t k = 0; k < FEntries.size(); ++k) {
        const TSpan& r = spans[k];
        for (int cy = r.Top; cy <= r.Bottom; ++cy)
            for (int cx = r.Left; cx <= r.Right; ++cx) FCellEntries[size_t(next[size_t(cx + cy * GridSide)]++)] = int(k);
    }
}

int TNPCPointIndex::Find(double x, double y) const {
    // An NPC removed meanwhile breaks the index's promise; never look at what it holds then.
    if (FLevel.NPCs.size() < FCount) return WalkNPCsAt(FLevel, 0, FBlocking, x, y, nullptr);
    const TEntry* entries = FEntries.data();
    if (x >= 0 && x < BoardSize && y >= 0 && y < BoardSize) {
        // Truncation equals the floor here because neither coordinate is negative. Entries in a
        // cell ascend by list index, so the first that covers the point is the one with the lowest
        // index, as in the plain walk.
        const size_t cell = size_t(int(x / CellTiles) + int(y / CellTiles) * GridSide);
        const int* k = FCellEntries.data() + FCellStart[cell];
        const int* end = FCellEntries.data() + FCellStart[cell + 1];
        for (; k != end; ++k)
            if (entries[*k].Covers(x, y)) return entries[*k].Index;
    } else {
        // Off the board (a shot leaving it, a broken place): every entry is asked.
        for (const TEntry& e : FEntries)
            if (e.Covers(x, y)) return e.Index;
    }
    // NPCs added since come after every indexed one.
    return WalkNPCsAt(FLevel, FCount, FBlocking, x, y, nullptr);
}

// Puts the index in use for this object's lifetime and remembers the one before it, so nested ones
// must end in reverse order. The level holds a pointer into this object, which therefore must stay
// where it is.
TNPCStepIndex::TNPCStepIndex(TAdventureLevel& level, bool blocking)
    : FLevel(level), FIndex(level, blocking), FPrevious(level.StepIndex) {
    level.StepIndex = &FIndex;
}

TNPCStepIndex::~TNPCStepIndex() { FLevel.StepIndex = FPrevious; }

int TAdventureLevel::FindHorseAt(double x, double y) const {
    for (size_t i = 0; i < Horses.size(); ++i) {
        const TAdventureHorse& horse = *Horses[i];
        if (!horse.GetAnimation() || !SpriteTable) continue;
        const int sprite = 335 + FloorMod(horse.Direction, 4);
        if (sprite >= SpriteTable->Count()) continue;
        const TSpriteRect r = SpriteRectFromCell(SpriteTable->GetValue(sprite));
        const double halfWidth = r.Width / 2.0, halfHeight = r.Height / 2.0;
        // Offsets from the sprite's centre in tiles of 16 pixels. With a sprite 48 wide, dx may
        // reach 1.5 either way, and dx 0.5 gives the pixel 8 right of the middle.
        const double dx = x - (horse.X + 1.5), dy = y - (horse.Y + 2);
        if (std::fabs(dx) > halfWidth / 16 || std::fabs(dy) > halfHeight / 16) continue;
        const int px = r.Left + r.Width / 2 + static_cast<int>(std::floor(dx * 16));
        const int py = r.Top + r.Height / 2 + static_cast<int>(std::floor(dy * 16));
        if (horse.IsOpaqueAt(px, py)) return static_cast<int>(i);
    }
    return -1;
}

// Only a ball at rest counts, and the point must lie on the side the direction asks for: 0 wants
// it at greater y than the centre, 1 at greater x, 2 at smaller y, 3 at smaller x. Other
// directions accept either side.
int TAdventureLevel::FindBallAt(int direction, double x, double y) const {
    for (size_t i = 0; i < Balls.size(); ++i) {
        const TAdventureBall& ball = *Balls[i];
        if (ball.Speed != 0) continue;
        const double dx = x - (ball.X + 1), dy = y - (ball.Y + 1.25);
        if (!(std::fabs(dx) < 1.5 && std::fabs(dy) <= 1.5)) continue;
        bool side = true;
        switch (direction) {
        case 0: side = dy > 0; break;
        case 1: side = dx > 0; break;
        case 2: side = dy < 0; break;
        case 3: side = dx < 0; break;
        default: break;
        }
        if (side) return static_cast<int>(i);
    }
    return -1;
}

namespace {

template <class TList, class TTest>
int FirstIndex(const TList& list, TTest test) {
    for (size_t i = 0; i < list.size(); ++i)
        if (test(*list[i])) return static_cast<int>(i);
    return -1;
}

// All four edges belong to the box, so a point on the border of two adjoining boxes is in both,
// and FirstIndex gives the earlier one.
bool InBox(double x, double y, double left, double top, double width, double height) {
    return x >= left && x <= left + width && y >= top && y <= top + height;
}

}  // namespace

int TAdventureLevel::FindChestAt(double x, double y) const {
    return FirstIndex(Chests, [&](const TEditorChest& c) { return InBox(x, y, c.X, c.Y, 2, 2); });
}

int TAdventureLevel::FindBombAt(double x, double y) const {
    return FirstIndex(Bombs, [&](const TAdventureBomb& b) { return b.Lying && InBox(x, y, b.X + 0.25, b.Y, 1.5, 2); });
}

int TAdventureLevel::FindExtraAt(double x, double y) const {
    return FirstIndex(Extras, [&](const TAdventureExtra& e) { return !e.Low && InBox(x, y, e.X, e.Y, 2, 2); });
}

int TAdventureLevel::FindExplosionAt(double x, double y) const {
    return FirstIndex(Explosions, [&](const TAdventureExplosion& e) { return InBox(x, y, e.X, e.Y, 2, 2); });
}

int TAdventureLevel::FindSignAt(double x, double y) const {
    return FirstIndex(Signs, [&](const TEditorSign& s) { return InBox(x, y, s.X, s.Y, 2, 1); });
}

int TAdventureLevel::GroundTypeAt(double x, double y) const {
    const int cell = CellAt(x, y);
    if (cell < 0 || !GroundTypeTiles) return -1;
    const int tile = Board.Tiles[cell];
    // The place in the table, not the tile number, gives the type: places 0-11 are type 0, 12-19
    // type 1, 20-62 type 2 and later ones 3. A tile listed twice counts by its first place.
    for (int k = 0; k < GroundTypeTiles->Count(); ++k)
        if (GroundTypeTiles->GetValue(k) == tile) return k <= 11 ? 0 : k <= 19 ? 1 : k <= 62 ? 2 : 3;
    return -1;
}

bool TAdventureLevel::IsWaterAt(double x, double y) const {
    const int cell = CellAt(x, y);
    return cell >= 0 && SortedArrayContains(WaterTiles, Board.Tiles[cell]);
}

bool TAdventureLevel::IsLavaAt(double x, double y) const {
    const int cell = CellAt(x, y);
    return cell >= 0 && SortedArrayContains(LavaTiles, Board.Tiles[cell]);
}

void TAdventureLevel::RemoveHorsesAt(double x, double y) {
    // Positions are compared in half tiles, with one half of slack per axis: against x 10 (20), a
    // horse at 10.5 (21) goes and one at 11 (22) stays. Widening to long long keeps the difference
    // from overflowing.
    std::erase_if(Horses, [&](const std::unique_ptr<TAdventureHorse>& h) {
        auto near = [](double a, double b) { return std::llabs(static_cast<long long>(RoundCoord(2 * a)) - RoundCoord(2 * b)) <= 1; };
        return near(x, h->X) && near(y, h->Y);
    });
}

// The level keeps ownership of the result; the buried ones in DeadBaddies are not searched.
TComputer* TAdventureLevel::FindBaddy(int id) const {
    for (const auto& b : Baddies)
        if (b->Id == id) return b.get();
    return nullptr;
}

int TAdventureLevel::LivingBaddies() const {
    return static_cast<int>(std::count_if(Baddies.begin(), Baddies.end(), [](const auto& b) { return !b->IsDead(); }));
}

void TAdventureLevel::ApplyBoardModify(const TBoardModify& change) {
    for (int row = 0; row < change.Height; ++row)
        for (int column = 0; column < change.Width; ++column) {
            // Tiles run row by row: with Width 3, row 1 and column 2 read entry 5. A cell off the
            // board still uses up its entry, so the rest stay aligned; when the entries run out,
            // the change ends there.
            const size_t k = static_cast<size_t>(column) + static_cast<size_t>(change.Width) * row;
            if (k >= change.Tiles.size()) return;
            const long long x = static_cast<long long>(change.X) + column, y = static_cast<long long>(change.Y) + row;
            if (x >= 0 && x < BoardSize && y >= 0 && y < BoardSize) Board.SetTile(static_cast<int>(x + y * BoardSize), change.Tiles[k]);
        }
}

TAdventureLevel* FindLoadedLevel(std::string_view fileName) {
    const std::string bare = BareFileName(fileName);
    for (const auto& level : OnlineLevels)
        if (level && BareFileName(level->FileName) == bare) {
            // Being found counts as a use. The pointer returned owns nothing and is good only
            // while a shared owner keeps the level.
            level->LastUse = ++gLevelUses;
            return level.get();
        }
    return nullptr;
}
