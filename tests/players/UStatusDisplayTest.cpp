// The status display and the bitmap-font boxes against a synthetic "state.png" and "letters.png".
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "UStatusDisplay.h"

namespace {

// Each region of the two synthetic sheets gets a flat colour of its own, so a single sampled pixel
// tells which piece landed there. The key colour marks what must stay transparent.
constexpr TPixel Key = PixelRGB(0, 132, 0);
constexpr TPixel FullHeart = PixelRGB(200, 0, 0), HalfHeart = PixelRGB(250, 150, 0);
constexpr TPixel SmallFull = PixelRGB(150, 0, 50), SmallHalf = PixelRGB(150, 90, 50);
constexpr TPixel ActionBox = PixelRGB(0, 0, 200), BarFrame = PixelRGB(90, 90, 90), BarFill = PixelRGB(0, 220, 220);
// The red part runs from 10 for digit 0 to 190 for digit 9, so it stays within a byte and keeps
// the digits distinct.
TPixel DigitColor(int d) { return PixelRGB(10 + d * 20, 250, 10); }
TPixel GlyphColor(int g) { return PixelRGB(g, 40, 200); }
constexpr TPixel BoxFill = PixelRGB(30, 30, 100), BoxInner = PixelRGB(60, 60, 160);

// "state.png": each region the status display uses, filled with its own colour, on the key colour.
void MakeState(TSurface& s) {
    s.Resize(240, 150);
    s.SetKeyColor(Key);
    s.Fill(Key);
    s.FillRect(0, 0, 40, 44, FullHeart);
    s.FillRect(40, 0, 40, 44, HalfHeart);
    s.FillRect(80, 0, 31, 33, SmallFull);
    s.FillRect(111, 0, 31, 33, SmallHalf);
    s.FillRect(202, 0, 22, 33, ActionBox);
    // The digits stand side by side, 14 pixels apart, and end at y 97, where the bar frame begins.
    for (int d = 0; d < 10; ++d) s.FillRect(14 * d, 81, 14, 16, DigitColor(d));
    s.FillRect(0, 97, 130, 22, BarFrame);
    s.FillRect(0, 119, 130, 10, BarFill);
}

// "letters.png": glyph g's cell filled with a colour naming it; the colour row at y 223.
void MakeLetters(TSurface& s) {
    s.Resize(256, 224);
    s.SetKeyColor(Key);
    s.Fill(Key);
    for (int g = 0; g < 104; ++g) s.FillRect(GlyphSrcX(g), GlyphSrcY(g), 16, 32, GlyphColor(g));
    // The colour row is written after the glyph cells so that no cell fill can overwrite it.
    // Columns 254 and 255 give the outer and inner box fill; 252 and 253 hold other values, so
    // reading the wrong column shows up in the box test.
    s.FillRect(240, 223, 16, 1, Key);
    s.SetPixel(252, 223, PixelRGB(1, 1, 1));
    s.SetPixel(253, 223, PixelRGB(2, 2, 2));
    s.SetPixel(254, 223, BoxFill);
    s.SetPixel(255, 223, BoxInner);
}

// Field keeps a pointer to Target, so a copied Screen would still draw into the first one's
// surface. The grey (7, 7, 7) background stands for "nothing was drawn here", which is why cases
// that check for absence start with a fresh Screen.
struct Screen {
    TSurface Target{640, 480};
    TPlayField Field;
    Screen() {
        Target.Fill(PixelRGB(7, 7, 7));
        Field.SetViewSize(640, 480);
        Field.Target = &Target;
    }
    // Text may still be waiting in the field, so it is flushed before the pixel is read.
    TPixel At(int x, int y) {
        Field.FlushText();
        return Target.GetPixel(x, y);
    }
};

}  // namespace

// With 3.5 hearts on a 640 wide view, full hearts stand at x 442, 487 and 532, the half one at
// 577, and the fifth place at 622 stays background.
TEST(StatusDisplay, BigHeartsShowFullAndHalfUpToTheFirstEmpty) {
    TSurface state(1, 1);
    MakeState(state);
    Screen sc;
    THUDState s;
    s.Flags = 0x020;
    s.Hearts = 3.5;
    DrawHUD(sc.Field, &state, s);
    const int W = 640;
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(SameColor(sc.At(W - 198 + 45 * i, 24), FullHeart)) << i;
        // Offsets 39 and 43 hit the last pixel of the 40 x 44 piece, so a cut or shifted heart
        // fails.
        EXPECT_TRUE(SameColor(sc.At(W - 198 + 45 * i + 39, 24 + 43), FullHeart)) << i;
    }
    EXPECT_TRUE(SameColor(sc.At(W - 198 + 45 * 3 + 20, 40), HalfHeart));
    EXPECT_TRUE(SameColor(sc.At(W - 198 + 45 * 4 + 5, 40), PixelRGB(7, 7, 7)));
    EXPECT_TRUE(SameColor(sc.At(W - 198 + 45 * 3 + 20, 24 + 44), PixelRGB(7, 7, 7)));
}

TEST(StatusDisplay, SmallHeartsFillTheirRows) {
    const int W = 640;
    // 7.5 hearts: five in the first row at t = 24, then the second row shifted left by 18.
    const std::vector<TImagePiece> hearts = LayoutHearts(7.5, W);
    ASSERT_EQ(hearts.size(), 8u);
    EXPECT_EQ(hearts[0], (TImagePiece{80, 0, 31, 33, W - 198, 24}));
    EXPECT_EQ(hearts[4].X, W - 198 + 35 * 4);
    // The second row starts at 442 + 17 - 35 = 424. The half heart is two steps of 35 further on,
    // at 494.
    EXPECT_EQ(hearts[5], (TImagePiece{80, 0, 31, 33, W - 198 + 17 - 35, 44}));
    EXPECT_EQ(hearts[7], (TImagePiece{111, 0, 31, 33, W - 198 + 70 + 17 - 35, 44}));
    // Below 6 hearts the small hearts start lower.
    EXPECT_EQ(LayoutHearts(5, W)[0].Y, 34);
    // The first row holds five hearts and the second six: index 10 is still at y 44, and index 11
    // opens the third row at y 64.
    EXPECT_EQ(LayoutHearts(11, W)[10].Y, 24 + 20);
    EXPECT_EQ(LayoutHearts(12, W)[11].Y, 24 + 40);
    // Values from outside: nothing for none, negative or NaN; a bounded number for huge ones.
    EXPECT_TRUE(LayoutHearts(0, W).empty());
    EXPECT_TRUE(LayoutHearts(-3, W).empty());
    EXPECT_TRUE(LayoutHearts(std::nan(""), W).empty());
    EXPECT_EQ(LayoutHearts(1e12, W).size(), 32u);

    TSurface state(1, 1);
    MakeState(state);
    Screen sc;
    THUDState s;
    s.Flags = 0x020;
    s.Hearts = 7.5;
    DrawHUD(sc.Field, &state, s);
    // DrawHUD must put the pieces where LayoutHearts says; the samples lie near the middle of the
    // half heart at (494, 44) and of the first full one at (442, 24).
    EXPECT_TRUE(SameColor(sc.At(W - 198 + 70 + 17 - 35 + 15, 44 + 15), SmallHalf));
    EXPECT_TRUE(SameColor(sc.At(W - 198 + 15, 24 + 15), SmallFull));
}

TEST(StatusDisplay, CountersAreClampedBeforeChoosingDigits) {
    // 0 rupees: a single "0" centred on x 280.
    EXPECT_EQ(LayoutRupees(0), (std::vector<TImagePiece>{{0, 81, 14, 16, 273, 48}}));
    EXPECT_EQ(LayoutRupees(-50).size(), 1u);
    // Digits advance by 12 but are 14 wide, so three of them span 2 * 12 + 14 = 38 pixels and
    // start 19 left of the centre, at 261.
    EXPECT_EQ(LayoutRupees(123).front().X, 280 - (24 + 14) / 2);
    EXPECT_EQ(LayoutRupees(2147483647).size(), 7u);  // at most 9999999
    TSurface state(1, 1);
    MakeState(state);
    Screen sc;
    THUDState s;
    s.Flags = 0x008 | 0x010 | 0x040;
    s.Bombs = 1234;  // shows 99
    s.Darts = -7;    // shows 00
    s.AP = 100000;   // the bar is full, not wider
    DrawHUD(sc.Field, &state, s);
    EXPECT_TRUE(SameColor(sc.At(326 + 5, 48 + 5), DigitColor(9)));
    // The second digit starts 12 pixels after the first, at 338, so 338 + 13 is its last column.
    EXPECT_TRUE(SameColor(sc.At(338 + 13, 48 + 5), DigitColor(9)));
    EXPECT_TRUE(SameColor(sc.At(374 + 5, 48 + 5), DigitColor(0)));
    EXPECT_TRUE(SameColor(sc.At(386 + 5, 48 + 5), DigitColor(0)));
    // A full bar fills 100 pixels from x 37, so 136 is the last filled column and 137 shows the
    // frame again. The fill strip in the sheet is 130 wide, so an unclamped width would run past
    // this point.
    EXPECT_TRUE(SameColor(sc.At(37 + 99, 71 + 5), BarFill));
    EXPECT_TRUE(SameColor(sc.At(37 + 100, 71 + 5), BarFrame));
    EXPECT_EQ(LayoutAlignmentBar(-5, false).size(), 1u);
    // The smallest int has no positive counterpart, so negating it would overflow; it must still
    // end as one piece.
    EXPECT_EQ(LayoutMagicBar(std::numeric_limits<int>::min()).size(), 1u);
}

TEST(StatusDisplay, ActionBoxesFollowTheWeaponsSwitch) {
    TSurface state(1, 1);
    MakeState(state);
    for (bool weapons : {true, false}) {
        // A new Screen for each setting keeps the boxes of the first pass from showing in the
        // second.
        Screen sc;
        THUDState s;
        s.Flags = 0x001;
        s.WeaponsEnabled = weapons;
        DrawHUD(sc.Field, &state, s);
        EXPECT_TRUE(SameColor(sc.At(15 + 10, 30 + 10), ActionBox));
        // Comparing with the switch itself checks both ways: the box is there with weapons on and
        // missing with them off. The box at x 15 does not depend on it.
        EXPECT_EQ(SameColor(sc.At(80 + 10, 30 + 10), ActionBox), weapons);
        EXPECT_EQ(SameColor(sc.At(145 + 10, 30 + 10), ActionBox), weapons);
    }
    // Without "state.png" nothing is drawn and nothing breaks.
    Screen sc;
    EXPECT_EQ(DrawHUD(sc.Field, nullptr, THUDState{}), 0);
}

TEST(StatusDisplay, TextBoxFramePiecesAndFills) {
    TSurface letters(1, 1);
    MakeLetters(letters);
    Screen sc;
    // The font points at the sheet, so later changes to the letters pixels affect the boxes drawn
    // after them.
    const TFontImage font{&letters, true};
    // A 24 x 9 box at (128, 256).
    const int x = 128, y = 256, a = 9, b = 24;
    // The height in cells comes before the width. Nine rows of 16 pixels make the box 144 high;
    // the bottom corners are 32 high and so start at row 7, y 368.
    DrawTextBox(sc.Field, font, x, y, a, b);
    const int right = x + (b - 1) * 16, bottom = y + (a - 2) * 16;
    EXPECT_TRUE(SameColor(sc.At(x + 1, y + 1), GlyphColor(GlyphFrameTopLeft)));
    EXPECT_TRUE(SameColor(sc.At(right + 1, y + 1), GlyphColor(GlyphFrameTopRight)));
    EXPECT_TRUE(SameColor(sc.At(x + 1, bottom + 31), GlyphColor(GlyphFrameBottomLeft)));
    EXPECT_TRUE(SameColor(sc.At(right + 15, bottom + 31), GlyphColor(GlyphFrameBottomRight)));
    EXPECT_TRUE(SameColor(sc.At(x + 16 * 5 + 3, y + 3), GlyphColor(GlyphFrameTop)));
    EXPECT_TRUE(SameColor(sc.At(x + 16 * 22 + 3, bottom + 20), GlyphColor(GlyphFrameBottom)));
    // (9 - 3) div 2 = 3 side pieces each, from y + 32.
    EXPECT_TRUE(SameColor(sc.At(x + 2, y + 32 + 64 + 10), GlyphColor(GlyphFrameLeft)));
    EXPECT_TRUE(SameColor(sc.At(right + 2, y + 32 + 5), GlyphColor(GlyphFrameRight)));
    // The fills: outer from (x + 16, y + 24), inner 8 pixels in.
    EXPECT_TRUE(SameColor(sc.At(x + 17, y + 25), BoxFill));
    EXPECT_TRUE(SameColor(sc.At(right - 1, bottom - 1), BoxFill));
    // This row is also where the outer fill starts, so the inner fill must be drawn over it.
    EXPECT_TRUE(SameColor(sc.At(x + 24, y + 24), BoxInner));
    EXPECT_TRUE(SameColor(sc.At(right - 9, bottom - 9), BoxInner));
    // One column right of the previous sample the outer fill shows again, which fixes the inner
    // fill's right edge.
    EXPECT_TRUE(SameColor(sc.At(right - 8, bottom - 9), BoxFill));
    // A transparent fill colour leaves the field visible.
    letters.SetPixel(254, 223, Key);
    letters.SetPixel(255, 223, Key);
    Screen sc2;
    DrawTextBox(sc2.Field, font, x, y, a, b);
    EXPECT_TRUE(SameColor(sc2.At(x + 40, y + 60), PixelRGB(7, 7, 7)));
    // The side pieces stop where the bottom corners begin: with the corners' lower parts transparent,
    // nothing of the sides shows below the frame for odd heights (the text, pause and end boxes).
    for (int g : {GlyphFrameBottomLeft, GlyphFrameBottomRight})
        letters.FillRect(GlyphSrcX(g), GlyphSrcY(g) + 8, 16, 24, Key);
    // Between y + 32 and the bottom corners lie 80, 48, 16 and 64 pixels for these heights. With
    // pieces 32 high, the odd heights need their last piece cut in half, while height 8 takes two
    // whole ones.
    for (int height : {9, 7, 5, 8}) {
        SCOPED_TRACE(height);
        Screen sc3;
        DrawTextBox(sc3.Field, font, x, y, height, b);
        const int low = y + (height - 2) * 16;
        EXPECT_TRUE(SameColor(sc3.At(x + 2, low - 1), GlyphColor(GlyphFrameLeft)));
        EXPECT_TRUE(SameColor(sc3.At(right + 2, low - 1), GlyphColor(GlyphFrameRight)));
        // The corners are transparent from row 8 down, and an uncut side piece would reach 16 rows
        // past low, so row 12 would show it.
        EXPECT_TRUE(SameColor(sc3.At(x + 2, low + 12), PixelRGB(7, 7, 7)));
        EXPECT_TRUE(SameColor(sc3.At(right + 2, low + 12), PixelRGB(7, 7, 7)));
    }
}

TEST(StatusDisplay, SignTextPagesAndPlaces) {
    const std::string text = "one\ntwo\nthree\nfour\nfive";
    EXPECT_EQ(SignPage(text, 1), (std::vector<std::string>{"one", "two", "three"}));
    // The page always has three entries here: missing lines come back as empty strings, even for a
    // start far before the text.
    EXPECT_EQ(SignPage(text, 4), (std::vector<std::string>{"four", "five", ""}));
    EXPECT_EQ(SignPage(text, -100), (std::vector<std::string>{"", "", ""}));
    // The second argument moves the box: on a 640 wide view 14 still gives the lower place and 15
    // the upper one.
    EXPECT_EQ(SignBoxPlace(640, 15).Y, 128);
    EXPECT_EQ(SignBoxPlace(640, 14).Y, 256);
    EXPECT_EQ(SignBoxPlace(800, 19).Y, 160);
    EXPECT_EQ(SignBoxPlace(1024, 10).Y, 448);
    // The 24 cells are 384 pixels wide; 1024 - 384 = 640 leaves 320 on either side.
    EXPECT_EQ(SignBoxPlace(1024, 10).X, 320);
    EXPECT_EQ(SignBoxPlace(700, 10).Y, 128);
    EXPECT_EQ(EndBoxPlace(641, 20).X, 264);
    EXPECT_EQ(PauseBoxPlace(640, 0).X, 232);

    TSurface letters(1, 1);
    MakeLetters(letters);
    Screen sc;
    DrawSignText(sc.Field, {&letters, true}, "Hi", 1, 0);
    const TBoxPlace at = SignBoxPlace(640, 0);
    EXPECT_TRUE(SameColor(sc.At(at.X + 16 + 2, at.Y + 16 + 2), GlyphColor(GlyphOf('H'))));
    // The second letter follows by the advance of 'H', not by the 16 pixel cell width.
    EXPECT_TRUE(SameColor(sc.At(at.X + 16 + GlyphAdvance(GlyphOf('H')) + 2, at.Y + 18), GlyphColor(GlyphOf('i'))));
}

TEST(StatusDisplay, BitmapTextEscapesAndFallbacks) {
    // A fixed width for characters without a glyph keeps the expected positions independent of any
    // installed font.
    auto width = [](unsigned char) { return 10; };
    auto glyphs = [&](const std::string& t) {
        std::vector<int> g;
        // Glyph 0 is 'A', so zero counts as a glyph. Characters without one are listed as their
        // negative code, which keeps the two kinds apart.
        for (const TTextItem& i : LayoutBitmapText(t, 0, 0, width)) g.push_back(i.Glyph >= 0 ? i.Glyph : -int(i.Char));
        return g;
    };
    EXPECT_EQ(glyphs("Az9"), (std::vector<int>{0, 51, 61}));
    // Four escapes give six glyphs, so an escape can stand for more than one.
    EXPECT_EQ(glyphs("#A#h#4#."), (std::vector<int>{91, 74, 75, 87, 88, 67}));
    // An unknown escape shows the hash sign and then the letter, while a hash at the very end or a
    // carriage return gives nothing.
    EXPECT_EQ(glyphs("#Q"), (std::vector<int>{GlyphHash, GlyphOf('Q')}));
    EXPECT_EQ(glyphs("a#"), (std::vector<int>{26}));
    EXPECT_EQ(glyphs("a\rb"), (std::vector<int>{26, 27}));
    EXPECT_EQ(glyphs("\xE9"), (std::vector<int>{-0xE9}));
    EXPECT_EQ(glyphs(" \"'<;"), (std::vector<int>{89, 76, 81, 90, 95}));
    const auto items = LayoutBitmapText("Ai\xC9x", 5, 7, width);
    ASSERT_EQ(items.size(), 4u);
    // The positions add up from 5: 'A' advances 12 to 17, 'i' 6 to 23, and the character without a
    // glyph takes the 10 of the width function, to 33.
    EXPECT_EQ(items[1].X, 5 + 12);
    EXPECT_EQ(items[2].X, 5 + 12 + 6);
    EXPECT_TRUE(items[2].Upper);
    EXPECT_EQ(items[3].X, 5 + 12 + 6 + 10);
}

TEST(StatusDisplay, CollectedItemsCountTogether) {
    TSurface key(8, 8);
    std::vector<THUDImage> items(10, THUDImage{&key, "Key.png", 1});
    // The picture is the same but the name differs, so it is counted apart; the entry without a
    // picture is left out.
    items.push_back({&key, "other.png", 1});
    items.push_back({nullptr, "none.png", 1});
    const auto merged = MergeHUDItems(items);
    ASSERT_EQ(merged.size(), 2u);
    EXPECT_EQ(merged[0].Count, 10);
    EXPECT_EQ(merged[1].Count, 1);
}

TEST(StatusDisplay, LoginProgressAndMapScroll) {
    const auto cells = LayoutLoginProgress(2, 640, 480);
    ASSERT_EQ(cells.size(), 3u);
    // The cells are the big full heart, 40 pixels apart. Six of them take 240 pixels, from 200 to
    // 440, centred on 640.
    EXPECT_EQ(cells[0], (TImagePiece{0, 0, 40, 44, 200, 405}));
    EXPECT_EQ(cells[2].X, 280);
    // The step is held to 0..5 and counts inclusively, so even a negative one shows one heart.
    EXPECT_EQ(LayoutLoginProgress(99, 640, 480).size(), 6u);
    EXPECT_EQ(LayoutLoginProgress(-4, 640, 480).size(), 1u);
    // A map smaller than the view is centred whatever scroll is asked for: (560 - 640) / 2 = -40.
    // A larger one is held between 0 and map minus view, here 1120 - 640 = 480.
    EXPECT_EQ(ClampMapScrollAxis(500, 560, 640), -40);
    EXPECT_EQ(ClampMapScrollAxis(-5, 1120, 640), 0);
    EXPECT_EQ(ClampMapScrollAxis(900, 1120, 640), 480);
}
