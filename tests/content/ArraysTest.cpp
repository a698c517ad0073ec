// "arrays.dat" of the game folder, read with the game's own reader, against the pictures it describes.
#include <gtest/gtest.h>

#include "ContentFiles.h"
#include "UArrays.h"
#include "UImageAnimation.h"

using namespace content_test;

namespace {

// Checks the tile and sprite sets of arrays.dat, first their shape and order, then their sprite
// rectangles against the decoded pictures. Each test loads its own copy of the sets and picks them
// by number. A set is either a flat integer array or a nested array of further arrays, and the
// helpers below tell the two apart. Set 24 is the sprite table: the other sets refer to it by
// sprite number, and the last two tests unpack its rectangles.
TArraySets LoadSets() {
  TArraySets sets;
  std::string data = ReadBytes(GameDir() / "arrays.dat");
  EXPECT_TRUE(ParseArraysData(data, sets));
  return sets;
}

// A null or nested array gives an empty vector, so a set of the wrong kind shows up as a wrong
// size in the caller.
std::vector<int32_t> Values(const TArray* a) {
  std::vector<int32_t> v;
  if (!a || !a->IsIntegerArray()) return v;
  for (int i = 0; i < a->Count(); ++i) v.push_back(a->GetValue(i));
  return v;
}

// Returns null when the picture is not in the game folder; callers assert on that before they read
// its size.
std::unique_ptr<TImageAnimation> Decode(const std::string& bare) {
  auto path = FindInGame(bare);
  if (path.empty()) return nullptr;
  auto img = LoadImageFile(path.string());
  img->NextFrame();
  return img;
}

}  // namespace

TEST(ContentArrays, ReadsAsTwentyFiveSetsWithTheSearchedSetsAscending) {
  TArraySets sets = LoadSets();
  // The lines below dereference the sets without asking again, so a null one must end the test
  // here.
  for (int s = 0; s < ArraySetCount; ++s) ASSERT_TRUE(sets[size_t(s)]) << "set " << s;
  for (int s = 0; s <= 6; ++s) {
    auto v = Values(sets[size_t(s)].get());
    ASSERT_TRUE(sets[size_t(s)]->IsIntegerArray()) << "set " << s;
    // Strictly less also rules out duplicates, not just a wrong order.
    for (size_t i = 1; i < v.size(); ++i) EXPECT_LT(v[i - 1], v[i]) << "set " << s << " is not ascending";
  }
  // the animated water frames are water
  for (int t : {16, 2101, 2102, 2103}) EXPECT_TRUE(SortedArrayContains(sets[1].get(), t)) << t;
  // the default tile of new levels and the editor's first tile are walkable ground
  EXPECT_TRUE(SortedArrayContains(sets[0].get(), 632));
  EXPECT_TRUE(SortedArrayContains(sets[0].get(), 2047));
}

TEST(ContentArrays, BlocksHaveTheShapesTheGameWalksThrough) {
  TArraySets sets = LoadSets();
  // The outer index is the column and the inner one the row, so GetItem(1)->GetValue(0) is the
  // upper right tile of a block.
  auto isBlock = [](const TArray* b, int cols, int rows) {
    if (!b || b->IsIntegerArray() || b->Count() != cols) return false;
    for (int c = 0; c < cols; ++c) {
      TArray* col = b->GetItem(c);
      if (!col || !col->IsIntegerArray() || col->Count() != rows) return false;
    }
    return true;
  };
  // ledges: four directions of two tiles
  ASSERT_EQ(sets[8]->Count(), 4);
  for (int d = 0; d < 4; ++d) EXPECT_EQ(Values(sets[8]->GetItem(d)).size(), 2u);
  // cuttable kinds 0 and 1, liftable groups 0 to 4, push and pull: 2 x 2 blocks
  for (int set : {9, 11, 16}) {
    // Set 11 needs at least five groups, for liftable groups 0 to 4; sets 9 and 16 need two.
    ASSERT_GE(sets[size_t(set)]->Count(), set == 11 ? 5 : 2) << set;
    for (int i = 0; i < sets[size_t(set)]->Count(); ++i)
      EXPECT_TRUE(isBlock(sets[size_t(set)]->GetItem(i), 2, 2)) << "set " << set << " group " << i;
  }
  for (int set : {10, 12})
    for (int i = 0; i < sets[size_t(set)]->Count(); ++i)
      EXPECT_TRUE(isBlock(sets[size_t(set)]->GetItem(i), 2, 2)) << "set " << set << " group " << i;
  // Set 14 is a single block, not a list of blocks, so it is passed whole.
  EXPECT_TRUE(isBlock(sets[14].get(), 2, 2));
  // closed chest: lower tiles at cells 2 and 3, the blocks at the tileset places of the chests
  auto chest = Values(sets[13].get());
  ASSERT_EQ(chest.size(), 4u);
  // Tiles are numbered in strips 16 wide and 32 high, 512 to a strip, with the strips side by
  // side. Tile 632 is in strip 1, column 8, row 7: x = (8 + 16) * 16 = 384 and y = 7 * 16 = 112.
  auto tileX = [](int t) { return ((t % 16) + 16 * (t / 512)) * 16; };
  auto tileY = [](int t) { return ((t / 16) % 32) * 16; };
  EXPECT_EQ(tileX(chest[0]), 896);
  EXPECT_EQ(tileY(chest[0]), 240);
  // Cell 2 lies one row of 16 pixels below cell 0, and cell 3 one column to the right of it: the
  // chest's cells run row by row, unlike the column-first blocks.
  EXPECT_EQ(tileY(chest[2]), 256);
  EXPECT_EQ(tileX(chest[3]), 912);
  int open = sets[14]->GetItem(0)->GetValue(0);
  EXPECT_EQ(tileX(open), 464);
  EXPECT_EQ(tileY(open), 304);
  // the horse records that the game draws, and the 32 baddy records
  EXPECT_GE(sets[17]->Count(), 104);
  EXPECT_GE(sets[20]->Count(), 32);
  EXPECT_EQ(sets[19]->Count(), 6);
  EXPECT_EQ(sets[21]->Count(), 4);
  for (int d = 0; d < 4; ++d) EXPECT_EQ(Values(sets[21]->GetItem(d)).size(), 4u);
  EXPECT_GE(sets[22]->Count(), 5);
  EXPECT_GE(sets[23]->Count(), 4);
}

TEST(ContentArrays, EverySpriteLiesInsideTheSpriteSheet) {
  TArraySets sets = LoadSets();
  auto sheet = Decode("sprites.png");
  ASSERT_TRUE(sheet);
  const TArray* table = sets[24].get();
  ASSERT_TRUE(table->IsIntegerArray());
  int defined = 0;
  for (int n = 0; n < table->Count(); ++n) {
    uint32_t v = uint32_t(table->GetValue(n));
    // Zero marks a number without a sprite; such gaps are allowed and not counted.
    if (v == 0) continue;
    ++defined;
    // Each entry packs a rectangle in units of two pixels: height in bits 0 to 5, width in 6 to
    // 11, top in 12 to 23, left in 24 to 31. For example 0x02003208 gives height 16, width 16, top
    // 6 and left 4. The value is unsigned so that a left field of 128 or more does not turn
    // negative in the shift.
    int h = int(v & 63) * 2, w = int((v >> 6) & 63) * 2, top = int((v >> 12) & 4095) * 2, left = int(v >> 24) * 2;
    EXPECT_GT(w, 0) << n;
    EXPECT_GT(h, 0) << n;
    EXPECT_LE(left + w, sheet->Width) << "sprite " << n;
    EXPECT_LE(top + h, sheet->Height) << "sprite " << n;
    // a sprite is a picture: something in its rectangle is not see-through
    bool drawn = false;
    // Both loops test drawn, so the scan ends at the first visible pixel.
    for (int y = top; y < top + h && !drawn; ++y)
      for (int x = left; x < left + w && !drawn; ++x) drawn = !sheet->IsTransparentAt(x, y);
    EXPECT_TRUE(drawn) << "sprite " << n << " is empty";
  }
  EXPECT_GT(defined, 100);
  // every sprite that a frame list or the game names is in the table
  auto parts = [&](const TArray* a, auto&& self) -> void {
    if (!a) return;
    if (a->IsIntegerArray()) {
      for (int i = 0; i < a->Count(); ++i) {
        // The upper 16 bits of a leaf value hold the sprite number: 0x00410008 names sprite 65.
        // The unsigned cast keeps the number from becoming negative.
        int sprite = int(uint32_t(a->GetValue(i)) >> 16);
        EXPECT_TRUE(sprite < table->Count() && table->GetValue(sprite) != 0) << "sprite " << sprite;
      }
      return;
    }
    // A lambda declared with auto cannot name itself, so it is handed in as self to walk arrays
    // nested to any depth.
    for (int i = 0; i < a->Count(); ++i) self(a->GetItem(i), self);
  };
  for (int set : {17, 19, 20, 21, 22, 23}) parts(sets[size_t(set)].get(), parts);
  for (int n : {0, 3, 8, 17, 22, 23, 42, 65, 66, 67, 68, 107, 108, 109, 110, 131, 136, 137, 138, 139, 143, 145, 150,
                151, 239, 261, 263, 265, 267, 314, 315, 321, 322, 323, 324, 325, 328, 329, 330, 331, 332, 333, 334,
                335, 336, 337, 338, 345, 347, 348, 349, 350, 351, 352, 353, 354, 355})
    EXPECT_TRUE(n < table->Count() && table->GetValue(n) != 0) << "sprite " << n;
  for (int n = 278; n <= 313; ++n) EXPECT_TRUE(table->GetValue(n) != 0) << "sprite " << n;
}

TEST(ContentArrays, SpritesDrawnFromOtherImagesLieInsideThem) {
  TArraySets sets = LoadSets();
  const TArray* table = sets[24].get();
  struct Owner {
    const char* image;
    std::vector<int> sprites;
  };
  std::vector<int> explosion;
  for (int n = 278; n <= 313; ++n) explosion.push_back(n);
  // The bomb pictures must hold the 36 explosion sprites as well as the five added below.
  std::vector<int> bombs = explosion;
  for (int n : {65, 66, 321, 347, 348}) bombs.push_back(n);
  std::vector<int> baddy = {48, 49, 50, 51, 104, 105, 106};
  for (int n = 52; n <= 63; ++n) baddy.push_back(n);
  for (int n = 117; n <= 130; ++n) baddy.push_back(n);
  // These pictures are cut with the same rectangles as the sprite sheet, so a replacement must be
  // large enough to reach the listed sprites' right and lower edges.
  const Owner owners[] = {
      {"bomb1.png", bombs},     {"bomb2.png", bombs},          {"ride.gif", {335, 336, 337, 338, 339, 340, 341, 342, 343, 344, 345}},
      {"sword1.gif", {8, 17}},  {"sword4.gif", {8, 17}},       {"shield1.gif", {3}},
      {"wbow1.gif", {111, 112, 113, 114}}, {"baddygray.gif", baddy}, {"baddydragon.gif", baddy},
  };
  for (auto& o : owners) {
    auto img = Decode(o.image);
    ASSERT_TRUE(img) << o.image;
    for (int n : o.sprites) {
      uint32_t v = uint32_t(table->GetValue(n));
      int h = int(v & 63) * 2, w = int((v >> 6) & 63) * 2, top = int((v >> 12) & 4095) * 2, left = int(v >> 24) * 2;
      // Left and top are unpacked from unsigned fields and cannot be negative, so only the far
      // edges need a check.
      EXPECT_LE(left + w, img->Width) << o.image << " sprite " << n;
      EXPECT_LE(top + h, img->Height) << o.image << " sprite " << n;
    }
  }
}
