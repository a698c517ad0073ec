// What scripts change of the game's pictures through the game's own world: the world map and the
// minimap with their level grids, the letters, and the tileset's palette.
#include <gtest/gtest.h>

#include "../players/PlayersTestSupport.h"
#include "UAdventureLevel.h"
#include "UImageAnimation.h"
#include "UPlayerRender.h"
#include "UScriptWorld.h"

namespace {

std::string PaletteImage(uint8_t red) {
    fixtures::TPng png;
    png.Width = 4;
    png.Height = 2;
    png.Pixels = std::vector<uint8_t>(8, 1);
    png.PaletteCount = 2;
    png.Colors = {{0, 0, 0}, {red, 20, 30}};
    return fixtures::MakePng(png);
}

class WorldEffects : public TGameFolderTest {
protected:
    std::unique_ptr<TPlayer> P;
    TAdventureLevel Level{"b.orlum"};
    TSurfaceOwner Tileset, MiniMap;

    void SetUp() override {
        TGameFolderTest::SetUp();
        P = std::make_unique<TPlayer>();
        SetLocalPlayer(P.get());
        P->Level = &Level;
        RenderImages.Tileset = &Tileset;
        RenderImages.MiniMap = &MiniMap;
    }
    void TearDown() override {
        RenderImages = TRenderImages();
        SetWorldMapPicture(nullptr);
        CurrentTilesetName = "pics1.png";
        P.reset();
        TGameFolderTest::TearDown();
    }
};

}  // namespace

TEST_F(WorldEffects, SetMapReplacesPictureGridAndEveryMarker) {
    Write("night.png", PaletteImage(200));
    Write("night.txt", "a.orlum,b.orlum\nc.orlum,d.orlum\n\nignored\n");
    BigMapColumns = 5;
    GameScriptWorld().SetMap(false, "night.png", "night.txt", 256, 128);
    ASSERT_NE(RenderImages.MapAnimation, nullptr);
    EXPECT_EQ(RenderImages.MapAnimation->Width, 4);
    EXPECT_EQ(BigMapLevels, (std::vector<std::string>{"a.orlum", "b.orlum", "c.orlum", "d.orlum"}));
    EXPECT_EQ(BigMapColumns, 2);
    EXPECT_EQ(BigMapRows, 2);
    EXPECT_EQ(BigMapScale.X, 256);
    EXPECT_FALSE(P->OffBigMap);  // b.orlum is on the new grid

    // The minimap the same way; a list whose first line is empty keeps the columns it had, and a
    // grid of no columns has no rows.
    Write("empty.txt", "\nx.orlum\n");
    MiniMapColumns = 0;
    GameScriptWorld().SetMap(true, "night.png", "empty.txt", 128, 128);
    EXPECT_EQ(MiniMap.ImageName, "night.png");
    EXPECT_TRUE(MiniMapLevels.empty());
    EXPECT_EQ(MiniMapRows, 0);
    EXPECT_TRUE(P->OffMiniMap);

    // A picture that does not decode ends the command: picture and grid stay.
    Write("broken.png", "not a picture");
    const TImageAnimation* kept = RenderImages.MapAnimation;
    GameScriptWorld().SetMap(false, "broken.png", "empty.txt", 1, 1);
    EXPECT_EQ(RenderImages.MapAnimation, kept);
    EXPECT_EQ(BigMapLevels.size(), 4u);
}

TEST_F(WorldEffects, BackPaletteRecoloursTheTilesetOnceAndLettersChange) {
    Write("pics1.png", PaletteImage(100));
    Write("night.png", PaletteImage(200));
    Tileset.SetImage("pics1.png");
    ASSERT_NE(Tileset.GetAnimation(), nullptr);
    GameScriptWorld().SetBackPalette("night.png");
    EXPECT_EQ(Tileset.GetAnimation()->ColorTable[1].R, 200);
    EXPECT_EQ(CurrentTilesetName, "night.png");
    GameScriptWorld().SetBackPalette("missing.png");  // nothing to read: nothing changes
    EXPECT_EQ(CurrentTilesetName, "night.png");

    Write("letters2.png", PaletteImage(1));
    GameScriptWorld().SetLetters("letters2.png");
    EXPECT_EQ(P->Renderer->FontImage->ImageName, "letters2.png");
}
