/*
 * Runs the display layer against a real Qt screen and reads pixels and sizes back. The fixture
 * brings the display up, makes ScreenImage and undoes both after each test, because the display,
 * the full-screen flag, UseDirectX7 and the wait option are global and would leak into the next
 * test. Pictures travel from a palette bitmap through MakeImage into ScreenImage, where GetPixel
 * checks them; FlipDisplay then hands the result to the game view. The helper tests at the top run
 * without the fixture.
 */
#include "UDisplay.h"
#include "UGameView.h"
#include "UGifAnimation.h"
#include "UGlobals.h"
#include "UOrlumImage.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

namespace {

class DisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        UseDirectX7 = true;
        InitDisplay();
        // The screen image is made after InitDisplay, since an image made without a display has no
        // surface and reports width 0.
        ScreenImage = TOrlumImage::CreateScreen();
    }
    void TearDown() override {
        // Undone in reverse: the images and the full-screen state go while the display still
        // exists, and FreeDisplay comes after them.
        ApplyVSyncOption(false);
        ScreenImage.reset();
        DisableFullScreen();
        FreeDisplay();
        UseDirectX7 = true;
    }
};

// A 3 x 2 decoded picture with index 1 transparent.
struct TSmallPicture : TImageAnimation {
    TSmallPicture() {
        CreateBitmap(3, 2);
        // Rows of three: the top row is 0, 1, 2, so its middle pixel is the transparent one.
        Bits = {0, 1, 2, 1, 1, 0};
        Palette[0] = {10, 20, 30};
        Palette[1] = {255, 0, 255};
        Palette[2] = {1, 2, 3};
        TransparentIndex = 1;
        ApplyPalette();
    }
    void LoadFromData(std::string, std::string) override {}
    int NextFrame() override { return 1000; }
};

}  // namespace

TEST(DisplayHelpers, NextPowerOfTwo) {
    // The result is never below 2, even for 0 and 1, and a value that is already a power of two
    // stays as it is.
    const int cases[][2] = {{0, 2}, {1, 2}, {2, 2}, {3, 4}, {64, 64}, {1025, 2048}};
    for (auto& c : cases) EXPECT_EQ(NextPowerOfTwo(c[0]), c[1]) << c[0];
}

TEST(DisplayHelpers, ImagesWithoutDisplayHaveNoSurface) {
    FreeDisplay();
    auto image = TOrlumImage::Create();
    image->SetSize(10, 10);
    EXPECT_EQ(image->Width(), 0);
    EXPECT_EQ(image->GetPixel(0, 0), 0u);
    EXPECT_FALSE(DisplayCanDraw());
}

TEST_F(DisplayTest, SurfaceGrowsToFitTheWindow) {
    // The surface takes a whole 4:3 size, not the window's own: 900 x 500 gives 1024 x 768. A
    // window 2000 wide gets 1920 x 1440, so the surface can stay narrower than the window.
    FitSurfaceToWindow(900, 500);
    EXPECT_EQ(DisplayBackBuffer()->Width(), 1024);
    EXPECT_EQ(DisplayBackBuffer()->Height(), 768);
    FitSurfaceToWindow(2000, 100);
    EXPECT_EQ(DisplayBackBuffer()->Width(), 1920);
    EXPECT_EQ(DisplayBackBuffer()->Height(), 1440);
    FitSurfaceToWindow(10, 10);  // never shrinks
    EXPECT_EQ(ScreenImage->Width(), 1920);
}

TEST_F(DisplayTest, ModesAreAvailableWhenTheScreenHoldsThem) {
    ProbeDisplayModes();
    const QSize screen = QGuiApplication::primaryScreen()->size();
    // Mode 0 must be available whatever the screen size, so the comparison below starts at 1.
    EXPECT_TRUE(DisplayModes[0].Available);
    for (int i = 1; i < DisplayModeCount; ++i)
        EXPECT_EQ(DisplayModes[i].Available,
                  screen.width() >= DisplayModes[i].Width && screen.height() >= DisplayModes[i].Height);
}

TEST_F(DisplayTest, FullScreenShowsTheModeSize) {
    EnableFullScreen();
    SetDisplayMode(1024, 768);
    InitDisplay();
    EXPECT_TRUE(::IsFullScreen);
    EXPECT_EQ(DisplayWidth(), 1024);
    EXPECT_GE(DisplayBackBuffer()->Width(), 1024);
    GameView()->resize(2048, 1536);  // twice the mode: points map back at half
    EXPECT_EQ(GameView()->MapToView(QPoint(200, 100)), QPoint(100, 50));
    DisableFullScreen();
    EXPECT_FALSE(::IsFullScreen);
}

TEST_F(DisplayTest, PicturesReachTheScreenWithTheirKey) {
    TSmallPicture pic;
    auto image = MakeImage(&pic, false);
    ASSERT_EQ(image->Width(), 3);
    // The key is the palette colour of the transparent index, here entry 1.
    EXPECT_EQ(KeyColorOf(&pic, image.get()), PixelRGB(255, 0, 255));
    ScreenImage->Fill(PixelRGB(9, 9, 9));
    // With the key on, the middle pixel of the top row is skipped and the fill of 9, 9, 9 shows
    // through; without it the key colour itself is drawn.
    ScreenImage->Draw(10, 10, 0, 0, 3, 2, image.get(), true);
    EXPECT_EQ(ScreenImage->GetPixel(10, 10), PixelRGB(10, 20, 30));
    EXPECT_EQ(ScreenImage->GetPixel(11, 10), PixelRGB(9, 9, 9));
    EXPECT_EQ(ScreenImage->GetPixel(12, 10), PixelRGB(1, 2, 3));
    ScreenImage->Draw(10, 10, 0, 0, 3, 2, image.get(), false);
    EXPECT_EQ(ScreenImage->GetPixel(11, 10), PixelRGB(255, 0, 255));
    FlipDisplay();

    // Effects: drawn while on; off ("dontusedirectx7") they draw nothing and the caller draws plainly.
    ScreenImage->Fill(PixelRGB(0, 0, 0));
    auto texture = MakeImage(&pic, true);
    ASSERT_NE(texture, nullptr);
    EXPECT_TRUE(ScreenImage->DrawEffect(texture.get(), 0, 0, 640, 480, 1, 1, 1, 1, 1, 3, 2, 0, 0, 5, 5, true));
    EXPECT_EQ(ScreenImage->GetPixel(5, 5), PixelRGB(10, 20, 30));
    // x 700 lies outside the 640 wide area, yet the call still returns true: the result tells that
    // effects are on, not that a pixel was drawn.
    EXPECT_TRUE(ScreenImage->DrawEffect(texture.get(), 0, 0, 640, 480, 1, 1, 1, 1, 1, 3, 2, 0, 0, 700, 5, true));
    DrawScreenTint(0, 0, 1, 0.5, 640, 480);
    // The tint is added at full strength over the screen dimmed by half: 10 and 20 become 5 and
    // 10, and blue is 30 / 2 + 255, capped at 255.
    EXPECT_EQ(ScreenImage->GetPixel(5, 5), PixelRGB(5, 10, 255));
    UseDirectX7 = false;
    EXPECT_FALSE(ScreenImage->DrawEffect(texture.get(), 0, 0, 640, 480, 1, 1, 1, 1, 1, 3, 2, 0, 0, 20, 20, true));
    // Still the blue that the tint left on black, so the refused effect touched nothing.
    EXPECT_EQ(ScreenImage->GetPixel(20, 20), PixelRGB(0, 0, 255));
    EXPECT_EQ(MakeImage(&pic, true), nullptr);
    DrawScreenTint(1, 1, 1, 1, 640, 480);
    EXPECT_EQ(ScreenImage->GetPixel(20, 20), PixelRGB(0, 0, 255));
}

// Counts the paints of a widget.
struct TPaintCounter : QObject {
    int Paints = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++Paints;
        // Returning false lets the event go on to the widget, so counting does not stop the
        // painting.
        return false;
    }
};

TEST_F(DisplayTest, WaitVerticalPacesTheFlipByTheScreensRefresh) {
    // Set before the view exists, the option reaches the view made later.
    FreeDisplay();
    ApplyVSyncOption(true);
    InitDisplay();
    ASSERT_NE(GameView(), nullptr);
    EXPECT_TRUE(GameView()->WaitsVertical());
    TGameView& view = *GameView();
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    TPaintCounter counter;
    // Qt drops the filter when the counter is destroyed at the end of the test, before TearDown
    // frees the display.
    view.installEventFilter(&counter);
    for (const bool wait : {true, false}) {
        SCOPED_TRACE(wait);
        ApplyVSyncOption(wait);
        EXPECT_EQ(view.WaitsVertical(), wait);
        // Paints left over from showing the view are handled before the count is reset, so that
        // only those caused by the two flips are counted.
        QCoreApplication::processEvents();
        counter.Paints = 0;
        FlipDisplay();
        FlipDisplay();  // two flips before the screen shows one of them
        EXPECT_EQ(view.RefreshPending(), wait);
        EXPECT_GE(view.MillisecondsToRefresh(), 1);
        EXPECT_LE(view.MillisecondsToRefresh(), 50);  // the next refresh, not a later one
        EXPECT_TRUE(QTest::qWaitFor([&] { return counter.Paints > 0; }, 2000));
        // Both flips end in a single paint, with the wait on and with it off.
        EXPECT_EQ(counter.Paints, 1);
        EXPECT_FALSE(view.RefreshPending());
    }
}
