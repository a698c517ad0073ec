// The character animations of the game folder, read with the game's animation parser.
#include <gtest/gtest.h>

#include <map>

#include "ContentFiles.h"
#include "UImageAnimation.h"
#include "UOrlumAni.h"

using namespace content_test;

namespace {

// Parses animations from the game folder and checks their frames, the sounds and follow-up
// animations they name, and the image rectangles of their sprites. This list drives the
// completeness and the image test, so a new animation is covered by both once its name is added
// here. Parse reads the file afresh on each call, and FindInGame returns an empty path for a file
// that is missing.
const char* kNames[] = {"idle", "walk", "walkslow", "sword", "ridesword", "spin", "kick", "push", "pull",
                        "grab", "lift", "carry", "carrystill", "carried", "shoot", "ride", "ridestill",
                        "rideeat", "ridefire", "ridehurt", "hurt", "dead", "swim", "lava", "sit", "sleep",
                        "hidden", "hiddenstill", "def"};

// The pictures that the image words stand for on a new player.
const std::map<std::string, std::string> kWordImages = {
    {"BODY", "body.png"},   {"HEAD", "head0.gif"},     {"SWORD", "sword1.gif"}, {"SHIELD", "shield1.gif"},
    {"HORSE", "ride.gif"},  {"SPRITES", "sprites.png"}, {"PICS", "pics1.png"},  {"PARAM1", "wbow1.gif"}};

TOrlumAni Parse(const std::string& name) {
  TOrlumAni ani;
  ani.Name = name;
  ParseAniText(ani, ReadBytes(FindInGame(name + ".mova")), TAniSoundLookup::KeepName);
  return ani;
}

}  // namespace

TEST(ContentAnimations, EveryAnimationParsesIntoCompleteFrames) {
  for (const char* name : kNames) {
    SCOPED_TRACE(name);
    // A failed ASSERT leaves the whole test, so Parse is not reached with a missing file.
    ASSERT_FALSE(FindInGame(std::string(name) + ".mova").empty()) << "missing";
    TOrlumAni ani = Parse(name);
    ASSERT_GT(ani.FrameCount(), 0);
    for (auto& f : ani.Frames) {
      ASSERT_EQ(f->Directions.size(), 4u);
      for (auto& d : f->Directions) {
        EXPECT_FALSE(d.empty());
        // A part without a sprite of its own is valid only if it takes one from a parameter,
        // numbered from 1.
        for (auto& p : d) EXPECT_TRUE(p.Sprite || p.ParamNumber > 0);
      }
      for (auto& snd : f->Sounds) EXPECT_FALSE(FindInGame(snd.FilePath).empty()) << snd.FilePath;
    }
    // An empty SetBackTo means that no other animation is named, so there is nothing to look up.
    if (!ani.SetBackTo.empty()) EXPECT_FALSE(FindInGame(ani.SetBackTo + ".mova").empty()) << ani.SetBackTo;
  }
}

TEST(ContentAnimations, FrameCountsMatchTheClassicSpriteNumbers) {
  const std::map<std::string, int> counts = {{"walk", 8}, {"sword", 5}, {"push", 5}, {"pull", 3},
                                             {"carry", 8}, {"ride", 2},  {"def", 41}};
  for (auto& [name, n] : counts) EXPECT_EQ(Parse(name).FrameCount(), n) << name;
  // walking must keep its frame when set again every step
  EXPECT_TRUE(Parse("walk").Continuous);
  EXPECT_TRUE(Parse("walk").Loop);
}

TEST(ContentAnimations, SpritesNameImagesThatExistAndLieInsideThem) {
  std::map<std::string, std::unique_ptr<TImageAnimation>> images;
  for (const char* name : kNames) {
    TOrlumAni ani = Parse(name);
    for (auto& s : ani.Sprites) {
      SCOPED_TRACE(std::string(name) + " sprite " + std::to_string(s->Index));
      auto w = kWordImages.find(s->ImageWord);
      // An image word found in the table is replaced, as BODY by body.png; any other word is taken
      // as the file name itself.
      std::string file = w != kWordImages.end() ? w->second : s->ImageWord;
      auto path = FindInGame(file);
      ASSERT_FALSE(path.empty()) << "no image for " << s->ImageWord;
      // The subscript inserts a null pointer for a new file, and the reference lets the load below
      // fill that slot. Each image is thus decoded once, however many sprites share it.
      auto& img = images[file];
      if (!img) {
        img = LoadImageFile(path.string());
        img->NextFrame();
      }
      EXPECT_GE(s->X, 0);
      EXPECT_GE(s->Y, 0);
      // The right edge is exclusive: X 16 with width 16 just fits an image 32 wide.
      EXPECT_LE(s->X + s->Width, img->Width);
      EXPECT_LE(s->Y + s->Height, img->Height);
    }
  }
}
