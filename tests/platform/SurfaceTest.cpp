#include "USurface.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

namespace {

// Surfaces drawn as letters: each letter stands for one colour, '.' for black.
TPixel Colour(char c) {
    switch (c) {
    case '.': return PixelRGB(0, 0, 0);
    case 'k': return PixelRGB(255, 0, 255);  // the key colour of the sources below
    default: return PixelRGB(c, c * 2 & 255, 255 - c);
    }
}

void Paint(TSurface& s, const std::vector<std::string>& rows) {
    s.Resize(int(rows[0].size()), int(rows.size()));
    for (size_t y = 0; y < rows.size(); ++y)
        for (size_t x = 0; x < rows[y].size(); ++x) s.SetPixel(int(x), int(y), Colour(rows[y][x]));
}

std::vector<std::string> Read(const TSurface& s) {
    std::vector<std::string> rows;
    for (int y = 0; y < s.Height(); ++y) {
        std::string r;
        for (int x = 0; x < s.Width(); ++x) {
            char found = '?';
            for (char c : std::string(".kabcdefghABCD"))
                if (s.GetPixel(x, y) == Colour(c)) found = c;
            r += found;
        }
        rows.push_back(r);
    }
    return rows;
}

using Rows = std::vector<std::string>;

}  // namespace

TEST(Surface, BlitsWithKeyAndClipping) {
    TSurface src;
    Paint(src, {"abk", "kcd"});
    src.SetKeyColor(Colour('k'));
    struct Case {
        int x, y, sx, sy, w, h;
        bool transparent;
        Rows expect;
    } cases[] = {
        {1, 1, 0, 0, 3, 2, false, {"....", ".abk", ".kcd"}},
        {1, 1, 0, 0, 3, 2, true, {"....", ".ab.", "..cd"}},
        {-1, -1, 0, 0, 3, 2, true, {"cd..", "....", "...."}},         // clipped at the top-left
        {2, 2, 0, 0, 3, 2, false, {"....", "....", "..ab"}},          // and at the bottom-right
        {0, 0, -1, 0, 3, 2, false, {".ab.", ".kc.", "...."}},         // source clipped: destination moves along
        {0, 0, 2, 1, 5, 5, false, {"d...", "....", "...."}},          // source rectangle larger than the source
        {4, 0, 0, 0, 3, 2, false, {"....", "....", "...."}},          // wholly outside
    };
    for (const Case& c : cases) {
        TSurface dst(4, 3);
        dst.Blit(c.x, c.y, src, c.sx, c.sy, c.w, c.h, c.transparent);
        EXPECT_EQ(Read(dst), c.expect) << c.x << "," << c.y << " from " << c.sx << "," << c.sy;
    }
}

TEST(Surface, OverlappingCopyWithinOneSurface) {
    TSurface s;
    Paint(s, {"abcd", "efgh", "ABCD"});
    s.Blit(1, 1, s, 0, 0, 3, 2, false);  // down and right
    EXPECT_EQ(Read(s), (Rows{"abcd", "eabc", "Aefg"}));
    Paint(s, {"abcd", "efgh", "ABCD"});
    s.Blit(0, 0, s, 1, 1, 3, 2, false);  // up and left
    EXPECT_EQ(Read(s), (Rows{"fghd", "BCDh", "ABCD"}));
}

TEST(Surface, StretchAndFill) {
    TSurface src;
    Paint(src, {"ab", "cd"});
    TSurface dst(5, 4);
    dst.StretchBlit(0, 0, 4, 4, src, 0, 0, 2, 2);
    EXPECT_EQ(Read(dst), (Rows{"aabb.", "aabb.", "ccdd.", "ccdd."}));
    dst.Fill(Colour('.'));
    dst.StretchBlit(-2, 1, 4, 2, src, 0, 0, 2, 2);  // clipped on the left
    EXPECT_EQ(Read(dst), (Rows{".....", "bb...", "dd...", "....."}));
    dst.Fill(Colour('.'));
    dst.StretchBlit(0, 0, 2, 1, src, 0, 0, 2, 2);  // shrunk: centre samples
    EXPECT_EQ(Read(dst)[0], "cd...");
    dst.FillRect(3, 2, 10, 10, Colour('h'));
    dst.FillRect(-5, -5, 6, 6, Colour('g'));
    EXPECT_EQ(Read(dst), (Rows{"gd...", ".....", "...hh", "...hh"}));
    EXPECT_EQ(dst.GetPixel(5, 0), 0u);
}

// The effect sprite: texel x clamp(colour x alpha); at alpha 1 it replaces the pixel, below 1 it is added.
TEST(Surface, EffectQuadArithmetic) {
    TSurface tex(2, 2);
    tex.SetPixel(0, 0, PixelRGB(200, 100, 50));
    tex.SetPixel(1, 0, PixelRGB(255, 0, 255));  // key
    tex.SetPixel(0, 1, PixelRGB(10, 20, 30));
    tex.SetPixel(1, 1, PixelRGB(255, 255, 255));
    tex.SetKeyColor(PixelRGB(255, 0, 255));
    TEffectQuad q;
    q.SrcWidth = q.SrcHeight = 2;
    q.X = 1;
    q.Y = 1;
    q.UseKey = true;
    q.ClipRight = q.ClipBottom = 8;

    TSurface dst(4, 4);
    dst.Fill(PixelRGB(100, 100, 100));
    dst.DrawEffect(tex, q);  // alpha 1, white: a plain keyed copy
    EXPECT_EQ(dst.GetPixel(1, 1), PixelRGB(200, 100, 50));
    EXPECT_EQ(dst.GetPixel(2, 1), PixelRGB(100, 100, 100));
    EXPECT_EQ(dst.GetPixel(2, 2), PixelRGB(255, 255, 255));

    dst.Fill(PixelRGB(100, 100, 100));
    q.Alpha = 0.5;
    q.Red = 1;
    q.Green = 2;   // held to 1 after the alpha: 2 x 0.5 = 1
    q.Blue = 0.5;  // 0.25
    dst.DrawEffect(tex, q);
    // 200 x 128/255 = 100 (+100), 100 x 255/255 = 100 (+100), 50 x 64/255 = 13 (+100)
    EXPECT_EQ(dst.GetPixel(1, 1), PixelRGB(200, 200, 113));
    EXPECT_EQ(dst.GetPixel(2, 2), PixelRGB(228, 255, 164));  // saturates at 255
    EXPECT_EQ(dst.GetPixel(0, 0), PixelRGB(100, 100, 100));

    // Zoom 2 about the centre: the 2x2 source covers (0,0)-(4,4); clipped to a 3x3 play field.
    dst.Fill(PixelRGB(0, 0, 0));
    q = TEffectQuad();
    q.SrcWidth = q.SrcHeight = 2;
    q.X = q.Y = 1;
    q.Zoom = 2;
    q.ClipRight = q.ClipBottom = 3;
    dst.DrawEffect(tex, q);
    EXPECT_EQ(dst.GetPixel(0, 0), PixelRGB(200, 100, 50));
    EXPECT_EQ(dst.GetPixel(1, 1), PixelRGB(200, 100, 50));
    EXPECT_EQ(dst.GetPixel(2, 0), PixelRGB(255, 0, 255));  // no key asked for
    EXPECT_EQ(dst.GetPixel(2, 2), PixelRGB(255, 255, 255));
    EXPECT_EQ(dst.GetPixel(3, 3), PixelRGB(0, 0, 0));      // outside the play field
    // Zoom 0 or a rectangle wholly outside draws nothing.
    dst.Fill(PixelRGB(0, 0, 0));
    q.Zoom = 0;
    dst.DrawEffect(tex, q);
    q.Zoom = 1;
    q.X = 10;
    dst.DrawEffect(tex, q);
    EXPECT_EQ(dst.GetPixel(1, 1), PixelRGB(0, 0, 0));
}

TEST(Surface, TintBlendsOverThePlayField) {
    TSurface s(3, 2);
    s.Fill(PixelRGB(200, 100, 0));
    s.Tint(2, 2, 0.2, 0.0, 1.0, 0.5);
    // tint x 255 + pixel x (1 - alpha): alpha 0.5 -> 128/255 taken away.
    EXPECT_EQ(s.GetPixel(0, 0), PixelRGB(51 + 100, 50, 255));
    EXPECT_EQ(s.GetPixel(1, 1), PixelRGB(151, 50, 255));
    EXPECT_EQ(s.GetPixel(2, 0), PixelRGB(200, 100, 0));  // outside the given width
    s.Tint(3, 2, 0, 0, 0, 1);
    EXPECT_EQ(s.GetPixel(2, 1), PixelRGB(0, 0, 0));
}

TEST(Surface, CanvasPaintsOnTheSamePixels) {
    TSurface s(20, 10);
    s.Fill(PixelRGB(0, 0, 0));
    QPainter* p = s.BeginPaint();
    ASSERT_NE(p, nullptr);
    p->fillRect(2, 3, 4, 5, QColor(10, 20, 30));
    s.EndPaint();
    EXPECT_EQ(s.GetPixel(2, 3), PixelRGB(10, 20, 30));
    EXPECT_EQ(s.GetPixel(5, 7), PixelRGB(10, 20, 30));
    EXPECT_EQ(s.GetPixel(6, 7), PixelRGB(0, 0, 0));
    // Indexed pictures load through a palette.
    const uint8_t bits[4] = {0, 1, 1, 0};
    uint32_t pal[256] = {0x112233, 0x445566};
    s.LoadIndexed(bits, 2, 2, 2, pal);
    EXPECT_EQ(s.GetPixel(1, 0), PixelRGB(0x44, 0x55, 0x66));
    EXPECT_EQ(s.GetPixel(1, 1), PixelRGB(0x11, 0x22, 0x33));
}

namespace {

// A picture mostly of its key colour with a few long opaque runs: the kind keyed copies keep runs for.
void PaintSparse(TSurface& s) {
    Paint(s, {"kkkkaaaaaaaakkkkkkkkkkkk", "kkkkkkkkkkkkkkkkbbbbbbbb", "ccccccckkkkkkkkkkkkkkkkd",
              "kkkkkkkkkkkkkkkkkkkkkkkk", "kkkkkkeeeeeeeeeeeekkkkkk"});
    s.SetKeyColor(Colour('k'));
}

// The same pixels and key on a surface never drawn from: its first keyed copy goes pixel by pixel.
std::unique_ptr<TSurface> FreshCopy(const TSurface& s) {
    auto copy = std::make_unique<TSurface>(s.Width(), s.Height());
    copy->Blit(0, 0, s, 0, 0, s.Width(), s.Height(), false);
    copy->SetKeyColor(s.KeyColor());
    return copy;
}

std::vector<TPixel> Pixels(const TSurface& s) {
    std::vector<TPixel> p;
    for (int y = 0; y < s.Height(); ++y) p.insert(p.end(), s.Row(y), s.Row(y) + s.Width());
    return p;
}

// `src` drawn keyed onto a background, as `expect` (never drawn from before) draws it.
void ExpectSameKeyedCopy(const TSurface& src, int x, int y, int sx, int sy, int w, int h, const std::string& what) {
    const std::unique_ptr<TSurface> expect = FreshCopy(src);
    const int width = std::max(30, src.Width() + 8), height = std::max(8, src.Height() + 4);
    TSurface a(width, height), b(width, height);
    a.Fill(Colour('g'));
    b.Fill(Colour('g'));
    a.Blit(x, y, src, sx, sy, w, h, true);
    b.Blit(x, y, *expect, sx, sy, w, h, true);
    EXPECT_EQ(Pixels(a), Pixels(b)) << what << " at " << x << "," << y << " from " << sx << "," << sy << " " << w
                                    << "x" << h;
}

}  // namespace

// A picture drawn again and again is copied from what is kept of it; clipped on any side, the copy
// is the pixel-by-pixel one.
TEST(Surface, RepeatedKeyedCopiesMatchTheFirst) {
    TSurface src;
    PaintSparse(src);
    struct Case {
        int x, y, sx, sy, w, h;
    } cases[] = {
        {0, 0, 0, 0, 24, 5},   // whole
        {-3, 1, 0, 0, 24, 5},  // clipped left and at the bottom
        {-6, -2, 0, 0, 24, 5}, // runs cut through on the left and the top
        {2, 0, 5, 1, 9, 3},    // a part of the source cutting runs on both sides
        {0, 0, 10, 0, 4, 5},   // between runs
        {15, 4, 0, 0, 24, 5},  // clipped right and at the bottom
        {0, 0, -2, -1, 30, 9}, // source rectangle beyond the source
    };
    for (int round = 0; round < 3; ++round)
        for (const Case& c : cases)
            ExpectSameKeyedCopy(src, c.x, c.y, c.sx, c.sy, c.w, c.h, "round " + std::to_string(round));
}

// Runs of every length from 1 to 70 pixels, whole and cut by the part copied, land as the
// pixel-by-pixel copy puts them.
TEST(Surface, KeyedCopiesOfRunsOfAnyLength) {
    TSurface src(100, 30);
    src.Fill(Colour('k'));
    src.SetKeyColor(Colour('k'));
    int x = 0, y = 0;
    for (int length = 1; length <= 70; ++length) {
        if (x + length > 100) {
            x = 0;
            ++y;
        }
        for (int k = 0; k < length; ++k) src.SetPixel(x + k, y, Colour(char('a' + (x + k) % 8)));
        x += length + 4;
    }
    for (int round = 0; round < 3; ++round)
        for (const auto& [dx, sx, w] : {std::array{3, 0, 100}, std::array{2, 37, 50}, std::array{-7, 0, 100},
                                        std::array{0, 61, 39}})
            ExpectSameKeyedCopy(src, dx, 1, sx, 0, w, 30, "round " + std::to_string(round));
}

// Whatever changes a picture's pixels or key, its next keyed copy shows the change.
TEST(Surface, KeyedCopiesShowThePictureAsChanged) {
    static const uint8_t bits[2 * 24] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1,
                                         0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1};
    struct Case {
        const char* what;
        void (*change)(TSurface&);
    } cases[] = {
        {"SetPixel", [](TSurface& s) { s.SetPixel(1, 3, Colour('h')); }},
        {"SetPixel with the key", [](TSurface& s) { s.SetPixel(5, 0, Colour('k')); }},
        {"FillRect", [](TSurface& s) { s.FillRect(10, 3, 8, 2, Colour('h')); }},
        {"Fill", [](TSurface& s) { s.Fill(Colour('h')); }},
        {"InvertRect", [](TSurface& s) { s.InvertRect(0, 0, 24, 2); }},
        {"Blit onto it",
         [](TSurface& s) {
             TSurface other;
             Paint(other, {"hhhh", "hhhh"});
             s.Blit(2, 3, other, 0, 0, 4, 2, false);
         }},
        {"StretchBlit onto it",
         [](TSurface& s) {
             TSurface other;
             Paint(other, {"h"});
             s.StretchBlit(0, 3, 20, 1, other, 0, 0, 1, 1);
         }},
        {"DrawEffect onto it",
         [](TSurface& s) {
             TSurface other;
             Paint(other, {"hh", "hh"});
             TEffectQuad q;
             q.SrcWidth = q.SrcHeight = 2;
             q.X = 20;
             q.Y = 2;
             q.ClipRight = 24;
             q.ClipBottom = 5;
             s.DrawEffect(other, q);
         }},
        {"Tint", [](TSurface& s) { s.Tint(24, 5, 0, 0.5, 0, 0.5); }},
        {"LoadIndexed",
         [](TSurface& s) {
             const uint32_t palette[256] = {Colour('k') & 0xFFFFFF, Colour('h') & 0xFFFFFF};
             s.LoadIndexed(bits, 24, 24, 2, palette);
         }},
        {"a written row", [](TSurface& s) { std::fill(s.Row(3), s.Row(3) + 6, Colour('h')); }},
        {"its image", [](TSurface& s) { s.Image().setPixel(7, 3, Colour('h')); }},
        {"its painter",
         [](TSurface& s) {
             s.BeginPaint()->fillRect(3, 1, 5, 3, QColor(1, 2, 3));
             s.EndPaint();
         }},
        {"SetKeyColor", [](TSurface& s) { s.SetKeyColor(Colour('a')); }},
        {"Resize", [](TSurface& s) { s.Resize(24, 5); }},
    };
    for (const Case& c : cases) {
        TSurface src;
        PaintSparse(src);
        // Drawn a few times, so that whatever is kept of the pixels is in use.
        for (int i = 0; i < 3; ++i) ExpectSameKeyedCopy(src, 0, 0, 0, 0, 24, 5, std::string(c.what) + " before");
        c.change(src);
        for (int i = 0; i < 3; ++i) ExpectSameKeyedCopy(src, 0, 0, 0, 0, 24, 5, c.what);
    }
}
