#include "ImageFixtures.h"
#include "UGameFiles.h"
#include "UGifAnimation.h"
#include "UImageAnimation.h"
#include "UMNGAnimation.h"
#include "UPngWriter.h"
#include "USurface.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace fixtures;
namespace fs = std::filesystem;

namespace {

std::vector<uint8_t> Pattern(int w, int h, int colours) {
    std::vector<uint8_t> v(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) v[size_t(y * w + x)] = uint8_t((x * 3 + y * 5 + x * y) % colours);
    return v;
}

std::unique_ptr<TMNGAnimation> DecodePng(const std::string& data) {
    auto a = std::make_unique<TMNGAnimation>();
    a->LoadFromData("test.png", data);
    return a;
}

std::unique_ptr<TGifAnimation> DecodeGif(const std::string& data) {
    auto a = std::make_unique<TGifAnimation>();
    a->LoadFromData("test.gif", data);
    return a;
}

std::string FailureOf(const std::string& name, const std::string& data) {
    try {
        LoadImageData(name, data);
    } catch (const EImageLoadError& e) {
        return e.what();
    }
    return "";
}

struct TTempFolder {
    fs::path Path;
    TTempFolder() {
        Path = fs::temp_directory_path() / ("orlum_img_" + std::to_string(::getpid()) + "_" + std::to_string(rand()));
        fs::create_directories(Path);
    }
    ~TTempFolder() {
        std::error_code ec;
        fs::remove_all(Path, ec);
    }
};

}  // namespace

// Palette PNGs of both depths, every row filter, interlaced or not, odd sizes: each decodes to its pixels.
TEST(PngDecoder, PalettePicturesDecodeToTheirPixels) {
    struct Case {
        int w, h, depth, filter;
        bool interlaced;
    } cases[] = {
        {7, 3, 4, 0, false},   // odd width: the last pixel sits in a high nibble
        {5, 4, 8, 0, false},  {13, 9, 8, 5, false},  {13, 9, 4, 5, false}, {9, 11, 8, 4, false},
        {10, 10, 8, 0, true}, {11, 13, 4, 5, true},  {1, 1, 8, 3, true},   {3, 2, 4, 2, true},
    };
    for (const Case& c : cases) {
        TPng p;
        p.Width = c.w;
        p.Height = c.h;
        p.Depth = c.depth;
        p.Filter = c.filter;
        p.Interlaced = c.interlaced;
        p.Pixels = Pattern(c.w, c.h, 16);
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " depth " << c.depth << " filter " << c.filter
                                        << (c.interlaced ? " interlaced" : ""));
        auto a = DecodePng(MakePng(p));
        ASSERT_EQ(a->Width, c.w);
        ASSERT_EQ(a->Height, c.h);
        EXPECT_EQ(a->FrameCount, 1);
        EXPECT_EQ(a->NextFrame(), 1000);
        EXPECT_FALSE(a->Animated);
        EXPECT_EQ(a->Bits, p.Pixels);
        EXPECT_EQ(a->TransparentIndex, -1);
        // Colours come from the file's palette (entry i = (10i, 255-10i, 3i)).
        const int i = p.Pixels[size_t(c.w - 1)];
        EXPECT_EQ(a->PixelColor(c.w - 1, 0), uint32_t((i * 10) << 16 | (255 - i * 10) << 8 | (i * 3)));
    }
}

TEST(PngDecoder, TransparencyChunkGivesFirstZeroAlphaIndex) {
    TPng p;
    p.Width = p.Height = 2;
    p.Pixels = {0, 1, 2, 3};
    auto plain = DecodePng(MakePng(p));
    plain->NextFrame();
    EXPECT_EQ(plain->TransparentIndex, -1);
    p.Alpha = std::vector<uint8_t>{255, 128, 0, 0};
    auto a = DecodePng(MakePng(p));
    a->NextFrame();
    EXPECT_EQ(a->TransparentIndex, 2);
    EXPECT_TRUE(a->IsTransparentAt(0, 1));
    EXPECT_FALSE(a->IsTransparentAt(1, 1));
    EXPECT_TRUE(a->IsTransparentAt(-1, 0));
    EXPECT_TRUE(a->IsTransparentAt(2, 0));
    EXPECT_EQ(a->PixelColor(5, 5), 0u);
    EXPECT_EQ(a->PixelColor(0, -1), 0u);
}

TEST(PngDecoder, RefusesWhatIsNotAPalettePicture) {
    TPng rgb;
    rgb.Width = rgb.Height = 2;
    rgb.Pixels = {0, 1, 2, 3};
    rgb.ColorType = 2;
    TPng grey = rgb;
    grey.ColorType = 0;
    TPng depth2 = rgb;
    depth2.ColorType = 3;
    depth2.Depth = 2;
    TPng huge = rgb;
    huge.ColorType = 3;
    std::string hugeData = MakePng(huge);
    hugeData[16] = 0x40;  // width 0x40000002: refused before any memory is taken
    EXPECT_EQ(FailureOf("a.png", MakePng(rgb)), MngLoadFailed);
    EXPECT_EQ(FailureOf("a.png", MakePng(grey)), MngLoadFailed);
    EXPECT_EQ(FailureOf("a.png", MakePng(depth2)), MngLoadFailed);
    EXPECT_EQ(FailureOf("a.png", hugeData), MngLoadFailed);
    EXPECT_EQ(FailureOf("a.png", "not a png at all"), MngLoadFailed);
    EXPECT_EQ(FailureOf("a.png", std::string("\x89PNG\r\n\x1A\n", 8)), MngLoadFailed);  // no frame, no size
}

TEST(PngDecoder, DataOfTheWrongSizeShowsNothing) {
    TPng p;
    p.Width = 4;
    p.Height = 2;
    p.Pixels = Pattern(4, 2, 16);
    // One row too few, and one byte too many.
    for (int extra : {-5, 1}) {
        std::string raw;
        for (int y = 0; y < 2; ++y) raw += std::string(1, '\0') + std::string(4, char(7));
        if (extra < 0) raw.resize(raw.size() + size_t(extra));
        else raw += std::string(size_t(extra), '\1');
        std::string ihdr;
        Put32(ihdr, 4);
        Put32(ihdr, 2);
        ihdr += std::string("\x08\x03\0\0\0", 5);
        std::string file = std::string("\x89PNG\r\n\x1A\n", 8) + Chunk("IHDR", ihdr) +
                           Chunk("PLTE", std::string(48, '\x11')) + Chunk("IDAT", Deflate(raw)) + Chunk("IEND", "");
        auto a = DecodePng(file);
        EXPECT_EQ(a->NextFrame(), 1000);
        EXPECT_EQ(a->Bits, std::vector<uint8_t>(8, 0)) << extra;
    }
}

TEST(MngDecoder, FramesDelaysAndLoops) {
    // MHDR 4x2 at 50 ticks per second; FRAM mode 1 with a default delay change to 25 ticks; two frames; TERM 3.
    std::string mhdr;
    Put32(mhdr, 4);
    Put32(mhdr, 2);
    Put32(mhdr, 50);
    mhdr += std::string(16, '\0');
    std::string fram = std::string("\x01\0", 2) + std::string("\x02\0\0\0", 4);
    Put32(fram, 25);
    std::string term = std::string("\x03\0", 2);
    Put32(term, 0);
    Put32(term, 3);
    TPng f1;
    f1.Width = 4;
    f1.Height = 2;
    f1.Pixels = {1, 1, 1, 1, 1, 1, 1, 1};
    TPng f2 = f1;
    f2.Pixels = {2, 2, 2, 2, 2, 2, 2, 2};
    f2.Alpha = std::vector<uint8_t>{255, 255, 0};
    const std::string file = std::string("\x8AMNG\r\n\x1A\n", 8) + Chunk("MHDR", mhdr) + Chunk("TERM", term) +
                             Chunk("FRAM", fram) + ImageChunks(f1) + Chunk("FRAM", "") + ImageChunks(f2) +
                             Chunk("MEND", "");
    auto a = DecodePng(file);
    EXPECT_EQ(a->FrameCount, 2);
    EXPECT_EQ(a->LoopLimit, 3);
    EXPECT_EQ(a->LoopCounter, 0);
    EXPECT_EQ(a->NextFrame(), 50);  // 25 ticks at 50 per second
    EXPECT_EQ(a->Bits[0], 1);
    EXPECT_EQ(a->TransparentIndex, -1);
    EXPECT_EQ(a->NextFrame(), 50);
    EXPECT_EQ(a->Bits[7], 2);
    EXPECT_EQ(a->TransparentIndex, 2);
    // Three iterations in all: two more passes, then it stops.
    for (int i = 0; i < 3; ++i) a->NextFrame();
    EXPECT_TRUE(a->Animated);
    a->NextFrame();
    EXPECT_FALSE(a->Animated);
    EXPECT_EQ(a->Bits[0], 2);
}

// Every frame of an MNG stays inflated; frames that each fit the picture cap must not add up past it.
TEST(MngDecoder, FramesShareOnePictureBudget) {
    const int side = 4096;  // half of MaxImagePixels per frame
    static_assert(int64_t(side) * side * 2 == MaxImagePixels);
    std::string ihdr;
    Put32(ihdr, side);
    Put32(ihdr, side);
    ihdr += std::string("\x08\x03\0\0\0", 5);
    // The budget goes by the declared sizes, so the frames need no pixel data (they show nothing).
    const std::string frame = Chunk("IHDR", ihdr) + Chunk("PLTE", std::string(6, '\x40')) + Chunk("IEND", "");
    std::string mhdr;
    Put32(mhdr, 64);
    Put32(mhdr, 64);
    Put32(mhdr, 100);
    mhdr += std::string(16, '\0');
    auto mng = [&](int frames) {
        std::string file = std::string("\x8AMNG\r\n\x1A\n", 8) + Chunk("MHDR", mhdr);
        for (int i = 0; i < frames; ++i) file += Chunk("FRAM", "") + frame;
        return file + Chunk("MEND", "");
    };
    EXPECT_EQ(DecodePng(mng(2))->FrameCount, 2);
    EXPECT_EQ(FailureOf("seven.mng", mng(3)), MngLoadFailed);
    EXPECT_EQ(FailureOf("seven.mng", mng(7)), MngLoadFailed);
}

TEST(GifDecoder, RefusesWithoutGlobalPaletteOrSignature) {
    TGif g;
    g.Width = g.Height = 2;
    g.Frames.push_back({0, 0, 2, 2, {0, 1, 2, 3}});
    EXPECT_EQ(FailureOf("a.gif", MakeGif(g)), "");
    g.GlobalPalette = false;
    EXPECT_EQ(FailureOf("a.gif", MakeGif(g)), GifLoadFailed);
    EXPECT_EQ(FailureOf("a.gif", "PNG89a and more bytes"), GifLoadFailed);
    EXPECT_EQ(FailureOf("a.gif", "GIF8"), GifLoadFailed);
}

TEST(GifDecoder, DecodesLongRunsInterlaceAndClipsFrames) {
    // 200 x 150 with a 256-colour palette: long LZW strings, code-size growth and table resets.
    TGif g;
    g.Width = 200;
    g.Height = 150;
    g.PaletteBits = 8;
    std::vector<uint8_t> px(200 * 150);
    for (size_t i = 0; i < px.size(); ++i) px[i] = uint8_t((i / 7 + (i * i) % 13) & 255);
    g.Frames.push_back({0, 0, 200, 150, px});
    auto a = DecodeGif(MakeGif(g));
    a->NextFrame();
    EXPECT_EQ(a->Bits, px);

    g.Frames[0].Interlaced = true;
    a = DecodeGif(MakeGif(g));
    a->NextFrame();
    EXPECT_EQ(a->Bits, px);

    // A frame reaching past the picture is clipped to it.
    TGif c;
    c.Width = 4;
    c.Height = 3;
    c.Frames.push_back({2, 1, 4, 4, Pattern(4, 4, 16)});
    c.Background = 9;
    a = DecodeGif(MakeGif(c));
    a->NextFrame();
    const auto& f = c.Frames[0].Pixels;
    const std::vector<uint8_t> expect = {9, 9, 9, 9, 9, 9, f[0], f[1], 9, 9, f[4], f[5]};
    EXPECT_EQ(a->Bits, expect);
}

TEST(GifDecoder, LoopCounts) {
    auto frames = [] {
        TGif g;
        g.Width = g.Height = 2;
        g.Frames.push_back({0, 0, 2, 2, {1, 1, 1, 1}});
        g.Frames.push_back({0, 0, 2, 2, {2, 2, 2, 2}});
        return g;
    };
    struct Case {
        std::optional<int> loops;
        int limit, counter, framesPlayed;  // framesPlayed: frames shown before it stops (-1: never)
    } cases[] = {{std::nullopt, 0, 0, 2}, {0, -1, -1, -1}, {2, 2, 0, 6}};
    for (const Case& c : cases) {
        TGif g = frames();
        g.Loops = c.loops;
        auto a = DecodeGif(MakeGif(g));
        EXPECT_EQ(a->LoopLimit, c.limit);
        EXPECT_EQ(a->LoopCounter, c.counter);
        int shown = 0;
        while (a->Animated && shown < 50) {
            a->NextFrame();
            ++shown;
        }
        EXPECT_EQ(shown, c.framesPlayed < 0 ? 50 : c.framesPlayed);
        if (c.framesPlayed >= 0) {
            EXPECT_EQ(a->Bits[0], 2);  // stopped on its last frame
            EXPECT_EQ(a->NextFrame(), 1000);
        }
    }
}

TEST(GifDecoder, EachFrameUsesItsOwnTransparencyAndDisposal) {
    TGif g;
    g.Width = 3;
    g.Height = 1;
    g.Background = 5;
    // Frame 0: opaque. Frame 1: index 3 is see-through, leave in place. Frame 2: after a restore
    // to background, only its non-transparent pixel is drawn over the transparent fill.
    g.Frames.push_back({0, 0, 3, 1, {1, 1, 1}, -1, 1, 10});
    g.Frames.push_back({0, 0, 3, 1, {3, 2, 3}, 3, 2, 20});
    g.Frames.push_back({0, 0, 3, 1, {4, 7, 7}, 7, 1, 3});
    auto a = DecodeGif(MakeGif(g));
    EXPECT_EQ(a->NextFrame(), 10);
    EXPECT_EQ(a->Bits, (std::vector<uint8_t>{1, 1, 1}));
    EXPECT_EQ(a->TransparentIndex, -1);
    EXPECT_EQ(a->NextFrame(), 20);
    EXPECT_EQ(a->Bits, (std::vector<uint8_t>{1, 2, 1}));  // frame 1's own index 3 is skipped
    EXPECT_EQ(a->TransparentIndex, 3);
    EXPECT_EQ(a->NextFrame(), 3);
    EXPECT_EQ(a->Bits, (std::vector<uint8_t>{4, 7, 7}));  // cleared to frame 2's index 7 first
    EXPECT_EQ(a->TransparentIndex, 7);
    EXPECT_TRUE(a->IsTransparentAt(1, 0));
}

TEST(GifDecoder, LocalPaletteAndBrokenData) {
    TGif g;
    g.Width = g.Height = 2;
    g.Frames.push_back({0, 0, 2, 2, {0, 1, 2, 3}});
    g.Frames[0].LocalPaletteBits = 2;
    auto a = DecodeGif(MakeGif(g));
    a->NextFrame();
    EXPECT_EQ(a->PixelColor(1, 0), uint32_t((16 + 100) << 16 | (7 + 100) << 8 | 254));

    // A code beyond the table stops the frame; what came before stays, nothing crashes.
    std::string data = MakeGif(g);
    const size_t lzw = data.find(',') + 10 + 12 + 1;  // descriptor, local palette, min code size
    data[lzw + 1] = char(0xFF);
    data[lzw + 2] = char(0xFF);
    a = DecodeGif(data);
    a->NextFrame();
    // A minimum code size out of range: the frame is not drawn.
    data = MakeGif(g);
    data[lzw - 1] = 12;
    a = DecodeGif(data);
    a->NextFrame();
    EXPECT_EQ(a->Bits, (std::vector<uint8_t>(4, 0)));
    // Cut short anywhere: never a crash.
    const std::string whole = MakeGif(g);
    for (size_t n = 13; n < whole.size(); ++n) {
        try {
            auto b = DecodeGif(whole.substr(0, n));
            while (b->Animated) b->NextFrame();
        } catch (const EImageLoadError&) {
        }
    }
}

TEST(ImageFile, EmptyFileIsDeletedOnlyInTheServerCache) {
    TTempFolder t;
    const std::string program = t.Path.string() + "/";
    const std::string saved = ProgramFolder();
    SetProgramFolder(program);
    fs::create_directories(t.Path / "levels/webgifs");
    const fs::path cached = t.Path / "levels/webgifs/broken.gif";
    const fs::path own = t.Path / "mine.png";
    std::ofstream(cached).close();
    std::ofstream(own).close();
    EXPECT_THROW(LoadImageFile(cached.string()), EImageLoadError);
    EXPECT_THROW(LoadImageFile(own.string()), EImageLoadError);
    try {
        LoadImageFile(own.string());
    } catch (const EImageLoadError& e) {
        EXPECT_STREQ(e.what(), MngLoadFailed);
    }
    EXPECT_FALSE(fs::exists(cached));
    EXPECT_TRUE(fs::exists(own));
    EXPECT_THROW(LoadImageFile((t.Path / "missing.gif").string()), EImageLoadError);
    SetProgramFolder(saved);
}

// The writer's output, checked by hand: signature, IHDR fields, every chunk's CRC, a level-9 zlib
// stream of filter-0 RGB rows. Then it reads back through zlib to the same colours.
TEST(PngWriter, WritesCheckableRgbFile) {
    TSurface s(2, 1);
    s.SetPixel(0, 0, PixelRGB(255, 0, 10));
    s.SetPixel(1, 0, PixelRGB(1, 2, 3));
    TTempFolder t;
    const std::string name = (t.Path / "shot.png").string();
    ASSERT_TRUE(SaveBitmapAsPNG(s, name));
    std::ifstream in(name, std::ios::binary);
    const std::string f((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(f.substr(0, 8), std::string("\x89PNG\r\n\x1A\n", 8));
    size_t p = 8;
    std::vector<std::string> types;
    std::string idat;
    auto be32 = [&](size_t at) {
        return uint32_t(uint8_t(f[at])) << 24 | uint32_t(uint8_t(f[at + 1])) << 16 | uint32_t(uint8_t(f[at + 2])) << 8 |
               uint8_t(f[at + 3]);
    };
    while (p + 12 <= f.size()) {
        const uint32_t len = be32(p);
        const std::string type = f.substr(p + 4, 4);
        types.push_back(type);
        const uint32_t crc = uint32_t(crc32(0, reinterpret_cast<const Bytef*>(f.data() + p + 4), len + 4));
        EXPECT_EQ(be32(p + 8 + len), crc) << type;
        if (type == "IHDR") {
            EXPECT_EQ(len, 13u);
            EXPECT_EQ(be32(p + 8), 2u);
            EXPECT_EQ(be32(p + 12), 1u);
            EXPECT_EQ(f.substr(p + 16, 5), std::string("\x08\x02\0\0\0", 5));
        }
        if (type == "IDAT") idat = f.substr(p + 8, len);
        p += 12 + len;
    }
    EXPECT_EQ(p, f.size());
    EXPECT_EQ(types, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
    ASSERT_GE(idat.size(), 2u);
    EXPECT_EQ(uint8_t(idat[0]) & 0x0F, 8);     // deflate
    EXPECT_EQ(uint8_t(idat[1]) >> 6, 3);       // level 9: maximum compression
    std::vector<uint8_t> raw;
    ASSERT_TRUE(InflateExact(idat, 7, raw));
    EXPECT_EQ(raw, (std::vector<uint8_t>{0, 255, 0, 10, 1, 2, 3}));
}
