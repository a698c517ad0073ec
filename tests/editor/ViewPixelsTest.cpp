// The editor view and the palette drawn onto surfaces, sampled against the synthetic pictures.
#include "EditorTestSupport.h"

using namespace editor_test;

namespace {

class ViewPixelsTest : public EditorTest {
protected:
    TSurface View{640, 480};
    TPixel At(int x, int y) { return View.GetPixel(x, y); }
    static TPixel Inverted(TPixel p) { return p ^ 0x00FFFFFFu; }
};

TEST_F(ViewPixelsTest, TilesLinksAndSignsInTheirFrameColours) {
    SetTile(2, 1, 17);
    Editor->RedrawLevel();
    auto link = std::make_unique<TEditorLink>();
    link->X = 10;
    link->Y = 10;
    link->Width = 2;
    link->Height = 3;
    L().Links.push_back(std::move(link));
    auto sign = std::make_unique<TEditorSign>();
    sign->Setup(20, 5, "x");
    L().Signs.push_back(std::move(sign));
    Editor->DrawView(View);
    EXPECT_TRUE(SameColor(At(2 * 16 + 3, 16 + 9), TileColour(17)));
    EXPECT_TRUE(SameColor(At(0, 0), TileColour(0)));
    const struct {
        int X, Y;
        TPixel Colour;
    } samples[] = {{160, 160, PixelRGB(255, 255, 0)},      {161, 170, PixelRGB(255, 192, 0)},
                   {162, 170, PixelRGB(255, 128, 0)},      {160 + 31, 160 + 47, PixelRGB(255, 255, 0)},
                   {163, 170, TileColour(0)},              {320, 80, PixelRGB(255, 0, 0)},
                   {350, 81, PixelRGB(192, 0, 0)},    {322, 80 + 13, PixelRGB(128, 0, 0)}};
    for (const auto& s : samples) EXPECT_TRUE(SameColor(At(s.X, s.Y), s.Colour)) << s.X << "," << s.Y;
    // Scrolled: the same level pixel moves by the scroll position.
    Editor->SetScrollPosition(100, 150);
    Editor->DrawView(View);
    EXPECT_TRUE(SameColor(At(60, 10), PixelRGB(255, 255, 0)));
}

TEST_F(ViewPixelsTest, ABaddyAtItsAnchorAndTheBandAroundThePickedOne) {
    for (int type : {0, 5}) {
        L().Baddies.push_back(std::make_unique<TEditorBaddy>());
        L().Baddies.back()->Setup(10, 10 + type, type, "", "", "");
    }
    Editor->DrawView(View);
    // Type 0 (44 x 66, anchor 22, 30) at tile (10, 10): its picture starts at (154, 146).
    EXPECT_TRUE(SameColor(At(154, 146), TileColour(0)));  // its transparent corner
    EXPECT_TRUE(SameColor(At(155, 146), OppsColour(0)));
    EXPECT_TRUE(SameColor(At(197, 211), OppsColour(0)));
    EXPECT_TRUE(SameColor(At(198, 211), TileColour(0)));
    // The frog (24 x 26, anchor 12, 10) at (10, 15): from (164, 246).
    EXPECT_TRUE(SameColor(At(165, 246), OppsColour(5)));
    EXPECT_TRUE(SameColor(At(163, 246), TileColour(0)));
    // Picked and not dragged: a band two pixels wide, inverted, around its picture.
    Click(170, 170);
    ASSERT_EQ(L().PickedKind, PickedBaddy);
    Editor->DrawView(View);
    EXPECT_TRUE(SameColor(At(152, 170), Inverted(TileColour(0))));
    EXPECT_TRUE(SameColor(At(153, 144), Inverted(TileColour(0))));
    EXPECT_TRUE(SameColor(At(151, 170), TileColour(0)));
    EXPECT_TRUE(SameColor(At(160, 170), OppsColour(0)));
}

TEST_F(ViewPixelsTest, TheSelectionBandAndTheFloatingPiece) {
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) SetTile(x, y, 30 + x + 2 * y);
    Editor->RedrawLevel();
    Editor->MouseDown(0, 0, TMouseButton::Left, false);
    Editor->MouseMove(32, 32);
    Editor->MouseUp(32, 32);
    Editor->DrawView(View);
    EXPECT_TRUE(SameColor(At(33, 10), Inverted(TileColour(0))));
    EXPECT_TRUE(SameColor(At(10, 33), Inverted(TileColour(0))));
    EXPECT_TRUE(SameColor(At(31, 31), TileColour(33)));  // inside stays
    // Lifted and moved: the piece shows opaque where it floats, the hole shows the current tile.
    Editor->MouseDown(8, 8, TMouseButton::Left, false);
    Editor->MouseMove(8 + 160, 8 + 80);
    Editor->DrawView(View);
    EXPECT_TRUE(SameColor(At(160 + 1, 80 + 1), TileColour(30)));
    EXPECT_TRUE(SameColor(At(160 + 17, 80 + 17), TileColour(33)));
    EXPECT_TRUE(SameColor(At(1, 1), TileColour(0)));
    // Outside the visible part of the level: the background.
    Editor->SetViewSize(600, 400);
    Editor->DrawView(View);
    EXPECT_TRUE(SameColor(At(620, 10), PixelRGB(192, 192, 192)));
    EXPECT_TRUE(SameColor(At(10, 450), PixelRGB(192, 192, 192)));
}

TEST_F(ViewPixelsTest, PalettePagesHoverTextsAndClicks) {
    TSurface palette(PaletteWidth, PaletteHeight);
    Editor->SetPalettePage(TPalettePage::Tiles);
    Editor->PaintPalette(palette);
    EXPECT_TRUE(SameColor(palette.GetPixel(3 * 16 + 1, 2 * 16 + 1), TileColour(35)));
    Editor->PaletteMouseMove(3 * 16 + 1, 2 * 16 + 1);
    EXPECT_EQ(Window.Status, "Select tile (3, 2)");
    // Tiles of later blocks of 16 x 32 lie to the right.
    Editor->PaletteX = 256;
    EXPECT_EQ(Editor->PaletteTileAt(0, 0), 512);
    Editor->PaletteX = 0;
    Editor->PaletteMouseDown(3 * 16 + 1, 2 * 16 + 1, true);
    EXPECT_EQ(Editor->CurrentTile, 35);

    Editor->SetPalettePage(TPalettePage::Things);
    Editor->PaintPalette(palette);
    EXPECT_TRUE(SameColor(palette.GetPixel(2, 2), OppsColour(0)));
    EXPECT_TRUE(SameColor(palette.GetPixel(170, 250), Editor->ButtonFace));
    // The hover text says "chest" from y 135, a click chooses one only from y 175.
    const struct {
        int X, Y;
        const char* Status;
    } hovers[] = {{90, 140, "Select chest"}, {20, 200, "Select npc"}, {60, 80, "Select Frog"},
                  {5, 130, ""},              {150, 100, "Select Lizardon"}};
    for (const auto& h : hovers) {
        Editor->PaletteMouseMove(h.X, h.Y);
        EXPECT_EQ(Window.Status, h.Status) << h.X << "," << h.Y;
    }
    Editor->PaletteMouseDown(140, 140, false);  // "chest" on hover, the dragon's picture on a click
    EXPECT_EQ(L().PickedKind, PickedBaddy);
    EXPECT_EQ(L().FloatTiles[0], 9);

    // The object page: an object 12 tiles wide is drawn at 7/8, one 23 wide at 3/8.
    EditorObjects() = {{"Wide", 12, 1, std::vector<int>(12, 40)}, {"Wider", 23, 1, std::vector<int>(23, 41)}};
    Editor->ObjectsLoaded();
    Editor->ChooseObject(0);
    Editor->PaintPalette(palette);
    EXPECT_TRUE(SameColor(palette.GetPixel(12 * 14 - 1, 13), TileColour(40)));
    EXPECT_TRUE(SameColor(palette.GetPixel(12 * 14, 13), Editor->ButtonFace));
    EXPECT_TRUE(SameColor(palette.GetPixel(5, 14), Editor->ButtonFace));
    Editor->ChooseObject(1);
    Editor->PaintPalette(palette);
    EXPECT_TRUE(SameColor(palette.GetPixel(23 * 6 - 1, 5), TileColour(41)));
    EXPECT_TRUE(SameColor(palette.GetPixel(23 * 6, 5), Editor->ButtonFace));
    Editor->PaletteMouseMove(1, 1);
    EXPECT_EQ(Window.Status, "Select object Wider");
}

}  // namespace
