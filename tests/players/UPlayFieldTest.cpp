// The play field on memory surfaces: camera rules, the scrolled view buffer, cells, depth bands,
// clamped drawing and shadowed texts.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <stdexcept>

#include "UArrays.h"
#include "UGlyphBlend.h"
#include "UPlayField.h"
#include "UText.h"

#include <array>

namespace {

// A tileset whose 16 x 16 block of tile t holds a pattern no other tile has.
std::unique_ptr<TSurface> MakeTilesetPtr() {
    auto sp = std::make_unique<TSurface>(2048, 512);
    TSurface& s = *sp;
    for (int t = 0; t < 4096; ++t) {
        const TPixelPoint p = TilesetCellOf(t);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) s.Row(p.Y + y)[p.X + x] = PixelRGB(t & 255, (t >> 8) * 16 + x, y * 8);
    }
    return sp;
}

// Tiles of the 3 x 3 world differ by coordinate; 632 where no level lies.
struct TWorld {
    bool Levels[3][3] = {};  // [column][row]
    std::array<TBoard, 9> Boards;
    TWorld() {
        for (int c = 0; c < 3; ++c)
            for (int r = 0; r < 3; ++r)
                for (int y = 0; y < 64; ++y)
                    for (int x = 0; x < 64; ++x) {
                        const int tx = x + (c - 1) * 64, ty = y + (r - 1) * 64;
                        Boards[size_t(c * 3 + r)].SetTile(x + y * 64, (tx * 7 + ty * 13) & 4095);
                    }
    }
    TNeighbourBoards Shown() const {
        TNeighbourBoards shown{};
        for (int c = 0; c < 3; ++c)
            for (int r = 0; r < 3; ++r)
                if (Levels[c][r]) shown[size_t(c * 3 + r)] = &Boards[size_t(c * 3 + r)];
        return shown;
    }
};

void Wire(TPlayField& f, const TWorld& w, const TSurface& tiles) {
    f.Boards = w.Shown();
    f.Tileset = &tiles;
}

bool SamePixels(const TSurface& a, const TSurface& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
    for (int y = 0; y < a.Height(); ++y)
        if (std::memcmp(a.Row(y), b.Row(y), size_t(a.Width()) * sizeof(TPixel)) != 0) return false;
    return true;
}

}  // namespace

TEST(PlayFieldCamera, ClampTable) {
    struct Case {
        double wanted, view;
        bool low, high;
        double expected;
    };
    const Case cases[] = {
        // A view of 40 tiles inside one level: kept within 0 .. 24.
        {-18.5, 40, false, false, 0},
        {11.5, 40, false, false, 11.5},
        {41.5, 40, false, false, 24},
        // A neighbour on a side lets the camera look into it.
        {-18.5, 40, true, false, -18.5},
        {41.5, 40, false, true, 41.5},
        {-18.5, 40, false, true, 0},
        {41.5, 40, true, false, 24},
        // A view of 100 tiles on a lone level: the level stays wholly inside, camera in -36 .. 0.
        {-18.5, 100, false, false, -18.5},
        {-48.5, 100, false, false, -36},
        {11.5, 100, false, false, 0},
        // Wide view with one neighbour: the lone side's edge holds.
        {11.5, 100, true, false, -36},
        {-48.5, 100, true, false, -48.5},
        {-48.5, 100, false, true, 0},
        {11.5, 100, false, true, 11.5},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(ClampCameraAxis(c.wanted, c.view, c.low, c.high), c.expected)
            << "wanted " << c.wanted << " view " << c.view << " low " << c.low << " high " << c.high;
}

TEST(PlayFieldCamera, FollowsPlayerAndStopsAtLevelEdges) {
    TWorld w;
    w.Levels[1][1] = true;
    auto tilesPtr = MakeTilesetPtr();
    TSurface& tiles = *tilesPtr;
    TPlayField f;
    Wire(f, w, tiles);
    f.SetViewSize(640, 480);  // 40 x 28.5 tiles
    f.UpdateCamera(30, 30);
    EXPECT_DOUBLE_EQ(f.CameraX, 30 + 1.5 - 20);
    EXPECT_DOUBLE_EQ(f.CameraY, 30 + 1.5 - 456 / 32.0);
    f.UpdateCamera(-3, 70);
    EXPECT_DOUBLE_EQ(f.CameraX, 0);
    EXPECT_DOUBLE_EQ(f.CameraY, 64 - 456 / 16.0);
    // A script camera wins over the player.
    f.UpdateCamera(0, 0, 40, 40);
    EXPECT_DOUBLE_EQ(f.CameraX, 21.5);
    // With a level to the left the view may show it, and its tiles come from that level.
    w.Levels[0][1] = true;
    f.Boards = w.Shown();
    f.UpdateCamera(-3, 30);
    EXPECT_LT(f.CameraX, 0);
    f.CreateViewBuffer();
    EXPECT_LT(f.BufferOriginX, 0);
    const TPixelPoint src = TilesetCellOf(f.TileAt(f.BufferOriginX, f.BufferOriginY));
    EXPECT_TRUE(SameColor(f.ViewBuffer()->GetPixel(3, 5), tiles.GetPixel(src.X + 3, src.Y + 5)));
}

TEST(PlayFieldBuffer, TilesetLayout) {
    EXPECT_EQ(TilesetCellOf(0).X, 0);
    EXPECT_EQ(TilesetCellOf(511).X, 240);
    EXPECT_EQ(TilesetCellOf(511).Y, 496);
    EXPECT_EQ(TilesetCellOf(512).X, 256);
    EXPECT_EQ(TilesetCellOf(512).Y, 0);
    EXPECT_EQ(TilesetCellOf(2047).X, 1008);
    EXPECT_EQ(TilesetCellOf(2047).Y, 496);
}

// Scrolling by copy must leave exactly what a full redraw draws, whatever the moves and neighbours.
TEST(PlayFieldBuffer, ScrollEqualsFullRedrawOverRandomMoves) {
    auto tilesPtr = MakeTilesetPtr();
    TSurface& tiles = *tilesPtr;
    std::mt19937 rng(12345);
    for (int world = 0; world < 6; ++world) {
        TWorld w;
        for (auto& col : w.Levels)
            for (bool& l : col) l = rng() % 2;
        w.Levels[1][1] = true;
        const int sizes[][2] = {{640, 480}, {800, 600}, {1024, 768}, {1100, 300}, {650, 333}, {330, 250}};
        TPlayField scrolled, fresh;
        Wire(scrolled, w, tiles);
        Wire(fresh, w, tiles);
        scrolled.SetViewSize(sizes[world][0], sizes[world][1]);
        fresh.SetViewSize(sizes[world][0], sizes[world][1]);
        double x = 30, y = 30;
        scrolled.UpdateCamera(x, y);
        scrolled.CreateViewBuffer();
        TSurface screenA(sizes[world][0], sizes[world][1]), screenB(sizes[world][0], sizes[world][1]);
        scrolled.Target = &screenA;
        fresh.Target = &screenB;
        for (int move = 0; move < 40; ++move) {
            const int kind = rng() % 10;
            if (kind < 7) {  // walking steps
                x += (int(rng() % 9) - 4) * 0.5;
                y += (int(rng() % 9) - 4) * 0.5;
            } else {  // warps and big jumps
                x = double(int(rng() % 200) - 68);
                x += (rng() % 16) / 16.0;
                y = double(int(rng() % 200) - 68);
                y += (rng() % 16) / 16.0;
            }
            scrolled.UpdateCamera(x, y);
            scrolled.ScrollViewBuffer();
            fresh.CameraX = scrolled.CameraX;
            fresh.CameraY = scrolled.CameraY;
            fresh.CreateViewBuffer();
            // The copied view is what matters to the player: compare the drawn play fields.
            scrolled.DrawBackground(false);
            fresh.DrawBackground(false);
            ASSERT_TRUE(SamePixels(screenA, screenB)) << "world " << world << " move " << move << " at " << x
                                                      << "," << y;
            // And the buffer itself, once its origin agrees.
            if (scrolled.BufferOriginX == fresh.BufferOriginX && scrolled.BufferOriginY == fresh.BufferOriginY)
                ASSERT_TRUE(SamePixels(*scrolled.ViewBuffer(), *fresh.ViewBuffer())) << "move " << move;
        }
    }
}

TEST(PlayFieldBuffer, BoardChangeRedrawsItsRectangleAndBadTilesAreEmpty) {
    TSurface tiles(512, 512);  // a small tileset: tiles of the second block lie beyond it
    tiles.Fill(PixelRGB(9, 9, 9));
    TWorld w;
    w.Levels[1][1] = true;
    TPlayField f;
    TBoard board;
    board.Fill(1);
    f.Boards[4] = &board;
    f.Tileset = &tiles;
    auto change = [&board](int tile) { board.SetTile(10 + 10 * 64, tile); };
    change(5);
    f.SetViewSize(640, 480);
    f.UpdateCamera(10, 10);
    f.CreateViewBuffer();
    const int cx = (10 - f.BufferOriginX) * 16, cy = (10 - f.BufferOriginY) * 16;
    EXPECT_TRUE(SameColor(f.ViewBuffer()->GetPixel(cx, cy), PixelRGB(9, 9, 9)));
    change(4000);  // beyond the picture: an empty (black) cell
    f.RedrawBufferRect(8, 8, 5, 5);
    EXPECT_TRUE(SameColor(f.ViewBuffer()->GetPixel(cx + 3, cy + 3), PixelRGB(0, 0, 0)));
    change(0);  // tile 0 again
    f.RedrawBufferRect(-1000000, -1000000, 2000000, 2000000);
    EXPECT_TRUE(SameColor(f.ViewBuffer()->GetPixel(cx, cy), PixelRGB(9, 9, 9)));
}

namespace {

// Sprite table: sprite 0 is a 4 x 2 block at (8, 6) of the sprite sheet, sprite 1 runs off the sheet.
std::shared_ptr<TArray> MakeSpriteTable() {
    auto t = std::make_shared<TArray>(2, true);
    auto cell = [](int left, int top, int w, int h) {
        return int32_t((uint32_t(left / 2) << 24) | (uint32_t(top / 2) << 12) | (uint32_t(w / 2) << 6) |
                       uint32_t(h / 2));
    };
    t->SetValue(0, cell(8, 6, 4, 2));
    t->SetValue(1, cell(60, 60, 40, 40));
    return t;
}

void MakeSpriteSheet(TSurface& s) {
    s.Resize(64, 64);
    s.SetKeyColor(PixelRGB(0, 132, 0));
    s.Fill(PixelRGB(0, 132, 0));
    s.FillRect(8, 6, 4, 2, PixelRGB(250, 10, 10));
    s.FillRect(60, 60, 4, 4, PixelRGB(10, 250, 10));
}

// Where the red sprite landed on the target (-1, -1 when nowhere).
TPixelPoint FindColor(const TSurface& s, TPixel color) {
    for (int y = 0; y < s.Height(); ++y)
        for (int x = 0; x < s.Width(); ++x)
            if (SameColor(s.GetPixel(x, y), color)) return {x, y};
    return {-1, -1};
}

}  // namespace

TEST(PlayFieldCells, NeighbourLevelObjectsShiftBy1024Pixels) {
    auto table = MakeSpriteTable();
    TSurface sheet(64, 64);
    MakeSpriteSheet(sheet);
    TSurface screen(640, 480);
    TPlayField f;
    f.Sprites = &sheet;
    f.SpriteTable = table.get();
    f.Target = &screen;
    f.CameraX = 60;
    f.CameraY = 60;
    struct Case {
        int column, row;
        double x, y;
        int px, py;
    };
    const Case cases[] = {
        {1, 1, 62, 61, 32, 16},           // the current level
        {2, 1, 2, 61, 32 + 1024 - 960 + 0, 16},  // 2 tiles into the right neighbour = 66 tiles
        {1, 2, 62, 3, 32, 48 - 960 + 1024},  // the level below
        {2, 2, 1, 1, 16 + 64, 16 + 64},
        {0, 1, 62, 61, -1, -1},           // far to the left: outside the view
    };
    for (const Case& c : cases) {
        screen.Fill(0);
        std::vector<TDrawEntry> list{{100, 0, c.column, c.row, nullptr}};
        f.DrawDepthBand(list, DepthEffects, DepthLowest, [&](const TDrawEntry&) { f.DrawSprite(0, c.x, c.y); });
        const TPixelPoint at = FindColor(screen, PixelRGB(250, 10, 10));
        EXPECT_EQ(at.X, c.px) << "cell " << c.column << "," << c.row;
        EXPECT_EQ(at.Y, c.py) << "cell " << c.column << "," << c.row;
        EXPECT_EQ(f.DrawCellColumn, 1);
        EXPECT_EQ(f.DrawCellRow, 1);
    }
}

TEST(PlayFieldBands, DepthBandsOrderAndBrokenDrawables) {
    TPlayField f;
    std::vector<TDrawEntry> list, cell;
    const double depths[] = {-2001, -2000, 10, 10, 1499.99, 1500, 2499, 2500, 3499.5, 3500};
    for (size_t i = 0; i < std::size(depths); ++i) cell.push_back({depths[i], double(10 - i), 1, 1, nullptr});
    cell.push_back({std::nan(""), 0, 1, 1, nullptr});
    TPlayField::AppendCell(list, cell, 1, 1);
    std::vector<double> drawn;
    auto run = [&](double high, double low) {
        drawn.clear();
        f.DrawDepthBand(list, high, low, [&](const TDrawEntry& e) {
            drawn.push_back(e.Depth);
            if (e.Depth == 2499) throw std::runtime_error("broken drawable");
        });
        return drawn;
    };
    EXPECT_EQ(run(DepthEffects, DepthLowest), (std::vector<double>{-2000, 10, 10, 1499.99}));
    EXPECT_EQ(run(DepthStatus, DepthEffects), (std::vector<double>{1500, 2499}));
    EXPECT_EQ(run(DepthHighest, DepthStatus), (std::vector<double>{2500, 3499.5}));
    // Equal depths go by x.
    std::vector<TDrawEntry> ties{{10, 5, 1, 1, nullptr}, {10, 2, 1, 1, nullptr}}, out;
    TPlayField::AppendCell(out, ties, 2, 0);
    EXPECT_EQ(out[0].X, 2);
    EXPECT_EQ(out[1].Column, 2);
    EXPECT_EQ(out[1].Row, 0);
}

TEST(PlayFieldBands, CellsSortAsAStableSortByDepthAndX) {
    // Many ties, signed zeros and infinities: the frame's order must be the stable sort's, entry for entry.
    const double values[] = {0.0, -0.0, 1, 2.5, -3, 1e9, -std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::infinity()};
    uint32_t seed = 12345;
    const auto next = [&seed] { return (seed = seed * 1664525u + 1013904223u) >> 8; };
    for (int round = 0; round < 20; ++round) {
        std::vector<TDrawEntry> cell;
        const size_t n = 1 + next() % 300;
        for (size_t i = 0; i < n; ++i)
            cell.push_back({values[next() % std::size(values)], values[next() % 4], 1, 1, nullptr, int(i)});
        std::vector<TDrawEntry> expected = cell, list{{5, 5, 0, 0, nullptr, -1}};
        std::stable_sort(expected.begin(), expected.end(), CompareDrawables);
        TPlayField::AppendCell(list, cell, 2, 1);
        ASSERT_EQ(list.size(), n + 1);
        EXPECT_TRUE(cell.empty());
        EXPECT_EQ(list[0].Kind, -1);
        for (size_t i = 0; i < n; ++i) {
            EXPECT_EQ(list[i + 1].Kind, expected[i].Kind) << "round " << round << " place " << i;
            EXPECT_EQ(list[i + 1].Column, 2);
            EXPECT_EQ(list[i + 1].Row, 1);
        }
    }
}

TEST(PlayFieldDrawing, SpritesAreClampedToTheirImageAndTheField) {
    auto table = MakeSpriteTable();
    TSurface sheet(64, 64);
    MakeSpriteSheet(sheet);
    TSurface screen(640, 480);
    screen.Fill(0);
    TPlayField f;
    f.Sprites = &sheet;
    f.SpriteTable = table.get();
    f.Target = &screen;
    f.SetViewSize(640, 480);
    f.DrawSprite(-1, 1, 1);
    f.DrawSprite(2, 1, 1);
    f.DrawSprite(1, 1, 1);  // only the 4 x 4 part inside the sheet is copied
    EXPECT_TRUE(SameColor(screen.GetPixel(16 + 3, 16 + 3), PixelRGB(10, 250, 10)));
    EXPECT_TRUE(SameColor(screen.GetPixel(16 + 4, 16), 0));
    // Nothing is drawn below the play field (the chat strip).
    f.DrawSpriteAtPixel(0, 10, 455);
    EXPECT_TRUE(SameColor(screen.GetPixel(10, 455), PixelRGB(250, 10, 10)));
    EXPECT_TRUE(SameColor(screen.GetPixel(10, 456), 0));
    // Positions far outside and huge extras never reach outside memory.
    f.DrawSpriteRaw(0, 1 << 29, -(1 << 29), 1 << 30, -(1 << 30));
    f.DrawSpriteEx(0, 1, 0, 1e300, -1e300);
    f.DrawImageEffectAt(&sheet, true, 1, 1, 1, 1, 2, -100, -100, 1000, 1000, 600, 400);
    f.DrawImageEffectAt(&sheet, true, 1, 1, 1, 0, 2, 0, 0, 10, 10, 0, 0);  // alpha 0: nothing
    // A shield image set as sprite source is used once.
    TSurface shield(64, 64);
    shield.Fill(PixelRGB(1, 2, 250));
    f.SpriteSource = &shield;
    f.DrawSpriteAtPixel(0, 100, 100);
    EXPECT_TRUE(SameColor(screen.GetPixel(100, 100), PixelRGB(1, 2, 250)));
    f.DrawSpriteAtPixel(0, 200, 100);
    EXPECT_TRUE(SameColor(screen.GetPixel(200, 100), PixelRGB(250, 10, 10)));
}

TEST(PlayFieldText, ShadowColours) {
    struct Case {
        TRgb text, shadow;
    };
    const Case cases[] = {
        {{0, 0, 0}, {255, 255, 0}},        {{255, 255, 255}, {0, 0, 255}},  {{224, 224, 10}, {255, 255, 10}},
        {{225, 0, 0}, {0, 0, 0}},          {{0, 225, 7}, {0, 0, 7}},        {{40, 200, 90}, {255, 255, 90}},
    };
    for (const Case& c : cases) EXPECT_EQ(ShadowColorOf(c.text), c.shadow);
}

TEST(PlayFieldText, LongTextWrapsAndGrowsUpwards) {
    TSurface screen(640, 480);
    screen.Fill(0);
    TPlayField f;
    f.Target = &screen;
    f.SetViewSize(640, 480);
    const int lines = f.DrawShadowText("hello", {255, 255, 255}, 10, 10);
    EXPECT_EQ(lines, 1);
    std::string longText;
    for (int i = 0; i < 40; ++i) longText += "wrapping words ";
    screen.Fill(0);
    const int many = f.DrawShadowText(longText, {0, 0, 0}, 20, 20);
    f.FlushText();
    EXPECT_GT(many, 2);
    // Lines above the point carry the (yellow) shadow of the black text.
    int top = 480, bottom = -1;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            if (SameColor(screen.GetPixel(x, y), PixelRGB(255, 255, 0))) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    EXPECT_LT(top, 320 - 2 * 16);  // earlier lines stand above the point
    EXPECT_GE(bottom, 320);          // the last line hangs from it
    EXPECT_LT(bottom, 320 + 40);
    // A point outside the field horizontally draws nothing.
    EXPECT_EQ(f.DrawShadowText("x", {255, 255, 255}, 100, 10), 0);
}

// A line's glyphs merged into one picture blend the same pixels as the glyphs one by one, also where
// neighbours cover a pixel twice and at the edges of a clip; both are the painter's rounding of
// colour x a + pixel x (255 - a), worked out here pixel by pixel.
TEST(PlayFieldText, MergedLinesBlendAsTheirGlyphsOneByOne) {
    uint32_t seed = 777;
    const auto next = [&seed] { return (seed = seed * 1664525u + 1013904223u) >> 8; };
    const auto byteMul = [](uint32_t c, uint32_t a) {
        uint32_t out = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            const uint32_t v = ((c >> shift) & 0xFF) * a;
            out |= (((v + (v >> 8) + 0x80) >> 8) & 0xFF) << shift;
        }
        return out;
    };
    for (int round = 0; round < 40; ++round) {
        std::vector<std::unique_ptr<TGlyphBlender::TGlyph>> glyphs;
        std::vector<TGlyphBlender::TPlaced> placed;
        const int count = 1 + int(next() % 9);
        for (int g = 0; g < count; ++g) {
            auto glyph = std::make_unique<TGlyphBlender::TGlyph>();
            glyph->Width = 1 + int(next() % 23);
            glyph->Height = 1 + int(next() % 15);
            glyph->Stride = (glyph->Width + 3) & ~3;
            glyph->Coverage.assign(size_t(glyph->Stride * glyph->Height), 0);
            for (int y = 0; y < glyph->Height; ++y)
                for (int x = 0; x < glyph->Width; ++x) {
                    const uint32_t r = next() % 4;
                    glyph->Coverage[size_t(y * glyph->Stride + x)] = uint8_t(r == 0 ? 0 : r == 1 ? 255 : next() % 256);
                }
            // Close together, so that neighbours overlap.
            placed.push_back({glyph.get(), int(next() % 40) - 5, int(next() % 12) - 8});
            glyphs.push_back(std::move(glyph));
        }
        const auto merged = TGlyphBlender::Merge(placed);
        ASSERT_TRUE(merged);
        std::vector<TPixel> ground(64 * 40);
        for (TPixel& p : ground) p = 0xFF000000u | next();
        TSurface expected(64, 40), one(64, 40), whole(64, 40);
        for (TSurface* s : {&expected, &one, &whole})
            for (int y = 0; y < 40; ++y) std::memcpy(s->Row(y), ground.data() + y * 64, 64 * sizeof(TPixel));
        const TPixel color = 0xFF000000u | next();
        const int ox = int(next() % 50) - 10, oy = int(next() % 40) - 5;
        const int left = int(next() % 20), top = int(next() % 20);
        const int right = left + int(next() % 60), bottom = top + int(next() % 40);
        for (const auto& p : placed)
            for (int y = 0; y < p.Glyph->Height; ++y)
                for (int x = 0; x < p.Glyph->Width; ++x) {
                    const int px = ox + p.X + x, py = oy + p.Y + y;
                    const uint32_t a = p.Glyph->Coverage[size_t(y * p.Glyph->Stride + x)];
                    if (a == 0 || px < left || py < top || px >= std::min(right, 64) || py >= std::min(bottom, 40))
                        continue;
                    TPixel& d = expected.Row(py)[px];
                    d = a == 255 ? color : byteMul(color, a) + byteMul(d, 255 - a);
                }
        TGlyphBlender::Draw(one, placed, ox, oy, color, left, top, right, bottom);
        TGlyphBlender::Draw(whole, *merged, ox, oy, color, left, top, right, bottom);
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 64; ++x) {
                ASSERT_EQ(one.Row(y)[x], expected.Row(y)[x]) << "glyph by glyph, round " << round << " at " << x << "," << y;
                ASSERT_EQ(whole.Row(y)[x], expected.Row(y)[x]) << "merged, round " << round << " at " << x << "," << y;
            }
    }
}

// Shadowed texts are shaped once and remembered, and their glyphs blended straight into the pixels;
// what lands on the screen must stay what drawing each line with QPainter::drawText gives, the
// first time and when the text is met again, well inside the view as near or over its edges, in
// any colour and in the usual font size as in one the painter draws as outlines.
TEST(PlayFieldText, ShadowTextsMatchPlainDrawTextAndRepeat) {
    const std::string texts[] = {"Count 17", "hello there", "Tä Vo AT ßü ÿ", " lead  and  gaps ",
                                 "a\tb", "two\nlines", std::string(30, 'W') + " " + std::string(60, 'i') + " end"};
    const struct {
        int x, y;
    } points[] = {{140, 100}, {140, 50}, {3, 50}, {297, 50}, {140, 4}, {140, 90}};
    const struct {
        int fontSize;
        TRgb color;
    } looks[] = {{24, {255, 255, 255}}, {24, {250, 30, 120}}, {50, {10, 200, 60}}, {90, {0, 0, 0}}};
    for (const auto& look : looks) {
        PlayFieldOptions().FontSize = look.fontSize;
        TPlayField f;
        f.SetViewSize(300, 120);
        f.ViewLeft = 5;
        f.ViewTop = 3;
        const TRgb shadow = ShadowColorOf(look.color);
        for (const auto& at : points)
            for (const std::string& game : texts) {
                const std::string text = ToGameText(QString::fromUtf8(game.c_str()));
                TSurface expected(320, 130), actual(320, 130);
                for (int y = 0; y < 130; ++y)
                    for (int x = 0; x < 320; ++x) expected.SetPixel(x, y, PixelRGB(x * 3, y * 5, x ^ y));
                {
                    QPainter* p = expected.BeginPaint();
                    p->setFont(f.TextFont());
                    const QFontMetrics fm(p->font());
                    const std::vector<std::string> lines = f.WrapText(text, 300);
                    p->setClipRect(5, 3, 300, 96);  // the view: 24 pixels go to the status bar
                    int top = at.y - int(lines.size() - 1) * fm.height();
                    for (const std::string& line : lines) {
                        const QString s = FromGameText(line);
                        const int width = fm.horizontalAdvance(s);
                        const int left = std::max(std::min(at.x - width / 2, 300 - width), 0);
                        p->setPen(QColor(shadow.R, shadow.G, shadow.B));
                        p->drawText(5 + left + 1, 3 + top + 1 + fm.ascent(), s);
                        p->setPen(QColor(look.color.R, look.color.G, look.color.B));
                        p->drawText(5 + left, 3 + top + fm.ascent(), s);
                        top += fm.height();
                    }
                    expected.EndPaint();
                }
                for (int round = 0; round < 2; ++round) {
                    for (int y = 0; y < 130; ++y)
                        for (int x = 0; x < 320; ++x) actual.SetPixel(x, y, PixelRGB(x * 3, y * 5, x ^ y));
                    f.Target = &actual;
                    f.DrawShadowTextAtPixel(text, look.color, at.x, at.y);
                    f.FlushText();
                    int differing = 0;
                    for (int y = 0; y < 130; ++y)
                        for (int x = 0; x < 320; ++x)
                            differing += !SameColor(actual.GetPixel(x, y), expected.GetPixel(x, y));
                    EXPECT_EQ(differing, 0) << game << " at " << at.x << "," << at.y << " round " << round
                                            << " size " << look.fontSize;
                }
            }
    }
    PlayFieldOptions() = TPlayFieldOptions();
}

// Texts in a font of their own (the status display's key names) are shaped once too, and draw what
// QPainter::drawText draws, clipped to the view.
TEST(PlayFieldText, FontTextsMatchPlainDrawText) {
    TPlayField f;
    f.SetViewSize(300, 120);
    f.ViewLeft = 5;
    f.ViewTop = 3;
    const std::string texts[] = {"A", "Ctrl", "Tä Vo AT ßü", "a\tb"};
    const struct {
        int pixelSize;
        bool bold;
        int x, y;
    } fonts[] = {{21, true, 20, 30}, {9, true, 150, 28}, {13, false, 290, 90}, {16, true, 2, 1}};
    for (const auto& c : fonts)
        for (const std::string& game : texts) {
            const std::string text = ToGameText(QString::fromUtf8(game.c_str()));
            QFont font = f.TextFont();
            font.setBold(c.bold);
            font.setPixelSize(c.pixelSize);
            TSurface expected(320, 130), actual(320, 130);
            for (int y = 0; y < 130; ++y)
                for (int x = 0; x < 320; ++x) expected.SetPixel(x, y, PixelRGB(x * 3, y * 5, x ^ y));
            {
                QPainter* p = expected.BeginPaint();
                p->setFont(font);
                p->setClipRect(5, 3, 300, 96);
                p->setPen(QColor(250, 240, 10));
                p->drawText(c.x, c.y + QFontMetrics(font).ascent(), FromGameText(text));
                expected.EndPaint();
            }
            for (int round = 0; round < 2; ++round) {
                for (int y = 0; y < 130; ++y)
                    for (int x = 0; x < 320; ++x) actual.SetPixel(x, y, PixelRGB(x * 3, y * 5, x ^ y));
                f.Target = &actual;
                f.DrawFontText(font, text, {250, 240, 10}, c.x, c.y);
                f.FlushText();
                int differing = 0;
                for (int y = 0; y < 130; ++y)
                    for (int x = 0; x < 320; ++x)
                        differing += !SameColor(actual.GetPixel(x, y), expected.GetPixel(x, y));
                EXPECT_EQ(differing, 0) << game << " in " << c.pixelSize << " round " << round;
            }
        }
}

// A frame's texts and pictures alternate, the text painter staying open while pictures are drawn:
// the pixels are those of drawing each one after the other with the painter closed in between.
TEST(PlayFieldText, TextsAndPicturesInTurnDrawAsOneAfterTheOther) {
    TSurface picture(60, 20);
    picture.Fill(PixelRGB(255, 0, 255));
    picture.FillRect(5, 2, 40, 12, PixelRGB(30, 160, 90));
    picture.SetKeyColor(PixelRGB(255, 0, 255));
    const auto draw = [&](TSurface& screen, bool closeEach) {
        for (int y = 0; y < screen.Height(); ++y)
            for (int x = 0; x < screen.Width(); ++x) screen.SetPixel(x, y, PixelRGB(x * 3, y * 5, x ^ y));
        TPlayField f;
        f.Target = &screen;
        f.SetViewSize(200, 124);
        const auto close = [&] {
            if (closeEach) f.FlushText();
        };
        f.DrawShadowTextAtPixel("under it", {255, 255, 255}, 50, 40);
        close();
        for (int i = 0; i < 2; ++i) {  // the second time the picture's opaque runs are kept
            f.DrawImageEffectAt(&picture, false, 1, 1, 1, 1, 1, 0, 0, 60, 20, 30 + 40 * i, 35, true);
            close();
            f.DrawShadowTextAtPixel("over it", {255, 255, 0}, 60 + 40 * i, 45);
            close();
        }
        f.FillFieldRect(0, 0, 30, 10, PixelRGB(1, 2, 3));
        close();
        f.DrawShadowTextAtPixel("corner", {0, 0, 0}, 10, 4);
        f.FlushText();
    };
    TSurface expected(200, 100), actual(200, 100);
    draw(expected, true);
    draw(actual, false);
    int differing = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x) differing += actual.GetPixel(x, y) != expected.GetPixel(x, y);
    EXPECT_EQ(differing, 0);
}

TEST(PlayFieldDrawing, WholeLevelPicturesTakeImagePartsAtTheirLevelPlace) {
    TSurface image(8, 8);
    image.Fill(PixelRGB(200, 20, 20));
    TSurface screen(640, 480);
    screen.Fill(0);
    TPlayField f;
    f.Target = &screen;
    f.SetViewSize(640, 480);
    f.CameraX = 10;
    f.CameraY = 5;
    std::unique_ptr<TSurface> view = f.SwapViewBuffer(std::make_unique<TSurface>(1024, 1024));
    f.WholeLevelRendering = true;
    f.DrawImageEffect(&image, false, 1, 1, 1, 1, 1, 0, 0, 8, 8, 20, 30);  // a head
    f.DrawImageEffect(&image, true, 1, 1, 1, 1, 1, 0, 0, 8, 8, 40, 30);   // a lit sprite
    f.DrawImageEffect(&image, false, 1, 1, 1, 1, 1, 0, 0, 8, 8, 1e300, -1e300);
    f.WholeLevelRendering = false;
    const std::unique_ptr<TSurface> picture = f.SwapViewBuffer(std::move(view));
    EXPECT_TRUE(SameColor(picture->GetPixel(20 * 16 + 3, 30 * 16 + 3), PixelRGB(200, 20, 20)));
    EXPECT_TRUE(SameColor(picture->GetPixel(40 * 16 + 3, 30 * 16 + 3), PixelRGB(200, 20, 20)));
    // Nothing of it reaches the view.
    for (int y = 0; y < screen.Height(); y += 4)
        for (int x = 0; x < screen.Width(); x += 4) ASSERT_TRUE(SameColor(screen.GetPixel(x, y), 0)) << x << "," << y;
}
