// The terrain passes on small maps in memory: the neighbourhood rule, classes, cells, pixels, blocks.
#include <algorithm>

#include "LevelGenTestSupport.h"
#include "UGenerateWorld.h"

using namespace levelgen_test;

namespace {

TOpenSides Open(const std::string& sides) {
    TOpenSides o;
    std::string rest = sides;
    auto take = [&](const char* name, bool& flag) {
        const std::string n = std::string(" ") + name + " ";
        std::string padded = " " + rest + " ";
        size_t at = padded.find(n);
        if (at == std::string::npos) return;
        flag = true;
        padded.erase(at, n.size() - 1);
        rest = padded.substr(1, padded.size() - 2);
    };
    take("UL", o.UL), take("UR", o.UR), take("DL", o.DL), take("DR", o.DR);
    take("U", o.U), take("L", o.L), take("D", o.D), take("R", o.R);
    return o;
}

TEST(TerrainPasses, NeighbourhoodRule) {
    const std::pair<const char*, TPiece> cases[] = {
        {"", TPiece::Inside},
        {"U", TPiece::EdgeUp}, {"L", TPiece::EdgeLeft}, {"D", TPiece::EdgeDown}, {"R", TPiece::EdgeRight},
        {"U L", TPiece::OuterUpLeft}, {"D L", TPiece::OuterDownLeft},
        {"D R", TPiece::OuterDownRight}, {"U R", TPiece::OuterUpRight},
        {"U D", TPiece::Keep}, {"L R", TPiece::Keep}, {"U L R D UL UR DL DR", TPiece::Keep},
        // Two diagonals on one side open that side.
        {"UL UR", TPiece::EdgeUp}, {"UL DL", TPiece::EdgeLeft}, {"UL UR DL DR", TPiece::Keep},
        // Three open around a corner keep.
        {"U L DR", TPiece::Keep}, {"L D UR", TPiece::Keep}, {"D R UL", TPiece::Keep}, {"U R DL", TPiece::Keep},
        // One side with a diagonal beyond its ends becomes an outer corner.
        {"U DR", TPiece::OuterUpRight}, {"R UL", TPiece::OuterUpRight}, {"U DL", TPiece::OuterUpLeft},
        {"L UR", TPiece::OuterUpLeft}, {"D UL", TPiece::OuterDownLeft}, {"L DR", TPiece::OuterDownLeft},
        {"D UR", TPiece::OuterDownRight}, {"R DL", TPiece::OuterDownRight}, {"U UL", TPiece::EdgeUp},
        {"UL", TPiece::InnerUpLeft}, {"UR", TPiece::InnerUpRight},
        {"DL", TPiece::InnerDownLeft}, {"DR", TPiece::InnerDownRight},
        {"UL DR", TPiece::InnerUpLeftDownRight}, {"UR DL", TPiece::InnerUpRightDownLeft},
    };
    for (const auto& [sides, piece] : cases) EXPECT_EQ(ChoosePiece(Open(sides)), piece) << "open: " << sides;
}

// Runs every pass over the map with a world of new levels; the boards after.
struct TRun {
    TMapImage Image;
    std::vector<TBoard> Boards;
    explicit TRun(const TMap& map) : Image(map.Image()) {
        Boards.resize(size_t(map.Width / 64) * size_t(map.Height / 64));
        for (TBoard& b : Boards) b.Fill(2047);
        TTerrainPasses(Image, map.Width / 64, map.Height / 64, Boards).Run();
    }
    int Tile(int x, int y) const { return Boards[size_t(x / 64 + (y / 64) * (Image.Width / 64))].Tiles[size_t(x % 64 + (y % 64) * 64)]; }
    // The tiles that are no longer 2047, as (x, y) -> tile.
    std::map<std::pair<int, int>, int> Changed() const {
        std::map<std::pair<int, int>, int> out;
        for (int y = 0; y < Image.Height / 64 * 64; ++y)
            for (int x = 0; x < Image.Width / 64 * 64; ++x)
                if (Tile(x, y) != 2047) out[{x, y}] = Tile(x, y);
        return out;
    }
};

using TTiles = std::map<std::pair<int, int>, int>;

TEST(TerrainPasses, PixelPassEdgeCases) {
    struct Case {
        const char* name;
        std::function<void(TMap&)> paint;
        TTiles expect;  // every tile that changes
    };
    const Case cases[] = {
        {"one water pixel", [](TMap& m) { m.Set(5, 7, 4); }, {{{5, 7}, 16}}},
        {"bush on even coordinates", [](TMap& m) { m.Fill(2, 2, 2, 2, 10); },
         {{{2, 2}, 420}, {{3, 2}, 421}, {{2, 3}, 436}, {{3, 3}, 437}}},
        // Open ground may fill the rest of the block; an odd start gives nothing.
        {"boulder pixel with open ground", [](TMap& m) { m.Set(40, 40, 11); },
         {{{40, 40}, 2}, {{41, 40}, 3}, {{40, 41}, 18}, {{41, 41}, 19}}},
        {"bush at odd x", [](TMap& m) { m.Set(5, 12, 10); }, {}},
        {"bush beside water", [](TMap& m) { m.Set(20, 20, 10), m.Set(21, 21, 4); }, {{{21, 21}, 16}}},
        {"lone path pixel", [](TMap& m) { m.Set(30, 30, 5); }, {}},
        // A path two pixels wide has only edges; three wide has its inside, by parity for dirt.
        {"dirt path", [](TMap& m) { m.Fill(10, 50, 2, 3, 5); },
         {{{10, 50}, 374}, {{11, 50}, 375}, {{10, 51}, 423}, {{11, 51}, 407}, {{10, 52}, 392}, {{11, 52}, 361}}},
        {"inside of each path and water", [](TMap& m) {
             m.Fill(1, 1, 4, 3, 5), m.Fill(10, 1, 3, 3, 8), m.Fill(20, 1, 3, 3, 9), m.Fill(30, 1, 3, 3, 6), m.Fill(40, 1, 3, 3, 7);
         },
         {{{1, 1}, 374}, {{2, 1}, 358}, {{3, 1}, 359}, {{4, 1}, 375}, {{1, 2}, 423}, {{2, 2}, 301}, {{3, 2}, 170},
          {{4, 2}, 407}, {{1, 3}, 392}, {{2, 3}, 376}, {{3, 3}, 377}, {{4, 3}, 361},
          {{10, 1}, 374}, {{11, 1}, 359}, {{12, 1}, 375}, {{10, 2}, 423}, {{11, 2}, 8}, {{12, 2}, 407},
          {{10, 3}, 392}, {{11, 3}, 377}, {{12, 3}, 361},
          {{20, 1}, 374}, {{21, 1}, 359}, {{22, 1}, 375}, {{20, 2}, 423}, {{21, 2}, 15}, {{22, 2}, 407},
          {{20, 3}, 392}, {{21, 3}, 377}, {{22, 3}, 361},
          {{30, 1}, 374}, {{31, 1}, 453}, {{32, 1}, 375}, {{30, 2}, 468}, {{31, 2}, 398}, {{32, 2}, 443},
          {{30, 3}, 392}, {{31, 3}, 503}, {{32, 3}, 361},
          {{40, 1}, 374}, {{41, 1}, 453}, {{42, 1}, 375}, {{40, 2}, 468}, {{41, 2}, 500}, {{42, 2}, 443},
          {{40, 3}, 392}, {{41, 3}, 503}, {{42, 3}, 361}}},
        // Dirt under a missing pixel: the pixel above-left of the hole is the inner down-right corner.
        // Beyond the world's edge nothing is open, so a region there has no border on that side.
        {"inner corner", [](TMap& m) { m.Fill(50, 50, 4, 4, 5), m.Set(52, 52, 0); },
         {{{50, 50}, 374}, {{51, 50}, 359}, {{52, 50}, 358}, {{53, 50}, 375},
          {{50, 51}, 423}, {{51, 51}, 360}, {{52, 51}, 376}, {{53, 51}, 361},
          {{50, 52}, 423}, {{51, 52}, 407}, {{50, 53}, 392}, {{51, 53}, 361}}},
        {"at the world's edge", [](TMap& m) { m.Fill(0, 0, 3, 2, 9); },
         {{{0, 0}, 15}, {{1, 0}, 15}, {{2, 0}, 407}, {{0, 1}, 376}, {{1, 1}, 377}, {{2, 1}, 361}}},
    };
    for (const Case& c : cases) {
        TMap map(64, 64);
        c.paint(map);
        EXPECT_EQ(TRun(map).Changed(), c.expect) << c.name;
    }
}

TEST(TerrainPasses, ClassColoursCountBelowADistanceOf32) {
    TMap map(64, 64);
    const int near = map.AddColor(255 - 15, 10, 6);  // 31 from the water colour
    const int far = map.AddColor(255 - 16, 10, 6);   // 32
    map.Set(4, 4, near);
    map.Set(8, 8, far);
    EXPECT_EQ(TRun(map).Changed(), (TTiles{{{4, 4}, 16}}));
}

// 6 x 6 cells of class k at the given cells (i, j) of a 64 x 64 map.
TMap Cells(int k, const std::vector<std::pair<int, int>>& cells) {
    TMap map(64, 64);
    for (auto [i, j] : cells) map.Fill(6 * i, 6 * j, 6, 6, k);
    return map;
}
// The cells of an n x n square from (at, at), without the holes.
std::vector<std::pair<int, int>> Square(int n, std::vector<std::pair<int, int>> holes = {}, int at = 0) {
    std::vector<std::pair<int, int>> out;
    for (int j = at; j < at + n; ++j)
        for (int i = at; i < at + n; ++i)
            if (std::find(holes.begin(), holes.end(), std::make_pair(i, j)) == holes.end()) out.push_back({i, j});
    return out;
}
// The 36 tiles of the cell (i, j) as one list.
std::vector<int> CellTiles(const TRun& run, int i, int j) {
    std::vector<int> out;
    for (int y = 6 * j; y < 6 * j + 6; ++y)
        for (int x = 6 * i; x < 6 * i + 6; ++x) out.push_back(run.Tile(x, y));
    return out;
}

TEST(TerrainPasses, CellsOfLakesAndPlateaus) {
    // A lake cell with every neighbour marked is open water; one whose only open neighbour is its
    // lower-right diagonal is the inner down-right piece.
    TRun lake(Cells(2, Square(5, {{3, 3}})));
    EXPECT_EQ(CellTiles(lake, 1, 1), GetStamp(StampC2Full).Tiles);
    EXPECT_EQ(CellTiles(lake, 2, 2), GetStamp(StampC2InnerDownRight).Tiles);
    EXPECT_EQ(CellTiles(lake, 1, 4), GetStamp(StampC2EdgeDown).Tiles);
    // Beyond the world's edge nothing is open: the top row of cells is open water too.
    EXPECT_EQ(CellTiles(lake, 1, 0), GetStamp(StampC2Full).Tiles);
    // Only the upper-left and lower-right diagonals open: the piece made of the two inner corners.
    TRun both(Cells(2, Square(6, {{1, 1}, {3, 3}})));
    const std::vector<int> diagonal = CellTiles(both, 2, 2);
    EXPECT_EQ(diagonal, GetStamp(StampC2InnerUpLeftDownRight).Tiles);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(diagonal[size_t(5 - k + 6 * k)], 1825) << k;
    EXPECT_EQ(diagonal[0], 252);
    EXPECT_EQ(diagonal[35], 244);
    // A plateau's inside keeps its ground, its edge gets cliffs.
    TRun plateau(Cells(3, Square(5, {}, 1)));
    EXPECT_EQ(CellTiles(plateau, 3, 3), std::vector<int>(36, 2047));
    EXPECT_EQ(CellTiles(plateau, 1, 3), GetStamp(StampC3EdgeLeft).Tiles);
    std::vector<int> corner = GetStamp(StampC3OuterDownRight).Tiles;
    std::replace(corner.begin(), corner.end(), -1, 2047);  // the kept places show the ground
    EXPECT_EQ(CellTiles(plateau, 5, 5), corner);
}

TEST(TerrainPasses, ALoneCellIsRecolouredButNotStamped) {
    TMap map(64, 64);
    map.Set(6, 6, 2);  // one corner of cell (1, 1) is lake, the other three open ground
    TMapImage image = map.Image();
    std::vector<TBoard> boards(1);
    boards[0].Fill(2047);
    TTerrainPasses passes(image, 1, 1, boards);
    passes.Run();
    EXPECT_TRUE(passes.CellMarked(1, 1));
    for (int y = 6; y < 12; ++y)
        for (int x = 6; x < 12; ++x) EXPECT_EQ(passes.GetPixelIndex(x, y), 2) << x << "," << y;
    EXPECT_EQ(passes.GetPixelIndex(12, 6), 0);
    TBoard grass;
    grass.Fill(2047);
    EXPECT_EQ(boards[0], grass);
    // A corner of another colour keeps the cell unmarked; a bush colour is allowed only for plateaus.
    TMap mixed(64, 64);
    mixed.Set(6, 6, 3), mixed.Set(11, 11, 10), mixed.Set(18, 18, 2), mixed.Set(23, 23, 10);
    TMapImage mixedImage = mixed.Image();
    TTerrainPasses mixedPasses(mixedImage, 1, 1, boards);
    mixedPasses.MarkCells(3);
    EXPECT_TRUE(mixedPasses.CellMarked(1, 1));
    mixedPasses.MarkCells(2);
    EXPECT_FALSE(mixedPasses.CellMarked(3, 3));
}

TEST(TerrainPasses, StampsOffTheWorldAreSkipped) {
    TMapImage image = TMap(64, 64).Image();
    std::vector<TBoard> boards(1);
    boards[0].Fill(2047);
    TTerrainPasses passes(image, 1, 1, boards);
    passes.PlaceStamp(GetStamp(StampC10), 63, 63);  // only its top-left tile is inside
    passes.PlaceStamp(GetStamp(StampC2EdgeUp), -3, -4);
    passes.PlaceStamp(TStamp{"short", 2, 2, {5, 6, 7}}, 10, 10);
    TBoard expect;
    expect.Fill(2047);
    expect.Tiles[63 + 63 * 64] = 420;
    expect.Tiles[0] = 575, expect.Tiles[1] = 574, expect.Tiles[2] = 575;
    expect.Tiles[64] = 591, expect.Tiles[65] = 590, expect.Tiles[66] = 591;
    EXPECT_EQ(boards[0], expect);
    // A grove at the left edge of the world: its left column would lie at x = -1.
    TMap map(64, 64);
    map.Fill(0, 0, 8, 10, 1);
    TRun grove(map);
    EXPECT_EQ(grove.Tile(0, 1), 25);
    EXPECT_EQ(grove.Tile(0, 3), 57);
}

TEST(TerrainPasses, GroveBlocksJoinTheTreesAboveThem) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> blocks;  // the class-1 pixels that mark a block each
        TTiles expect;                            // some tiles of the result
    };
    // Block (1, 0) starts at (6, 0); block (1, 1) of the odd row at (3, 6), its upper-right neighbour;
    // block (2, 1) at (9, 6) has (1, 0) as its upper-left neighbour.
    const Case cases[] = {
        {"lower-left tree", {{9, 2}, {6, 8}},
         {{{3, 6}, 9}, {{4, 6}, 10}, {{5, 6}, 11}, {{6, 6}, 12}, {{7, 6}, 194}, {{8, 6}, 195},
          {{9, 6}, 108}, {{10, 6}, 109}, {{11, 6}, 110}, {{9, 7}, 209}, {{9, 8}, 225}, {{9, 9}, 63},
          {{6, 0}, 9}, {{5, 1}, 24}, {{12, 1}, 31}, {{5, 6}, 11}, {{2, 9}, 56}}},
        {"lower-right tree", {{9, 2}, {12, 8}},
         {{{6, 6}, 105}, {{7, 6}, 106}, {{8, 6}, 107}, {{9, 6}, 192}, {{10, 6}, 193}, {{11, 6}, 11},
          {{12, 6}, 12}, {{8, 7}, 208}, {{8, 8}, 224}, {{8, 9}, 56}, {{6, 8}, 137}, {{6, 9}, 2047}, {{7, 9}, 154}}},
    };
    for (const Case& c : cases) {
        TMap map(64, 64);
        for (auto [x, y] : c.blocks) map.Set(x, y, 1);
        TRun run(map);
        for (const auto& [at, tile] : c.expect) EXPECT_EQ(run.Tile(at.first, at.second), tile) << c.name << " at " << at.first << "," << at.second;
    }
}

TEST(TerrainPasses, WorldsInMemory) {
    // Two columns, and a level that already exists is read, keeps its own board under the stamps.
    TMap map(128, 64);
    map.Set(70, 3, 4);
    TMapImage image = map.Image();
    TWorldFiles world = BuildWorld(image, "w_", {{"w_a-1.orlum", "not a level"}});
    EXPECT_FALSE(world.Ok);
    EXPECT_NE(world.Error.find("w_a-1.orlum"), std::string::npos);
    image = map.Image();
    world = BuildWorld(image, "w_", {});
    ASSERT_TRUE(world.Ok);
    ASSERT_EQ(world.Files.size(), 3u);
    EXPECT_EQ(world.Files[2], (std::pair<std::string, std::string>{"bigmap.txt", "\"w_a-1.orlum\",\"w_b-1.orlum\"\r\n"}));
    TMapImage tooWide = TMap(27 * 64, 64).Image();
    EXPECT_FALSE(BuildWorld(tooWide, "w_", {}).Ok);
}

}  // namespace
