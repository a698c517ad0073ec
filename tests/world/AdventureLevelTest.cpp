/*
 * Checks a game level: its board and animated tiles, hit searches for the objects on it, loading
 * from binary and text, and lookups by level name. Most tests build a level by hand, push objects
 * into its public lists and compare the list index a search returns, with -1 for no hit. The NPC
 * point index is held to the level's own list walk, first on chosen points and then on random
 * ones. Tile sets, the list of online levels and the script recorder are shared beyond a single
 * test, so a test that changes tile sets or online levels puts empty ones back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "ObjectFakes.h"
#include "RecordingFakes.h"
#include "UAdventureLevel.h"
#include "UArrays.h"
#include "UBoardCodec.h"
#include "UHelpers.h"
#include "ULevelFiles.h"
#include "USignCodec.h"

namespace {

// A level object of type T at a position.
template <class T>
std::unique_ptr<T> At(double x, double y) {
    // The type needs a default constructor and writable X and Y. The NPCs below take their
    // position through a TNPCRecord instead.
    auto o = std::make_unique<T>();
    o->X = x;
    o->Y = y;
    return o;
}

// A decoded picture of one colour with a single transparent pixel.
struct TPictureWithHole : TImageAnimation {
    // Colour index 1 fills the picture and index 0, the transparent one, is written at the hole.
    // Pixels are stored row by row, so the hole must lie inside width and height or the write
    // leaves the vector.
    TPictureWithHole(int width, int height, int holeX, int holeY) {
        Width = width;
        Height = height;
        TransparentIndex = 0;
        Bits.assign(size_t(width) * size_t(height), 1);
        Bits[size_t(holeY) * size_t(width) + size_t(holeX)] = 0;
    }
    void LoadFromData(std::string, std::string) override {}
    int NextFrame() override { return 1000; }
};

// Position i of the array holds values[i], so a test can write a tile set as a plain list. An
// empty list gives an array of size 0, which the guard below uses for sets a test does not care
// about.
std::shared_ptr<TArray> IntArray(std::vector<int> values) {
    auto a = std::make_shared<TArray>(static_cast<int>(values.size()), true);
    for (size_t i = 0; i < values.size(); ++i) a->SetValue(static_cast<int>(i), values[i]);
    return a;
}

// Installs tile sets for one test and puts empty ones back afterwards.
struct TSetsGuard {
    // The sets come by value, so filling the null slots changes only the guard's copy. A test sets
    // the few slots it needs, and no null pointer is installed.
    explicit TSetsGuard(TArraySets sets) {
        for (auto& s : sets)
            if (!s) s = IntArray({});
        SetArraySets(sets);
    }
    // This installs empty sets and does not restore the earlier ones, so guards must not be
    // nested: the inner one would wipe the outer one's sets when it ends.
    ~TSetsGuard() {
        TArraySets empty;
        for (auto& s : empty) s = IntArray({});
        SetArraySets(empty);
    }
};

}  // namespace

TEST(AdventureLevel, NewLevelAndAnimatedWater) {
    TAdventureLevel level("a.orlum");
    for (auto t : level.Board.Tiles) ASSERT_EQ(t, 632);
    EXPECT_TRUE(level.Links.empty() && level.NPCs.empty() && level.Signs.empty() && level.Baddies.empty());
    EXPECT_FALSE(level.FromCache);
    EXPECT_TRUE(level.Stamp.empty());

    // The starting frame follows a tile's rank in the list of animated tiles, not its board
    // position. Ranks 0 to 3 get 16, 2101, 2102 and 2103, and rank 4 (tile 4095) starts over at
    // 16.
    for (int i : {3, 70, 71, 500, 4095}) level.Board.SetTile(i, 16);
    level.InitAnimatedTiles();
    EXPECT_EQ(level.AnimatedTiles, (std::vector<int>{3, 70, 71, 500, 4095}));
    EXPECT_EQ(level.Board.GetTile(3), 16);
    EXPECT_EQ(level.Board.GetTile(70), 2101);
    EXPECT_EQ(level.Board.GetTile(71), 2102);
    EXPECT_EQ(level.Board.GetTile(500), 2103);
    EXPECT_EQ(level.Board.GetTile(4095), 16);
    // One advance moves a tile one frame on: tile 3 goes from 16 to 2101, and tile 500 wraps from
    // 2103 to 16.
    level.AdvanceAnimatedTiles();
    EXPECT_EQ(level.Board.GetTile(3), 2101);
    EXPECT_EQ(level.Board.GetTile(500), 16);
}

TEST(AdventureLevel, BoxHitTests) {
    TAdventureLevel level;
    auto sign = std::make_unique<TEditorSign>();
    sign->Setup(10, 20, "x");
    level.Signs.push_back(std::move(sign));
    // The far edge belongs to the box: x = 12 is two tiles from the sign's left side and still
    // hits, while 12.01 misses.
    EXPECT_EQ(level.FindSignAt(12, 21), 0);
    EXPECT_EQ(level.FindSignAt(12.01, 20), -1);
    EXPECT_EQ(level.FindSignAt(10, 19.99), -1);

    auto chest = std::make_unique<TEditorChest>();
    chest->X = 5;
    chest->Y = 5;
    level.Chests.push_back(std::move(chest));
    EXPECT_EQ(level.FindChestAt(7, 7), 0);
    EXPECT_EQ(level.FindChestAt(7.1, 7), -1);

    // Two bombs share one place, so index 1 shows that the carried bomb was passed over and not
    // merely outranked. The box is narrower than two tiles: x = 1.25 hits, but 1.2 and 2.8 miss.
    level.Bombs.push_back(At<TAdventureBomb>(1, 1));
    level.Bombs.back()->Lying = false;  // carried
    level.Bombs.push_back(At<TAdventureBomb>(1, 1));
    EXPECT_EQ(level.FindBombAt(1.25, 3), 1);
    EXPECT_EQ(level.FindBombAt(1.2, 2), -1);
    EXPECT_EQ(level.FindBombAt(2.8, 2), -1);

    // The same arrangement as for the bombs: the first extra alone gives no hit, and a second one
    // at the same place is found as index 1.
    level.Extras.push_back(At<TAdventureExtra>(30, 30));
    level.Extras.back()->Low = true;  // shown only
    EXPECT_EQ(level.FindExtraAt(31, 31), -1);
    level.Extras.push_back(At<TAdventureExtra>(30, 30));
    EXPECT_EQ(level.FindExtraAt(31, 31), 1);
    level.Explosions.push_back(At<TAdventureExplosion>(40, 40));
    EXPECT_EQ(level.FindExplosionAt(42, 42), 0);
    EXPECT_EQ(level.FindExplosionAt(42, 42.5), -1);
}

TEST(AdventureLevel, BallSides) {
    TAdventureLevel level;
    level.Balls.push_back(At<TAdventureBall>(10, 10));
    level.Balls.back()->Speed = 2;                     // rolling
    level.Balls.push_back(At<TAdventureBall>(10, 10));  // centre (11, 11.25)
    struct Case {
        int direction;
        double x, y;
        int expected;
    };
    const Case cases[] = {{0, 11, 12, 1},  {0, 11, 10, -1}, {2, 11, 10, 1}, {1, 12, 11.25, 1}, {1, 10, 11.25, -1},
                          {3, 10, 11.25, 1}, {7, 11, 11.25, 1}, {-1, 12.6, 11.25, -1}, {5, 11, 12.75, 1}, {5, 11, 12.8, -1}};
    for (const Case& c : cases) EXPECT_EQ(level.FindBallAt(c.direction, c.x, c.y), c.expected) << c.direction << " " << c.x << "," << c.y;
}

// All three NPCs stand at (0, 0), so the index tells which filter applied: the hidden one is
// skipped in both searches, and the NoBlock one only when the first argument asks for blocking
// NPCs.
TEST(AdventureLevel, NPCAndHorseHitTests) {
    TAdventureLevel level;
    auto hidden = std::make_unique<TPlainNPC>(TNPCRecord{0, 0, "", ""});
    hidden->Visible = false;
    level.NPCs.push_back(std::move(hidden));
    auto passable = std::make_unique<TPlainNPC>(TNPCRecord{0, 0, "", ""});
    passable->NoBlock = true;
    level.NPCs.push_back(std::move(passable));
    level.NPCs.push_back(std::make_unique<TPlainNPC>(TNPCRecord{0, 0, "", ""}));
    EXPECT_EQ(level.FindNPCAt(false, 1.5, 2), 1);
    EXPECT_EQ(level.FindNPCAt(true, 1.5, 2), 2);
    EXPECT_EQ(level.FindNPCAt(true, 0.4, 2), -1);

    // Sprite 335: 32 x 32 pixels at (64, 128) of the sprites image.
    TArraySets sets;
    std::vector<int> table(340, 0);
    // The table is longer than 335 entries so that this slot exists. The top field is shifted by
    // 24 bits, and 32 there gives 2^29, which fits a signed int; 128 would not.
    table[335] = (32 << 24) | (64 << 12) | (16 << 6) | 16;
    sets[24] = IntArray(table);
    TSetsGuard guard(sets);
    auto horse = At<TAdventureHorse>(20, 20);
    horse->Direction = 0;
    // The hole is 16 pixels, one tile, into the sprite on both axes. The level finds it at (21.5,
    // 22), so with the horse at (20, 20) the sprite's corner lies at (20.5, 21) and its right edge
    // at 22.5. That is why x = 22.51 misses below.
    horse->Animation = std::make_unique<TPictureWithHole>(128, 192, 64 + 16, 128 + 16);
    level.Horses.push_back(std::move(horse));
    EXPECT_EQ(level.FindHorseAt(21.5 + 0.5, 22 - 0.5), 0);
    EXPECT_EQ(level.FindHorseAt(21.5, 22), -1);  // a transparent pixel
    EXPECT_EQ(level.FindHorseAt(21.5 + 1.01, 22), -1);
    level.Horses[0]->Animation.reset();  // no picture: never hit
    EXPECT_EQ(level.FindHorseAt(22, 21.5), -1);

    level.Horses.push_back(At<TAdventureHorse>(5, 5));
    level.Horses.push_back(At<TAdventureHorse>(5.6, 4.5));
    // Removal works with a tolerance: the horse at (5.6, 4.5) goes together with the one exactly
    // at (5, 5), while the one at (20, 20) stays.
    level.RemoveHorsesAt(5, 5);
    ASSERT_EQ(level.Horses.size(), 1u);
    EXPECT_EQ(level.Horses[0]->X, 20);
}

namespace {
// An NPC with no cover box to give: every point is asked of it.
struct TBoxlessNPC : TPlainNPC {
    // Returning false from CoverBox differs from giving an empty box: the index may not rule this
    // NPC out by place and has to call its CoversPoint.
    TBoxlessNPC(double x, double y) : TPlainNPC(TNPCRecord{x, y, "", ""}) {}
    bool CoverBox(double&, double&, double&, double&) const override { return false; }
};
}  // namespace

// The index for many points answers what FindNPCAt answers, for both kinds of search.
TEST(AdventureLevel, NPCPointIndexFindsWhatFindNPCAtFinds) {
    TAdventureLevel level;
    auto add = [&](std::unique_ptr<TPlainNPC> npc, bool visible, bool noBlock) {
        npc->Visible = visible;
        npc->NoBlock = noBlock;
        level.NPCs.push_back(std::move(npc));
    };
    const auto plain = [](double x, double y) { return std::make_unique<TPlainNPC>(TNPCRecord{x, y, "", ""}); };
    add(plain(10, 10), false, false);          // hidden, under the others
    add(plain(10, 10), true, true);            // lets blocking tests pass
    add(plain(11, 10.5), true, false);         // overlaps the two before
    add(std::make_unique<TBoxlessNPC>(10.5, 11), true, false);
    // Comparisons with NaN are false, so this NPC must neither cover a point nor upset the index
    // while it is built. The list of points holds a NaN as well, for the same check on the asking
    // side.
    add(plain(std::nan(""), 10), true, false); // a broken place covers nothing
    level.NPCs.push_back(std::make_unique<TPictureNPC>("p.png", ""));  // never hit
    const double points[] = {9.9, 10.5, 10.75, 11, 11.5, 12, 12.5, 13, 13.5, 14, std::nan("")};
    for (bool blocking : {false, true}) {
        // An index is built for one kind of search, so each value of blocking needs its own.
        const TNPCPointIndex index(level, blocking);
        for (double x : points)
            for (double y : points)
                EXPECT_EQ(index.Find(x, y), level.FindNPCAt(blocking, x, y)) << blocking << " " << x << "," << y;
    }
    // Comparing two searches would also pass if both always missed. These fixed answers rule that
    // out: 1 is the passable NPC, 2 is the blocking one that wins once that is skipped, and 3 is
    // the one without a box.
    EXPECT_EQ(TNPCPointIndex(level, false).Find(11, 11.5), 1);  // the cases above include hits
    EXPECT_EQ(TNPCPointIndex(level, true).Find(11.5, 11.5), 2);
    EXPECT_EQ(TNPCPointIndex(level, true).Find(12.9, 13.8), 3);
}

namespace {
// An NPC shown as a picture (or a part of it), its CoversPoint written out the plain way; the index
// takes its CoverPicture instead.
struct TPictureTestNPC : TPlainNPC {
    // The picture is borrowed, not owned, and must outlive the NPC. Width and height are in
    // pixels, sixteen to a tile, and PartX and PartY shift the lookup inside a larger picture.
    TPictureTestNPC(double x, double y, const TImageAnimation* pixels, int width, int height, int partX, int partY)
        : TPlainNPC(TNPCRecord{x, y, "", ""}), Pixels(pixels), Width(width), Height(height), PartX(partX), PartY(partY) {}
    bool CoversPoint(double x, double y) const override {
        const double w = Width / 16.0, h = Height / 16.0;
        // The test is written as a negated "inside", so a NaN in the point or the position ends in
        // false. The left and top edges belong to the box, the right and bottom ones do not.
        if (!(x >= Data.X && y >= Data.Y && w > 0 && h > 0 && x < Data.X + w && y < Data.Y + h)) return false;
        // Without a picture the whole rectangle is solid. With the part at (200, 100), a point one
        // tile right of the NPC's left edge and level with its top reads pixel (216, 100).
        return !Pixels || !Pixels->IsTransparentAt(FloorCoord((x - Data.X) * 16) + PartX, FloorCoord((y - Data.Y) * 16) + PartY);
    }
    bool CoverBox(double& left, double& top, double& right, double& bottom) const override {
        if (Width <= 0 || Height <= 0) {
            // Left beyond right makes a box that holds no point. The method still returns true,
            // since false would mean that there is no box to give.
            left = top = 1;
            right = bottom = 0;
        } else {
            left = Data.X;
            top = Data.Y;
            right = Data.X + Width / 16.0;
            bottom = Data.Y + Height / 16.0;
        }
        return true;
    }
    bool CoverPicture(TCoverPicture& p) const override {
        p = {Data.X, Data.Y, Width / 16.0, Height / 16.0, Pixels, PartX, PartY};
        return true;
    }
    const TImageAnimation* Pixels;
    int Width, Height, PartX, PartY;
};

// A picture of random opaque and see-through pixels.
struct TSpeckledPicture : TImageAnimation {
    TSpeckledPicture(int width, int height, std::mt19937& random) {
        Width = width;
        Height = height;
        TransparentIndex = 0;
        // About one pixel in three is opaque, so a point inside the box often falls through to an
        // NPC later in the list. The generator is the caller's, and each pixel advances it, so a
        // changed picture size also changes the NPCs and points drawn afterwards.
        for (int k = 0; k < width * height; ++k) Bits.push_back(random() % 3 == 0 ? 1 : 0);
    }
    void LoadFromData(std::string, std::string) override {}
    int NextFrame() override { return 1000; }
};
}  // namespace

// Many NPCs of every kind, overlapping, at random: the index answers what the plain walk answers,
// the first NPC by list order winning wherever several cover a point.
TEST(AdventureLevel, NPCPointIndexAgreesWithThePlainWalkAtRandom) {
    // The fixed seed makes a failure repeatable with the same standard library. Another library
    // may turn the same generator output into other doubles, so nothing below relies on exact
    // places.
    std::mt19937 random(27);
    const auto uniform = [&](double low, double high) { return std::uniform_real_distribution<double>(low, high)(random); };
    // Places on sixteenths, so that many points fall exactly on box edges and grid lines.
    const auto place = [&](double low, double high) { return std::floor(uniform(low, high) * 16) / 16; };
    // Both pictures are declared outside the rounds because the NPCs keep plain pointers to them.
    // The big one covers 32 by 12 tiles, and the small one 2.5 by 1.5.
    TSpeckledPicture big(512, 192, random), small(40, 24, random);
    for (int round = 0; round < 4; ++round) {
        TAdventureLevel level;
        for (int i = 0; i < 80; ++i) {
            // The range runs past the board on both sides, so some NPCs reach in from outside and
            // others start beyond the far edge.
            const double x = place(-12, 70), y = place(-12, 70);
            std::unique_ptr<TPlainNPC> npc;
            switch (random() % 6) {
                case 0: npc = std::make_unique<TPlainNPC>(TNPCRecord{x, y, "", ""}); break;
                case 1: npc = std::make_unique<TBoxlessNPC>(x, y); break;
                case 2: npc = std::make_unique<TPictureTestNPC>(x, y, &big, 512, 192, 0, 0); break;
                case 3: npc = std::make_unique<TPictureTestNPC>(x, y, &big, 48, 32, 200, 100); break;  // a part
                case 4: npc = std::make_unique<TPictureTestNPC>(x, y, random() % 2 ? &small : nullptr, 40, 24, 0, 0); break;
                default: npc = std::make_unique<TPictureTestNPC>(x, y, &small, 0, 0, 0, 0); break;  // no picture
            }
            npc->Visible = random() % 5 != 0;
            npc->NoBlock = random() % 4 == 0;
            level.NPCs.push_back(std::move(npc));
        }
        // Places no board holds.
        level.NPCs.push_back(std::make_unique<TPictureTestNPC>(std::nan(""), 5, &small, 40, 24, 0, 0));
        // No int can hold these coordinates, so a grid cell cannot be had from them by a plain
        // cast.
        level.NPCs.push_back(std::make_unique<TPictureTestNPC>(-1e300, 1e300, &small, 40, 24, 0, 0));
        level.NPCs.push_back(std::make_unique<TPictureTestNPC>(62.5, 62.5, &big, 512, 192, 0, 0));  // over the edge
        level.NPCs.push_back(std::make_unique<TPictureNPC>("p.png", ""));
        for (bool blocking : {false, true}) {
            const TNPCPointIndex index(level, blocking);
            int hits = 0;
            for (int k = 0; k < 4000; ++k) {
                // Every fourth point has a free x and another fourth a free y; the remaining half
                // lie on sixteenths on both axes. The range takes in points up to four tiles off
                // the board.
                const double x = k % 4 == 0 ? uniform(-4, 68) : place(-4, 68), y = k % 4 == 1 ? uniform(-4, 68) : place(-4, 68);
                const int expected = level.FindNPCAt(blocking, x, y);
                hits += expected >= 0;
                ASSERT_EQ(index.Find(x, y), expected) << blocking << " " << x << "," << y;
            }
            EXPECT_GT(hits, 300);  // the points above do meet NPCs
            // Both sides of the board's edges, a NaN and a huge value are asked explicitly, since
            // the random points are unlikely or unable to hit them.
            for (double x : {0.0, 4.0, 63.999, 64.0, -0.001, std::nan(""), 1e300})
                for (double y : {0.0, 8.0, 64.0, 31.9375})
                    ASSERT_EQ(index.Find(x, y), level.FindNPCAt(blocking, x, y)) << x << "," << y;
        }
    }
}

// While a step's index lives the level's own search asks it: an NPC added meanwhile (the player lets
// go of a carried one) is still found after those indexed, a search passing an NPC over or of the
// other kind walks the list, and the plain walk is back once the step ends.
TEST(AdventureLevel, StepIndexServesTheLevelsSearches) {
    TAdventureLevel level;
    level.NPCs.push_back(std::make_unique<TPlainNPC>(TNPCRecord{10, 10, "", ""}));
    auto passable = std::make_unique<TPlainNPC>(TNPCRecord{10, 10, "", ""});
    passable->NoBlock = true;
    // The raw pointer stays good after the move: the level's list owns the NPC, and growing the
    // list moves only the owning pointers.
    TPlainNPC* under = passable.get();
    level.NPCs.insert(level.NPCs.begin(), std::move(passable));
    {
        // The step index registers itself in level.StepIndex and takes itself out when it is
        // destroyed, so the braces mark how long the step lasts.
        const TNPCStepIndex step(level, true);
        ASSERT_NE(level.StepIndex, nullptr);
        EXPECT_EQ(level.FindNPCAt(true, 11.5, 12), 1);
        EXPECT_EQ(level.FindNPCAt(false, 11.5, 12), 0);
        EXPECT_EQ(level.FindNPCAt(true, 30.5, 31), -1);
        level.NPCs.push_back(std::make_unique<TPlainNPC>(TNPCRecord{30, 30, "", ""}));
        level.NPCs.push_back(std::make_unique<TPlainNPC>(TNPCRecord{10, 10, "", ""}));
        EXPECT_EQ(level.FindNPCAt(true, 30.5, 31), 2);
        // The NPC just added at index 3 covers this point too, but the indexed one at 1 comes
        // earlier in the list and must win.
        EXPECT_EQ(level.FindNPCAt(true, 11.5, 12), 1);
        // With NPC 1 passed over, the answer is 3, which was added after the index was built. The
        // next search passes over the NoBlock NPC at 0 and so reaches 1.
        EXPECT_EQ(level.FindNPCAt(true, 11.5, 12, level.NPCs[1].get()), 3);
        EXPECT_EQ(level.FindNPCAt(false, 11.5, 12, under), 1);
    }
    EXPECT_EQ(level.StepIndex, nullptr);
    // The move comes after the step has ended. The search must read the present positions, so NPC
    // 1 no longer answers and 3 does.
    level.NPCs[1]->PlaceAt(40, 40, false);
    EXPECT_EQ(level.FindNPCAt(true, 11.5, 12), 3);
}

TEST(AdventureLevel, GroundAndWater) {
    TArraySets sets;
    std::vector<int> ground;
    // The ground type depends on the tile's place in set 7, not on its number alone: places 0, 12,
    // 20 and 63 give types 0, 1, 2 and 3. Tile 500 is not in the set and gives -1.
    for (int k = 0; k < 70; ++k) ground.push_back(1000 + k);
    sets[7] = IntArray(ground);
    sets[1] = IntArray({16, 500, 2101});
    TSetsGuard guard(sets);
    TAdventureLevel level;
    level.Board.SetTile(0, 1012);
    level.Board.SetTile(1, 1063);
    level.Board.SetTile(2, 1000);
    level.Board.SetTile(3, 1020);
    level.Board.SetTile(4, 500);
    EXPECT_EQ(level.GroundTypeAt(0.5, 0.9), 1);
    EXPECT_EQ(level.GroundTypeAt(1, 0), 3);
    EXPECT_EQ(level.GroundTypeAt(2.99, 0), 0);
    EXPECT_EQ(level.GroundTypeAt(3, 0), 2);
    EXPECT_EQ(level.GroundTypeAt(4, 0), -1);
    // Coordinates must be rounded down: cutting -0.1 towards zero would land in cell 0 and answer
    // 1. Off the board the ground is -1, and there is no water.
    EXPECT_EQ(level.GroundTypeAt(-0.1, 0), -1);
    EXPECT_EQ(level.GroundTypeAt(0, 64), -1);
    EXPECT_TRUE(level.IsWaterAt(4.5, 0.5));
    EXPECT_FALSE(level.IsWaterAt(3, 0));
    EXPECT_FALSE(level.IsWaterAt(64, 0));
}

TEST(AdventureLevel, LoadsBinaryWithItsBaddiesAndNPCs) {
    TEditorLevel source(16);
    source.Board.SetTile(0, 7);
    // The second baddy has a type no enemy has: it is left out, and the third keeps its id.
    for (int i = 0; i < 3; ++i) {
        auto b = std::make_unique<TEditorBaddy>();
        b->Setup(i, 2, i == 1 ? 12 : 1, "a", "b", "c");
        source.Baddies.push_back(std::move(b));
    }
    source.NPCs.push_back(std::make_unique<TPlainNPC>(TNPCRecord{0, 5, "n.gif", "s"}));
    // Off the board, as a snapshot of a game stores it.
    source.NPCs.push_back(std::make_unique<TPlainNPC>(TNPCRecord{-3, 70, "off.gif", ""}));
    for (const TEditorSign& s : {TEditorSign{3, 4, "50%"}, TEditorSign{-2, 0, "edge"}})
        source.Signs.push_back(std::make_unique<TEditorSign>(s));
    std::string bytes;
    // The save has to report no loss first; otherwise a difference found below could come from
    // writing and not from loading.
    EXPECT_TRUE(source.SaveBinary(bytes).Faithful());

    TAdventureLevel level("x.orlum");
    // Loading must replace this value. The result of 3 also counts the baddy that was left out, so
    // the next id cannot clash with the kept id 2.
    level.NextBaddyId = 40;
    level.LoadFromStream(bytes);

    ASSERT_EQ(level.Baddies.size(), 2u);
    EXPECT_EQ(level.Baddies[0]->Id, 0);
    EXPECT_EQ(level.Baddies[1]->Id, 2);
    EXPECT_EQ(level.Baddies[1]->X, 2);
    EXPECT_EQ(level.Baddies[1]->Verse3, "c");
    EXPECT_EQ(level.Baddies[1]->Level, &level);
    EXPECT_EQ(level.NextBaddyId, 3);
    // The script engine made the NPC for this running level.
    EXPECT_EQ(Fakes().Scripts.MadeFor, (std::vector<TAdventureLevel*>{&level, &level}));
    ASSERT_EQ(Fakes().Scripts.MadeNPCs.size(), 2u);
    EXPECT_EQ(Fakes().Scripts.MadeNPCs[1].X, -3);  // where it stood, unlike the editor
    EXPECT_EQ(Fakes().Scripts.MadeNPCs[1].Y, 70);
    EXPECT_EQ(level.Board.GetTile(0), 7);
    // Tile 0 is 7 and not animated, so tile 1 has rank 0 and shows 16, and tile 2 follows with
    // 2101. Loading therefore sets up the animation by itself.
    EXPECT_EQ(level.Board.GetTile(1), 16);
    EXPECT_EQ(level.Board.GetTile(2), 2101);
    ASSERT_EQ(level.Signs.size(), 2u);
    EXPECT_EQ(level.Signs[0]->Text, "50%");
    EXPECT_EQ(level.Signs[1]->X, -2);  // as read, unlike the editor

    TAdventureLevel text("t.nw");
    // Each tile takes two base-64 characters: A is 0 and Q is 16, so AQ is 16. The row gives two
    // water tiles, and the second starts on frame 2101.
    text.LoadFromStream("QLEVNW01\nBOARD 0 0 2 0 AQAQ\n");
    EXPECT_EQ(text.Board.GetTile(1), 2101);
    EXPECT_EQ(text.AnimatedTiles.size(), 2u);
}

TEST(AdventureLevel, BoardChangesAndLoadedLevels) {
    TAdventureLevel level;
    // Of this block, 3 wide and 2 high at (62, 63), only the first two tiles of the first row fit.
    // Without clipping, the third would go to index 4096, just past the board.
    TBoardModify change{62, 63, 3, 2, {1, 2, 3, 4, 5, 6}};
    level.ApplyBoardModify(change);
    EXPECT_EQ(level.Board.GetTile(62 + 63 * 64), 1);
    EXPECT_EQ(level.Board.GetTile(63 + 63 * 64), 2);
    EXPECT_EQ(level.Board.GetTile(0), 632);  // nothing wraps around

    OnlineLevels.push_back(std::make_shared<TAdventureLevel>("Levels/Town.ORLUM"));
    // The lookup ignores both the folder and the case of the stored name.
    EXPECT_EQ(FindLoadedLevel("town.orlum"), OnlineLevels.back().get());
    EXPECT_EQ(FindLoadedLevel("other.orlum"), nullptr);
    // The list outlives the test. The checks above use EXPECT, which carries on after a failure,
    // so this line is still reached.
    OnlineLevels.clear();
}

// The group is the part of the name before a \xA7 or $, without folder or case, and names with
// neither mark belong together. When both occur, \xA7 decides: the group of the fifth pair is
// "a$b", which differs from the "a" of "a$c". The literals are split after \xA7 because a hex
// escape would otherwise swallow a following 1 or c.
TEST(AdventureLevel, LevelGroups) {
    struct {
        const char* A;
        const char* B;
        bool Same;
    } groups[] = {
        {"plain.orlum", "other.orlum", true},
        {"cave\xA7" "1.orlum", "CAVE\xA7" "2.orlum", true},
        {"levels/house$a.orlum", "house$b.orlum", true},
        {"house$a.orlum", "plain.orlum", false},
        {"a$b\xA7" "c.orlum", "a$b\xA7" "d.orlum", true},
        {"a$b\xA7" "c.orlum", "a$c.orlum", false},
    };
    for (const auto& g : groups) EXPECT_EQ(SameLevelGroup(g.A, g.B), g.Same) << g.A << " / " << g.B;
}

TEST(AdventureLevel, HorseGroundOverlayAsksTheViewersWaterAndLava) {
    // The cell's own level has no water (no tile sets at all): the viewer's tests, which see across
    // level edges, decide; lava before water.
    TAdventureLevel level;
    TAdventureHorse horse;
    horse.X = 10;
    horse.Y = 10;
    horse.Direction = 1;
    horse.Animation = std::make_unique<TPictureWithHole>(16, 16, 0, 0);
    struct TCase {
        bool Water, Lava;
        std::vector<int> Sprites;
    } cases[] = {{false, false, {}}, {true, false, {150, 150}}, {true, true, {354, 354}}, {false, true, {354, 354}}};
    for (const TCase& c : cases) {
        // Each case gets a fresh canvas, so sprites recorded for one do not show up in the next.
        // The first case expects an empty list, so the horse's own drawing adds no sprite number
        // here and what remains is the overlay, two sprites each time.
        TFakeCanvas canvas;
        canvas.Level = &level;
        canvas.Water = c.Water;
        canvas.Lava = c.Lava;
        horse.Draw(canvas);
        EXPECT_EQ(canvas.Sprites(), c.Sprites) << c.Water << c.Lava;
    }
}
