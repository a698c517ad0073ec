// The other files of the game folder: heads, editor objects, sounds, music, the font and the
// pictures built into the client.
#include <gtest/gtest.h>

#include <QImage>

#include "ContentFiles.h"
#include "UConnectFrame.h"
#include "UEditorObjects.h"

using namespace content_test;

// Puts each kind of asset through a reader and checks the result: head lines and editor records go
// through the game's own parsers, sounds through a check of fixed header offsets, pictures through
// Qt's decoder. The tests share only the folder and need no order among themselves. Minimum counts
// and sizes keep an empty list or file from passing unnoticed.
TEST(ContentFiles, EveryHeadLineParsesAndItsIconCanBeMade) {
  std::string text = ReadBytes(GameDir() / "headsconfig.txt"), line;
  int heads = 0;
  for (char ch : text) {
    if (ch != '\n') {
      // Carriage returns are dropped, so CRLF line ends parse like plain LF.
      if (ch != '\r') line += ch;
      continue;
    }
    TAdventureHead head;
    ASSERT_TRUE(ParseHeadLine(line, head)) << line;
    auto path = FindInGame(head.ImageFile);
    ASSERT_FALSE(path.empty()) << head.ImageFile;
    EXPECT_TRUE(MakeHeadIconFromImage(path.string(), head)) << head.ImageFile;
    EXPECT_EQ(head.Icon.width(), 16);
    ++heads;
    line.clear();
  }
  EXPECT_GE(heads, 3);
}

TEST(ContentFiles, EditorObjectsAreWholeRecords) {
  const std::string d = ReadBytes(GameDir() / "objects.dat");
  const std::vector<TEditorObject> objects = ReadEditorObjects(d);
  EXPECT_GE(objects.size(), 3u);
  for (const TEditorObject& o : objects) {
    SCOPED_TRACE(o.Name);
    EXPECT_FALSE(o.Name.empty());
    EXPECT_GT(o.Width * o.Height, 0);
  }
  // Every byte belongs to a whole record: writing the list gives the file back.
  EXPECT_EQ(WriteEditorObjects(objects), d);
}

TEST(ContentFiles, EverySoundTheGamePlaysIsAWave) {
  for (const char* name : {"arrow", "arrowon", "axe", "bomb", "chest", "compudead", "crush", "extra", "fire",
                           "frog", "horse", "horse2", "item", "item2", "jump", "lift", "lift2", "nextpage",
                           "put", "steps", "steps2", "stonemove", "sword", "swordon", "thunder", "water"}) {
    SCOPED_TRACE(name);
    auto path = FindInGame(std::string(name) + ".wav");
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.parent_path().filename(), "sounds");
    std::string w = ReadBytes(path);
    // The fields below sit at fixed offsets, the last at byte 43, so a shorter file must stop the
    // test here.
    ASSERT_GT(w.size(), 44u);
    EXPECT_EQ(w.substr(0, 4), "RIFF");
    EXPECT_EQ(w.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(w.substr(36, 4), "data");
    // Little-endian: the bytes 10 27 00 00 (hex) give 10000, so the file must be 10044 bytes long.
    // The top byte is widened first to keep its shift out of a sign bit.
    uint32_t size = uint8_t(w[40]) | uint8_t(w[41]) << 8 | uint8_t(w[42]) << 16 | uint32_t(uint8_t(w[43])) << 24;
    EXPECT_EQ(size + 44, w.size());
  }
  bool midi = false;
  for (auto& e : std::filesystem::recursive_directory_iterator(GameDir()))
    if (e.path().extension() == ".mid") midi |= ReadBytes(e.path()).substr(0, 4) == "MThd";
  EXPECT_TRUE(midi);
}

TEST(ContentFiles, TheFontTravelsWithItsLicence) {
  EXPECT_GT(std::filesystem::file_size(GameDir() / "DejaVuSans-Bold.ttf"), 10000u);
  EXPECT_GT(std::filesystem::file_size(GameDir() / "DejaVuSans-Bold.LICENSE.txt"), 100u);
}

TEST(ContentFiles, BuiltInPicturesAreJpegsOfTheirWindowSizes) {
  auto dir = GameDir().parent_path() / "content-pictures";
  struct P {
    const char* name;
    int w, h;
  };
  // A width of 0 skips the size check; that picture only has to decode as a JPEG.
  for (P p : {P{"LOADINGSCREEN", 0, 0}, P{"SCREENIMG1", 476, 330}, P{"SCREENIMG2", 577, 416}}) {
    SCOPED_TRACE(p.name);
    QImage img;
    ASSERT_TRUE(img.load(QString::fromStdString((dir / p.name).string()), "JPEG"));
    if (p.w) {
      EXPECT_EQ(img.width(), p.w);
      EXPECT_EQ(img.height(), p.h);
    }
  }
}
