// The local player's frame: drawables of the 3 x 3 levels with their cells, a broken drawable that
// does not stop the frame, and the body colours.
#include <stdexcept>

#include "PlayersTestSupport.h"
#include "UAdventureLevel.h"
#include "UDisplay.h"
#include "UImageAnimation.h"
#include "UPlayer.h"
#include "UPlayerRender.h"

namespace {

// A drawable standing in a level as an NPC would; it notes the cell it was drawn in, or throws.
class TProbe : public TLevelNPC, public TDrawableObject {
public:
    TProbe(double x, double y, bool throws, std::vector<std::string>* log, std::string name)
        : Throws(throws), Log(log), Name(std::move(name)) {
        X = x;
        Y = y;
    }
    TNPCRecord Record() const override { return {X, Y, "", ""}; }
    bool IsVisible() const override { return true; }
    bool CoversPoint(double, double) const override { return false; }
    double GetDepth() override { return Y + 2; }
    void Draw(TLevelCanvas& canvas) override {
        const TPlayField& f = dynamic_cast<TPlayerRenderer&>(canvas).Field;
        Log->push_back(Name + "@" + std::to_string(f.DrawCellColumn) + std::to_string(f.DrawCellRow));
        if (Throws) throw std::runtime_error("broken");
    }
    bool Throws;
    std::vector<std::string>* Log;
    std::string Name;
};

class TTestAnimation : public TImageAnimation {
public:
    TTestAnimation(int w, int h) { CreateBitmap(w, h); }
    void LoadFromData(std::string, std::string) override {}
    int NextFrame() override { return 1000; }
};

class PlayerRenderTest : public TGameFolderTest {
protected:
    std::unique_ptr<TPlayer> P;
    std::vector<std::shared_ptr<TAdventureLevel>> Levels;
    TSurface Target{640, 480};

    void SetUp() override {
        TGameFolderTest::SetUp();
        P = std::make_unique<TPlayer>();
        DrawTarget = &Target;
        for (int i = 0; i < 9; ++i) Levels.push_back(std::make_shared<TAdventureLevel>("l" + std::to_string(i)));
        P->Level = Levels[4].get();
        P->NeighbourLevels[4] = Levels[4].get();
        P->X = 60;
        P->Y = 30;
    }
    void TearDown() override {
        DrawTarget = nullptr;
        ScreenTint = {0, 0, 0, 0};
        P.reset();
        Levels.clear();
        TGameFolderTest::TearDown();
    }
};

}  // namespace

TEST_F(PlayerRenderTest, DrawablesOfEveryCellDrawInOrderAndABrokenOneIsSkipped) {
    std::vector<std::string> log;
    P->NeighbourLevels[2 * 3 + 1] = Levels[5].get();  // the level to the right
    P->NeighbourLevels[0 * 3 + 0] = Levels[0].get();  // up-left
    Levels[4]->NPCs.push_back(std::make_unique<TProbe>(50, 40, false, &log, "low"));
    Levels[4]->NPCs.push_back(std::make_unique<TProbe>(50, 20, true, &log, "broken"));
    Levels[4]->NPCs.push_back(std::make_unique<TProbe>(40, 20, false, &log, "high"));
    Levels[5]->NPCs.push_back(std::make_unique<TProbe>(2, 30, false, &log, "right"));
    Levels[0]->NPCs.push_back(std::make_unique<TProbe>(60, 60, false, &log, "upleft"));
    Levels[3]->NPCs.push_back(std::make_unique<TProbe>(1, 1, false, &log, "unlinked"));  // not a neighbour
    P->Renderer->UpdateCamera();
    EXPECT_GT(P->CameraX, 64 - 40);  // the right neighbour lets the camera follow
    RenderPlayerFrame(*P);
    // Cell by cell (columns, then rows), each sorted by depth then x; the broken one changes nothing.
    EXPECT_EQ(log, (std::vector<std::string>{"upleft@00", "high@11", "broken@11", "low@11", "right@21"}));
    EXPECT_EQ(P->Renderer->Field.DrawCellColumn, 1);
    // A drawable far below the status display band is not drawn; one in the top band is.
    log.clear();
    Levels[5]->NPCs.clear();
    Levels[0]->NPCs.clear();
    Levels[4]->NPCs.clear();
    Levels[4]->NPCs.push_back(std::make_unique<TProbe>(50, 3000, false, &log, "top"));
    Levels[4]->NPCs.push_back(std::make_unique<TProbe>(50, 5000, false, &log, "never"));
    RenderPlayerFrame(*P);
    EXPECT_EQ(log, (std::vector<std::string>{"top@11"}));
}

TEST_F(PlayerRenderTest, OverlaysDrawWithoutPictures) {
    // No pictures are loaded in this folder: every overlay still draws safely.
    for (int overlay : {0, 1, 3}) {
        P->SetMode(ModeOverlay);
        P->OverlayMode = overlay;
        P->ReadingText = "line one\nline two";
        P->ReadingLine = 1;
        RenderPlayerFrame(*P);
    }
    P->SetMode(ModeDead);
    RenderPlayerFrame(*P);
    P->Level = nullptr;  // no level: nothing at all
    Target.Fill(PixelRGB(1, 2, 3));
    RenderPlayerFrame(*P);
    EXPECT_TRUE(SameColor(Target.GetPixel(5, 5), PixelRGB(1, 2, 3)));
}

TEST(BodyColours, SlotsGoToTheirPaletteEntries) {
    TTestAnimation body(4, 2);
    for (int i = 0; i < 8; ++i) body.Bits[size_t(i)] = uint8_t(i);  // row 0: 0 1 2 3, row 1: 4 5 6 7
    for (int i = 0; i < 256; ++i) body.ColorTable[size_t(i)] = {uint8_t(i), 100, 100};
    body.TransparentIndex = 2;
    const std::array<int, 6> colors{4, 10, 7, 1, 0, 18};  // red, blue, green, yellow, white, black
    TSurface work(1, 1);
    ASSERT_TRUE(ColorizeBody(body, colors, 0, 0, 4, 2, work));
    auto rgb = [](TRgb c) { return PixelRGB(c.R, c.G, c.B); };
    // ColorSlots 5, 6, 4, 3, 1, 0: entry 5 takes slot 0, entry 6 slot 1, 4 slot 2, 3 slot 3, 1 slot 4, 0 slot 5.
    EXPECT_TRUE(SameColor(work.GetPixel(1, 1), rgb(ColorTable[4])));   // entry 5
    EXPECT_TRUE(SameColor(work.GetPixel(2, 1), rgb(ColorTable[10])));  // entry 6
    EXPECT_TRUE(SameColor(work.GetPixel(0, 1), rgb(ColorTable[7])));   // entry 4
    EXPECT_TRUE(SameColor(work.GetPixel(3, 0), rgb(ColorTable[1])));   // entry 3
    EXPECT_TRUE(SameColor(work.GetPixel(1, 0), rgb(ColorTable[0])));   // entry 1
    EXPECT_TRUE(SameColor(work.GetPixel(0, 0), rgb(ColorTable[18])));  // entry 0
    EXPECT_TRUE(SameColor(work.GetPixel(2, 0), work.KeyColor()));      // the transparent entry
    EXPECT_TRUE(SameColor(work.GetPixel(3, 1), PixelRGB(7, 100, 100)));
    // Colour numbers from outside are held to the table.
    ASSERT_TRUE(ColorizeBody(body, {99, -5, 0, 0, 0, 0}, 3, 1, 1, 1, work));
    EXPECT_TRUE(SameColor(work.GetPixel(0, 0), PixelRGB(7, 100, 100)));
}

// A part reaching outside the picture gives only what lies inside, and says where that lies in the
// part; the rest of the scratch image (an earlier part's pixels) is never part of it.
TEST(BodyColours, PartsOutsideThePictureGiveOnlyWhatLiesInside) {
    TTestAnimation body(4, 2);
    for (int i = 0; i < 8; ++i) body.Bits[size_t(i)] = uint8_t(10 + i);
    for (int i = 0; i < 256; ++i) body.ColorTable[size_t(i)] = {uint8_t(i), 50, 50};
    struct Case {
        int SrcX, SrcY, Width, Height;
        std::optional<TColouredPart> Drawn;
    };
    const Case cases[] = {
        {0, 0, 4, 2, TColouredPart{0, 0, 4, 2}},
        {-1, -1, 6, 4, TColouredPart{1, 1, 4, 2}},
        {2, 1, 10, 10, TColouredPart{0, 0, 2, 1}},
        {-3, 0, 4, 1, TColouredPart{3, 0, 1, 1}},
        {4, 0, 2, 2, std::nullopt},
        {-10, -10, 5, 5, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.SrcX) + "," + std::to_string(c.SrcY));
        TSurface work(8, 8);
        work.Fill(PixelRGB(1, 2, 3));
        const auto drawn = ColorizeBody(body, {}, c.SrcX, c.SrcY, c.Width, c.Height, work);
        ASSERT_EQ(drawn.has_value(), c.Drawn.has_value());
        if (!drawn) continue;
        EXPECT_EQ(std::tie(drawn->DX, drawn->DY, drawn->Width, drawn->Height),
                  std::tie(c.Drawn->DX, c.Drawn->DY, c.Drawn->Width, c.Drawn->Height));
        // The first pixel written is the picture's pixel at the part's corner moved by the offset.
        const int index = 10 + (c.SrcY + drawn->DY) * 4 + c.SrcX + drawn->DX;
        EXPECT_TRUE(SameColor(work.GetPixel(0, 0), PixelRGB(uint8_t(index), 50, 50)));
        EXPECT_TRUE(SameColor(work.GetPixel(drawn->Width, 0), PixelRGB(1, 2, 3)));
    }
}

TEST_F(PlayerRenderTest, EachPlayerDrawsWithItsOwnRendererAndOutlivesAnother) {
    // A second player (the editor's test play, a snapshot) has a renderer of its own; freeing it
    // leaves the first one's intact.
    {
        TPlayer second;
        EXPECT_NE(second.Renderer.get(), P->Renderer.get());
        second.Level = Levels[4].get();
        second.NeighbourLevels[4] = Levels[4].get();
        RenderPlayerFrame(second);
    }
    P->Renderer->UpdateCamera();
    RenderPlayerFrame(*P);
    EXPECT_EQ(&P->Renderer->Player, P.get());
}

TEST_F(PlayerRenderTest, AScriptTintCoversThePlayFieldAndOnlyWhileSet) {
    const TPixel before = [&] {
        RenderPlayerFrame(*P);
        return Target.GetPixel(100, 100);
    }();
    ScreenTint = {1, 0, 0, 1};  // full red over everything below the status display
    RenderPlayerFrame(*P);
    EXPECT_TRUE(SameColor(Target.GetPixel(100, 100), PixelRGB(255, 0, 0)));
    ScreenTint = {0, 0, 0, 0};
    RenderPlayerFrame(*P);
    EXPECT_TRUE(SameColor(Target.GetPixel(100, 100), before));
    UseDirectX7 = false;  // without effects there is no tint
    ScreenTint = {1, 0, 0, 1};
    RenderPlayerFrame(*P);
    UseDirectX7 = true;
    EXPECT_TRUE(SameColor(Target.GetPixel(100, 100), before));
}
