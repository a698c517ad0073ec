// The training world: the grid files, the level files read back with the game's level readers, the
// links between them, and what the training level shows a new player.
#include <gtest/gtest.h>

#include <cmath>

#include <set>

#include "ContentFiles.h"
#include "UAdventureLevel.h"
#include "UArrays.h"
#include "ULevelModel.h"
#include "UStatusLayout.h"

using namespace content_test;

namespace {

// The level names of a grid file: rows of quoted names separated by commas.
std::vector<std::vector<std::string>> ReadGrid(const std::string& bare) {
  std::vector<std::vector<std::string>> rows;
  std::string text = ReadBytes(GameDir() / bare), line;
  for (char ch : text + "\n") {
    if (ch == '\r') continue;
    if (ch != '\n') {
      line += ch;
      continue;
    }
    if (line.empty()) break;
    std::vector<std::string> names;
    std::string cur;
    bool quoted = false;
    for (char c : line) {
      if (c == '"') quoted = !quoted;
      else if (c == ',' && !quoted) names.push_back(cur), cur.clear();
      else cur += c;
    }
    names.push_back(cur);
    rows.push_back(names);
    line.clear();
  }
  return rows;
}

std::unique_ptr<TEditorLevel> LoadLevel(const std::string& bare) {
  auto path = FindInGame(bare);
  if (path.empty()) return nullptr;
  auto level = std::make_unique<TEditorLevel>(0);
  std::string data = ReadBytes(path);
  if (data.compare(0, 8, "OR-V1.03") != 0) return nullptr;
  if (!level->LoadFromStream(data).Ok) return nullptr;
  return level;
}

TArraySets Sets() {
  TArraySets sets;
  EXPECT_TRUE(ParseArraysData(ReadBytes(GameDir() / "arrays.dat"), sets));
  return sets;
}

bool InBlock(const TArray* block, int tile) {
  if (!block || block->IsIntegerArray()) return false;
  for (int c = 0; c < block->Count(); ++c) {
    TArray* col = block->GetItem(c);
    for (int r = 0; col && r < col->Count(); ++r)
      if (col->GetValue(r) == tile) return true;
  }
  return false;
}

}  // namespace

TEST(ContentWorld, GridsListAtLeastThreeByThreeLevelsThatAllLoad) {
  for (const char* grid : {"bigmap.txt", "minimap.txt"}) {
    SCOPED_TRACE(grid);
    auto rows = ReadGrid(grid);
    ASSERT_GE(rows.size(), 3u);
    for (auto& r : rows) {
      ASSERT_EQ(r.size(), rows[0].size());
      ASSERT_GE(r.size(), 3u);
      for (auto& name : r) EXPECT_TRUE(LoadLevel(name)) << name << " does not load";
    }
  }
}

TEST(ContentWorld, LinksLeadToLevelsThatLeadBack) {
  auto rows = ReadGrid("bigmap.txt");
  std::set<std::string> listed;
  for (auto& r : rows) listed.insert(r.begin(), r.end());
  for (auto& name : listed) {
    auto level = LoadLevel(name);
    ASSERT_TRUE(level) << name;
    EXPECT_FALSE(level->Links.empty()) << name;
    for (auto& link : level->Links) {
      SCOPED_TRACE(name + " -> " + link->LevelName);
      auto target = LoadLevel(link->LevelName);
      ASSERT_TRUE(target) << "the link leads to a level that does not load";
      bool back = false;
      for (auto& l : target->Links) back |= l->LevelName == name;
      EXPECT_TRUE(back);
      // an edge link brings the player to the opposite edge of the next level
      if (link->X == 63) EXPECT_EQ(link->NewX, "0");
      if (link->X == 0 && link->Width == 1) EXPECT_EQ(link->NewX, "61");
      if (link->Y == 63) EXPECT_EQ(link->NewY, "0");
      if (link->Y == 0 && link->Height == 1) EXPECT_EQ(link->NewY, "61");
    }
  }
}

TEST(ContentWorld, TheRunningGameReadsEveryLevelWithItsWaterAnimated) {
  for (auto& row : ReadGrid("bigmap.txt"))
    for (auto& name : row) {
      SCOPED_TRACE(name);
      auto path = FindInGame(name);
      ASSERT_FALSE(path.empty());
      TAdventureLevel level(name);
      ASSERT_TRUE(level.LoadFromStream(ReadBytes(path)).Ok);
      EXPECT_GE(level.Links.size(), 2u);
      auto editor = LoadLevel(name);
      ASSERT_TRUE(editor);
      // every water tile 16 of the file starts one of the four phases of the water animation
      int water = 0;
      for (int i = 0; i < 4096; ++i) water += editor->Board.GetTile(i) == 16;
      EXPECT_EQ(int(level.AnimatedTiles.size()), water);
    }
}

TEST(ContentWorld, TheTrainingLevelShowsWhatANewPlayerTries) {
  auto level = LoadLevel("tutorial_b-4.orlum");
  ASSERT_TRUE(level);
  TArraySets s = Sets();
  auto tile = [&](int x, int y) { return int(level->Board.GetTile(x + 64 * y)); };
  // the start: the player at (32, 60) stands with its feet at (33.5, 62) on walkable ground
  for (int x = 32; x <= 35; ++x) EXPECT_TRUE(SortedArrayContains(s[0].get(), tile(x, 62))) << x;
  std::map<std::string, int> found;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      int t = tile(x, y);
      if (SortedArrayContains(s[0].get(), t)) ++found["walkable"];
      if (SortedArrayContains(s[1].get(), t)) ++found["water"];
      if (SortedArrayContains(s[4].get(), t)) ++found["chair"];
      if (SortedArrayContains(s[5].get(), t)) ++found["bed"];
      for (int d = 0; d < 4; ++d)
        for (int k = 0; k < 2; ++k)
          if (s[8]->GetItem(d)->GetValue(k) == t) ++found["ledge"];
      if (InBlock(s[9]->GetItem(0), t)) ++found["bush"];
      if (InBlock(s[11]->GetItem(2), t)) ++found["vase"];
      if (InBlock(s[16]->GetItem(0), t)) ++found["pushstone"];
    }
  for (const char* what : {"walkable", "water", "chair", "bed", "ledge", "bush", "vase", "pushstone"})
    EXPECT_GT(found[what], 0) << "no " << what << " on the training level";
  // signs with text, a chest with an item, and the chest's sign
  ASSERT_GE(level->Signs.size(), 3u);
  for (auto& sign : level->Signs) EXPECT_FALSE(sign->Text.empty());
  ASSERT_FALSE(level->Chests.empty());
  for (auto& chest : level->Chests) {
    EXPECT_GE(chest->Item, 0);
    EXPECT_LT(chest->Item, ItemCount);
    EXPECT_LT(chest->SignIndex, int(level->Signs.size()));
    // the chest stands on ground the player can reach from below
    int cx = int(chest->X), cy = int(chest->Y);
    EXPECT_TRUE(SortedArrayContains(s[0].get(), tile(cx, cy + 2)));
  }
}

TEST(ContentWorld, MapPicturesHaveFiftySixPixelsALevel) {
  auto rows = ReadGrid("bigmap.txt");
  std::string png = ReadBytes(FindInGame("map.png"));
  ASSERT_GT(png.size(), 24u);
  EXPECT_EQ(Be32(png, 16), 56 * rows[0].size());
  EXPECT_EQ(Be32(png, 20), 56 * rows.size());
  EXPECT_FALSE(FindInGame("map2.png").empty());
}

TEST(ContentWorld, SignTextsUseTheSignFontAndFitTheTextBox) {
  // the text box is 24 cells wide; its lines start one cell in and must end before the right frame
  const int room = (24 - 2) * 16;
  // A key code ("#k(6)") shows the bound key's name; measure it as a long one.
  const auto shown = [](std::string text) {
    for (size_t at; (at = text.find("#k(")) != std::string::npos;) {
      const size_t close = text.find(')', at);
      text.replace(at, close == std::string::npos ? std::string::npos : close + 1 - at, "Left Shift");
    }
    return text;
  };
  for (auto& row : ReadGrid("bigmap.txt"))
    for (auto& name : row) {
      auto level = LoadLevel(name);
      ASSERT_TRUE(level) << name;
      for (auto& sign : level->Signs) {
        std::string line;
        for (char ch : shown(sign->Text) + "\n") {
          if (ch != '\n') {
            line += ch;
            continue;
          }
          int width = 0;
          for (unsigned char c : line) {
            EXPECT_GE(GlyphOf(c), 0) << name << ": no glyph for '" << c << "'";
            width += GlyphAdvance(GlyphOf(c));
          }
          EXPECT_LE(width, room) << name << ": " << line;
          line.clear();
        }
      }
    }
}

TEST(ContentWorld, BaddiesOfTheLevelsBecomeEnemiesOnOpenGround) {
  TArraySets s = Sets();
  auto path = FindInGame("tutorial_c-4.orlum");
  ASSERT_FALSE(path.empty());
  TAdventureLevel level("tutorial_c-4.orlum");
  ASSERT_TRUE(level.LoadFromStream(ReadBytes(path)).Ok);
  ASSERT_GE(level.Baddies.size(), 2u);
  for (auto& b : level.Baddies) {
    EXPECT_EQ(b->Type, 0);
    EXPECT_FALSE(b->Verse1.empty());
    EXPECT_FALSE(b->Verse3.empty());
    for (int j = 0; j < 2; ++j)
      for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(SortedArrayContains(s[0].get(), level.Board.GetTile(int(b->X) + i + 64 * (int(b->Y) + j))));
  }
  EXPECT_FALSE(level.Chests.empty());
}

TEST(ContentWorld, ReadingTheMeadowsSignIsSafe) {
  // A soldier sees a player within 20 tiles; whoever stops at a sign of the meadow's level to read it
  // stands well out of that reach, with room for the soldiers' patrols.
  auto path = FindInGame("tutorial_c-4.orlum");
  ASSERT_FALSE(path.empty());
  TAdventureLevel level("tutorial_c-4.orlum");
  ASSERT_TRUE(level.LoadFromStream(ReadBytes(path)).Ok);
  ASSERT_FALSE(level.Signs.empty());
  for (auto& sign : level.Signs)
    for (auto& b : level.Baddies)
      EXPECT_GT(std::hypot(b->X + 1 - (sign->X + 1), b->Y + 1 - (sign->Y + 1)), 30)
          << "sign at " << sign->X << "," << sign->Y;
}

TEST(ContentWorld, BallLevelsAreOpenWhereTheBallLies) {
  TArraySets s = Sets();
  for (const char* name : {"tutorial_a-4.orlum", "tutorial_b-5.orlum", "tutorial_c-4.orlum"}) {
    auto level = LoadLevel(name);
    ASSERT_TRUE(level) << name;
    for (int y = 31; y <= 32; ++y)
      for (int x = 31; x <= 32; ++x)
        EXPECT_TRUE(SortedArrayContains(s[0].get(), level->Board.GetTile(x + 64 * y))) << name << " " << x << "," << y;
  }
}
