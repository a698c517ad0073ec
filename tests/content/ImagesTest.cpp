// The pictures of the assembled game folder: present, in the only image layouts the game reads
// (palette PNG with unfiltered, non-interlaced rows; GIF with a global colour table), and the
// places that other parts of the game take pixels from.
#include <cmath>
#include <gtest/gtest.h>
#include <zlib.h>
#include <set>

#include "ContentFiles.h"

using namespace content_test;

namespace {

// Decodes palette PNGs down to one palette index per pixel and reads only the header of GIFs, then
// checks the game's pictures against both. The tables list names and required sizes for the two
// layout tests; the later tests decode single sheets again and look at chosen pixels. A reader
// reports failure through ok, and the other fields may then be half filled, so ok must be tested
// first. The pixel accessor checks no bounds, which leaves the range to its caller.
struct PngInfo {
  bool ok = false;
  std::string error;
  uint32_t width = 0, height = 0;
  // Palette index of the first fully transparent entry, or -1 if there is none; -1 equals no pixel
  // value, so each pixel then counts as opaque.
  int transparent = -1;
  std::vector<uint8_t> palette;  // rgb triples
  std::vector<uint8_t> pixels;   // one byte per pixel
  uint8_t at(uint32_t x, uint32_t y) const { return pixels[size_t(y) * width + x]; }
};

PngInfo ReadPng(const std::filesystem::path& p) {
  PngInfo r;
  std::string s = ReadBytes(p);
  // A missing file arrives here as an empty string and fails this comparison, so callers may pass
  // on an empty path.
  if (s.compare(0, 8, std::string("\x89PNG\r\n\x1a\n", 8)) != 0) return r.error = "no PNG signature", r;
  std::string idat;
  size_t at = 8;
  bool end = false;
  // A chunk takes at least 12 bytes: length, type and CRC of 4 each around its data.
  while (at + 12 <= s.size()) {
    uint32_t len = Be32(s, at);
    std::string type = s.substr(at + 4, 4);
    std::string data = s.substr(at + 8, len);
    uint32_t crc = Be32(s, at + 8 + len);
    // The CRC covers the type and the data but not the length, hence the start at 4 and the 4
    // extra bytes.
    uint32_t want = uint32_t(crc32(0, reinterpret_cast<const Bytef*>(s.data() + at + 4), uInt(len + 4)));
    if (crc != want) return r.error = "bad CRC in " + type, r;
    if (type == "IHDR") {
      r.width = Be32(data, 0);
      r.height = Be32(data, 4);
      // Bit depth 8, colour type 3 (palette) and no interlacing; the unpacking below relies on one
      // byte per pixel in plain row order.
      if (data[8] != 8 || data[9] != 3 || data[12] != 0) return r.error = "not an 8-bit palette image", r;
    } else if (type == "PLTE") {
      r.palette.assign(data.begin(), data.end());
    } else if (type == "tRNS") {
      // The chunk holds one alpha value per palette entry; partly transparent entries are passed
      // over.
      for (size_t i = 0; i < data.size(); ++i)
        if (uint8_t(data[i]) == 0) {
          r.transparent = int(i);
          break;
        }
    } else if (type == "IDAT") {
      // The chunks together carry one zlib stream, which may be split anywhere, so they are joined
      // before inflating.
      idat += data;
    } else if (type == "IEND") {
      end = true;
    }
    at += 12 + len;
  }
  if (!end) return r.error = "no IEND", r;
  // Each row is a filter byte plus its pixels. The spare byte at the end lets data that is one
  // byte too long inflate and be caught by the count below.
  std::vector<uint8_t> raw((size_t(r.width) + 1) * r.height + 1);
  uLongf n = uLongf(raw.size());
  if (uncompress(raw.data(), &n, reinterpret_cast<const Bytef*>(idat.data()), uLong(idat.size())) != Z_OK)
    return r.error = "image data does not inflate", r;
  // For a 2048 by 512 picture this is 2049 * 512 = 1049088 bytes.
  if (n != (size_t(r.width) + 1) * r.height) return r.error = "wrong amount of image data", r;
  for (uint32_t y = 0; y < r.height; ++y) {
    if (raw[size_t(y) * (r.width + 1)] != 0) return r.error = "a row uses a filter", r;
    for (uint32_t x = 0; x < r.width; ++x) {
      uint8_t v = raw[size_t(y) * (r.width + 1) + 1 + x];
      // With 16 colours the palette has 48 bytes: index 15 starts at 45 and passes, 16 starts at
      // 48 and fails. Tests can therefore look up a decoded pixel's colour without a further
      // check.
      if (size_t(v) * 3 >= r.palette.size()) return r.error = "pixel outside the palette", r;
      r.pixels.push_back(v);
    }
  }
  r.ok = true;
  return r;
}

struct GifInfo {
  bool ok = false;
  int width = 0, height = 0;
};

GifInfo ReadGifHeader(const std::filesystem::path& p) {
  GifInfo g;
  std::string s = ReadBytes(p);
  // The signature and the screen descriptor take 13 bytes; the older GIF87a signature is refused.
  if (s.size() < 13 || s.compare(0, 6, "GIF89a") != 0) return g;
  g.width = uint8_t(s[6]) | uint8_t(s[7]) << 8;
  g.height = uint8_t(s[8]) | uint8_t(s[9]) << 8;
  // The top bit of the packed byte announces the global colour table, and the closing semicolon is
  // the GIF trailer, so a file cut short is unlikely to pass.
  g.ok = (uint8_t(s[10]) & 0x80) != 0 && s.back() == ';';
  return g;
}

struct Expect {
  const char* name;
  int width, height;  // 0 = any size
};

const Expect kPngs[] = {
    {"pics1.png", 2048, 512}, {"sprites.png", 0, 0}, {"state.png", 0, 0}, {"letters.png", 256, 224},
    {"opps.png", 0, 0},       {"bomb1.png", 0, 0},   {"bomb2.png", 0, 0}, {"body.png", 0, 0},
};

const Expect kGifs[] = {
    {"sword1.gif", 0, 0},  {"sword2.gif", 0, 0},  {"sword3.gif", 0, 0},  {"sword4.gif", 0, 0},
    {"shield1.gif", 38, 20}, {"shield2.gif", 38, 20}, {"shield3.gif", 38, 20}, {"wbowi1.gif", 0, 0},
    {"wbowi2.gif", 0, 0},  {"wbowi3.gif", 0, 0},  {"wbowi4.gif", 0, 0},  {"wbomb1.gif", 0, 0},
    {"wbomb2.gif", 0, 0},  {"wbomb3.gif", 0, 0},  {"wbow1.gif", 0, 0},   {"wbow2.gif", 0, 0},
    {"wbow4.gif", 0, 0},   {"ride.gif", 0, 0},    {"ss_arrow.gif", 0, 0}, {"ss_bomb.gif", 32, 96},
    {"baddygray.gif", 0, 0}, {"baddyblue.gif", 0, 0}, {"baddyred.gif", 0, 0}, {"baddyhare.gif", 0, 0},
    {"baddyoctopus.gif", 0, 0}, {"baddygold.gif", 0, 0}, {"baddylizardon.gif", 0, 0}, {"baddydragon.gif", 0, 0},
};

}  // namespace

TEST(ContentImages, PalettePngsHaveTheLayoutTheGameReads) {
  for (auto& e : kPngs) {
    SCOPED_TRACE(e.name);
    auto path = FindInGame(e.name);
    ASSERT_FALSE(path.empty()) << "missing";
    PngInfo p = ReadPng(path);
    ASSERT_TRUE(p.ok) << p.error;
    // The width alone decides whether both sizes are checked.
    if (e.width) {
      EXPECT_EQ(p.width, uint32_t(e.width));
      EXPECT_EQ(p.height, uint32_t(e.height));
    }
  }
}

TEST(ContentImages, GifsHaveAGlobalColourTable) {
  for (auto& e : kGifs) {
    SCOPED_TRACE(e.name);
    auto path = FindInGame(e.name);
    ASSERT_FALSE(path.empty()) << "missing";
    GifInfo g = ReadGifHeader(path);
    ASSERT_TRUE(g.ok);
    if (e.width) {
      EXPECT_EQ(g.width, e.width);
      EXPECT_EQ(g.height, e.height);
    }
  }
}

TEST(ContentImages, SheetsUseTheKeyColourAsTheirTransparentColour) {
  for (const char* name : {"sprites.png", "state.png", "letters.png", "opps.png", "bomb1.png", "body.png"}) {
    SCOPED_TRACE(name);
    PngInfo p = ReadPng(FindInGame(name));
    ASSERT_TRUE(p.ok) << p.error;
    // Must stop the test here, since -1 would turn into a huge palette offset.
    ASSERT_GE(p.transparent, 0);
    size_t k = size_t(p.transparent) * 3;
    EXPECT_EQ(p.palette[k], 192);
    EXPECT_EQ(p.palette[k + 1], 192);
    EXPECT_EQ(p.palette[k + 2], 192);
  }
}

TEST(ContentImages, LettersCarryTheirBoxColoursInTheLastRow) {
  PngInfo p = ReadPng(FindInGame("letters.png"));
  ASSERT_TRUE(p.ok) << p.error;
  // the two box fills must be visible colours, or the text box would be drawn without them
  EXPECT_NE(p.at(254, 223), p.transparent);
  EXPECT_NE(p.at(255, 223), p.transparent);
  EXPECT_NE(p.at(254, 223), p.at(255, 223));
  // black captions (the weapon menu's) must read on both fills: a contrast of at least 4.5 to black
  auto linear = [](int c) {
    const double v = c / 255.0;
    // The standard sRGB decoding; luminance has to be summed from linear values, not from the
    // stored ones.
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  for (int x : {254, 255}) {
    const size_t k = size_t(p.at(uint32_t(x), 223)) * 3;
    const double lum = 0.2126 * linear(p.palette[k]) + 0.7152 * linear(p.palette[k + 1]) +
                       0.0722 * linear(p.palette[k + 2]);
    // Black has luminance 0, so the fill needs at least 0.175: a grey of 117 passes and 116 just
    // fails.
    EXPECT_GE((lum + 0.05) / 0.05, 4.5) << "fill at x " << x;
  }
}

TEST(ContentImages, TheTilesetHoldsTheChestsWhereTheGameCopiesThem) {
  PngInfo p = ReadPng(FindInGame("pics1.png"));
  ASSERT_TRUE(p.ok) << p.error;
  // the closed chest block at (896, 240) and the opened one at (464, 304) are drawn pictures,
  // not the plain cell of unused tiles: they hold many colours
  for (auto [x0, y0] : {std::pair{896, 240}, std::pair{464, 304}}) {
    // Indexed by palette entry, so two entries of the same colour would count twice.
    std::vector<bool> seen(256, false);
    int colours = 0;
    for (int y = y0; y < y0 + 32; ++y)
      for (int x = x0; x < x0 + 32; ++x)
        if (!seen[p.at(uint32_t(x), uint32_t(y))]) seen[p.at(uint32_t(x), uint32_t(y))] = true, ++colours;
    EXPECT_GE(colours, 5) << "chest block at " << x0 << "," << y0;
  }
}

TEST(ContentImages, StateIconsHoldTheWeaponMenuFolder) {
  PngInfo p = ReadPng(FindInGame("state.png"));
  ASSERT_TRUE(p.ok) << p.error;
  // the folder icon of the weapon menu is the rectangle (130, 49)-(162, 81)
  ASSERT_GE(p.width, 162u);
  // The loops stop before 162 and 81, so these sizes just cover the last pixel read, (161, 80).
  ASSERT_GE(p.height, 81u);
  std::set<int> colours;
  int opaque = 0;
  for (uint32_t y = 49; y < 81; ++y)
    for (uint32_t x = 130; x < 162; ++x)
      if (p.at(x, y) != p.transparent) ++opaque, colours.insert(p.at(x, y));
  // At least 512 of the 1024 pixels must be drawn, so a nearly empty rectangle fails.
  EXPECT_GE(opaque, 32 * 32 / 2);
  EXPECT_GE(colours.size(), 3u);
}
