#include "ContentFiles.h"
#include "UConfigFile.h"
#include "UText.h"

#include <gtest/gtest.h>

#include <QImage>

#include <string>
#include <vector>

using content_test::GameDir;

TEST(ContentFiles, LanguageFilesNameTheSameKeys) {
    TConfigFile english, german;
    ASSERT_TRUE(english.Load((GameDir() / "languageenglish.txt").string()));
    ASSERT_TRUE(german.Load((GameDir() / "languagedeutsch.txt").string()));
    EXPECT_GT(english.Entries().size(), 150u);
    for (const auto& [key, value] : german.Entries()) EXPECT_TRUE(english.Contains(key)) << key;
    for (const auto& [key, value] : english.Entries()) EXPECT_TRUE(german.Contains(key)) << key;
    // Written in the game's code page: an umlaut is one byte.
    EXPECT_EQ(german.Value("Reconnect-Error5"), std::string("M\xF6" "chtest du Orlum wirklich beenden?"));
    // Keys the programs read under a built name, which a search of the code for whole keys misses.
    std::vector<std::string> built{"Message-Admin"};
    for (int i = 0; i < 20; ++i) built.push_back("NPCScript-Debug" + std::to_string(i));
    for (const auto& key : built) EXPECT_TRUE(german.Contains(key)) << key;
    EXPECT_EQ(german.Value("NPCScript-Debug16"), "Unbekannter Befehl");
}

TEST(ContentFiles, ButtonGlyphsHaveTwoHalvesOnTheKeyColour) {
    const auto dir = GameDir().parent_path() / "content-pictures";
    struct G {
        const char* Name;
        int Width, Height;
    };
    const G glyphs[] = {{"GLYPH_START1", 120, 30}, {"GLYPH_START2", 120, 30}, {"GLYPH_START3", 120, 30},
                        {"GLYPH_HELP1", 140, 26},  {"GLYPH_HELP8", 140, 26},  {"GLYPH_CONNECT", 120, 30},
                        {"GLYPH_OPEN1", 22, 22},   {"GLYPH_OPEN2", 22, 22}};
    for (const G& g : glyphs) {
        SCOPED_TRACE(g.Name);
        QImage img;
        ASSERT_TRUE(img.load(QString::fromStdString((dir / g.Name).string()), "PNG"));
        EXPECT_EQ(img.width(), 2 * g.Width);
        EXPECT_EQ(img.height(), g.Height);
        const QRgb key = img.pixel(0, 0);
        EXPECT_EQ(img.pixel(g.Width, 0), key);                     // the pressed half's corner too
        EXPECT_NE(img.pixel(g.Width / 2, g.Height / 2), key);      // the plate is not transparent
        EXPECT_NE(img.pixel(4, g.Height / 2), img.pixel(g.Width + 4, g.Height / 2));  // pressed looks pressed
    }
}
