// The world of the game folder's "levelgen.png", generated and then played: every level loads with the
// game's readers, and the player walks it with the game folder's "arrays.dat".
#include <array>
#include <cstdlib>
#include <set>

#include "PlayersTestSupport.h"
#include "UAdventureLevel.h"
#include "UArrays.h"
#include "UGameInput.h"
#include "UGenerateWorld.h"
#include "UImageAnimation.h"
#include "UPlayer.h"
#include "WorldChecker.h"

namespace fs = std::filesystem;

namespace {

fs::path GameDir() { return fs::path(std::getenv("ORLUM_GAME_DIR")); }

std::string ReadBytes(const fs::path& p) {
    std::string bytes;
    EXPECT_TRUE(ReadWholeFile(p.string(), bytes)) << p;
    return bytes;
}

class PlayGeneratedWorldTest : public TGameFolderTest {
protected:
    std::unique_ptr<TPlayer> P;
    TGenerateResult World;

    void SetUp() override {
        TGameFolderTest::SetUp();
        OnlineLevels.clear();
        Write("arrays.dat", ReadBytes(GameDir() / "arrays.dat"));
        ASSERT_TRUE(LoadArraysFile());
        for (const char* a : {"idle", "walk", "swim", "push"})
            Write(std::string("movas/") + a + ".mova",
                  "SPRITE 0 BODY 0 0 32 32\nLOOP\nCONTINUOUS\nANI\n0 0 0\n0 0 0\n0 0 0\n0 0 0\nANIEND\n");
        World = GenerateWorld((GameDir() / "levelgen.png").string(), (Folder / "levels").string() + "/", "tutorial_");
        ASSERT_TRUE(World.Ok) << World.Reason;
        for (const std::string& f : World.Files) AddToFileIndex(BareFileName(f), f);
        BigMapLevels.clear();
        for (int r = 1; r <= 4; ++r)
            for (char c : {'a', 'b', 'c'}) BigMapLevels.push_back(std::string("tutorial_") + c + "-" + std::to_string(r) + ".orlum");
        BigMapColumns = 3;
        BigMapRows = 4;
        P = std::make_unique<TPlayer>();
        SetLocalPlayer(P.get());
        P->LevelFile = "tutorial_b-4.orlum";
        P->X = 32;
        P->Y = 60;
        P->Respawn(false);
        ASSERT_EQ(P->LevelName, "tutorial_b-4.orlum");
    }
    void TearDown() override {
        P.reset();
        OnlineLevels.clear();
        BigMapLevels.clear();
        BigMapColumns = BigMapRows = 0;
        TGameFolderTest::TearDown();
    }
    // Holds a key until the test says stop or the ticks run out; true when it said stop.
    bool HoldUntil(int action, int ticks, const std::function<bool()>& done) {
        Held[action] = true;
        bool reached = false;
        for (int i = 0; i < ticks && !reached; ++i) {
            P->Tick();
            reached = done();
        }
        Held[action] = false;
        P->Tick();
        return reached;
    }
    int TileAtFeet() const { return P->TileAt(P->X + 1.5, P->Y + 2); }
};

TEST_F(PlayGeneratedWorldTest, TheSampleMapShowsEveryClass) {
    std::unique_ptr<TImageAnimation> map = LoadImageFile((GameDir() / "levelgen.png").string());
    map->NextFrame();
    EXPECT_EQ(map->Width, 192);
    EXPECT_EQ(map->Height, 256);
    std::set<uint32_t> used;
    for (int y = 0; y < map->Height; ++y)
        for (int x = 0; x < map->Width; ++x) used.insert(map->PixelColor(x, y));
    for (const TRGB& c : TerrainClassColors) EXPECT_EQ(used.count(uint32_t(c.R) << 16 | uint32_t(c.G) << 8 | c.B), 1u);
    // The start spot (32, 60) of level b-4 and the player's body there are open ground.
    for (int y = 252; y < 256; ++y)
        for (int x = 96; x < 99; ++x) EXPECT_EQ(map->PixelColor(x, y), 0x188C18u) << x << "," << y;
}

TEST_F(PlayGeneratedWorldTest, EveryLevelLoadsIntoTheEditorAndTheGame) {
    ASSERT_EQ(World.Files.size(), 13u);
    for (size_t i = 0; i + 1 < World.Files.size(); ++i) {
        const std::string bytes = ReadBytes(World.Files[i]);
        TEditorLevel editor(0);
        EXPECT_TRUE(editor.LoadFromStream(bytes).Ok) << World.Files[i];
        TAdventureLevel running;
        EXPECT_TRUE(running.LoadFromStream(bytes).Ok) << World.Files[i];
        // The running level cycles its water tiles through their animation.
        TBoard still = running.Board;
        for (uint16_t& t : still.Tiles)
            if (t >= 2101 && t <= 2103) t = 16;
        EXPECT_EQ(still, editor.Board) << World.Files[i];
        const int c = int(i % 3), r = int(i / 3);
        EXPECT_EQ(int(editor.Links.size()), (c > 0) + (c < 2) + (r > 0) + (r < 3)) << World.Files[i];
    }
}

TEST_F(PlayGeneratedWorldTest, WalksTheWorldOfTheSampleMap) {
    // From the start up the path, over the edge into the level above and back.
    EXPECT_EQ(P->GetStatus(), StatusIdle);
    ASSERT_TRUE(HoldUntil(ActionUp, 400, [&] { return P->LevelName == "tutorial_b-3.orlum"; }));
    EXPECT_GT(P->Y, 55);
    ASSERT_TRUE(HoldUntil(ActionDown, 40, [&] { return P->LevelName == "tutorial_b-4.orlum"; }));
    EXPECT_LT(P->Y, 5);

    // East of the path a plateau: its cliff stops the player at its foot (x = 50).
    P->WarpToLevel("tutorial_b-4.orlum", 40, 10);
    HoldUntil(ActionRight, 60, [] { return false; });
    EXPECT_GT(P->X, 44);
    EXPECT_LE(P->X + 2.5, 50);
    EXPECT_EQ(P->LevelName, "tutorial_b-4.orlum");

    // West of it the lake: over its beach into the water, where the player swims.
    P->WarpToLevel("tutorial_b-4.orlum", 28, 10);
    ASSERT_TRUE(HoldUntil(ActionLeft, 80, [&] { return P->GetStatus() == StatusSwimming; }));
    EXPECT_TRUE(SortedArrayContains(WaterTiles, TileAtFeet()));
    EXPECT_LT(P->X, 22);

    // In the south-east a grove: its trees stop the player.
    P->WarpToLevel("tutorial_c-4.orlum", 4, 40);
    HoldUntil(ActionRight, 60, [] { return false; });
    EXPECT_GT(P->X, 14);
    EXPECT_LE(P->X + 2.5, 21);
    EXPECT_NE(P->GetStatus(), StatusSwimming);
}

TEST_F(PlayGeneratedWorldTest, AnIndependentCheckerAgrees) {
    // Tiles the map's colours must give: the pond beside the path, a shrub, a boulder, the start on
    // open ground, the lake's water and the plateau's cliff.
    const QStringList tiles = {
        "--tile", "tutorial_b-1.orlum", "36", "40", "16",    //
        "--tile", "tutorial_b-4.orlum", "36", "38", "420",   //
        "--tile", "tutorial_b-4.orlum", "37", "39", "437",   //
        "--tile", "tutorial_b-1.orlum", "40", "24", "2",     //
        "--tile", "tutorial_b-4.orlum", "33", "62", "2047",  //
        "--tile", "tutorial_b-4.orlum", "32", "50", "301",   //
        "--tile", "tutorial_b-4.orlum", "5", "10", "322",    //
        "--tile", "tutorial_b-4.orlum", "51", "10", "143",   //
    };
    const auto [status, output] = CheckWorld((Folder / "levels").string(), tiles);
    EXPECT_EQ(status, 0) << output;
}

}  // namespace
