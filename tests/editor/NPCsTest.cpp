// What the editor asks of its NPCs: a look once when a level is shown, pictures let go when it is not.
#include "EditorTestSupport.h"

#include "ULevelFiles.h"

#include <fstream>

using namespace editor_test;

namespace {

// A text level with NPCs whose scripts name them.
std::string LevelWithNPCs(const std::vector<std::string>& names) {
    std::string text = "QLEVNW01\n";
    for (const std::string& n : names) text += "NPC - 1 1\n" + n + "\nNPCEND\n";
    return text;
}

class NPCsTest : public EditorTest {
protected:
    TScratchFolder Folder;
    std::string Open(const std::string& name, const std::vector<std::string>& npcs) {
        const std::string path = Folder / name;
        std::ofstream(path, std::ios::binary) << LevelWithNPCs(npcs);
        EXPECT_TRUE(Editor->OpenLevelFile(path, 0, 0));
        return path;
    }
    static std::vector<std::string> Scripts(std::initializer_list<const char*> names) {
        std::vector<std::string> out;
        for (const char* n : names) out.push_back(std::string(n) + ScriptLineSeparator);
        return out;
    }
};

TEST_F(NPCsTest, OpeningALevelGivesEachNPCItsLookOnce) {
    Open("a.nw", {"a1", "a2"});
    EXPECT_EQ(NPCs().Of("enters"), Scripts({"a1", "a2"}));
}

TEST_F(NPCsTest, ATabChangeReleasesTheOldTabsNPCsAndShowsTheNewOnes) {
    Open("a.nw", {"a1", "a2"});
    Open("b.nw", {"b1"});
    NPCs().Calls.clear();
    Editor->TabChanging();
    Editor->TabChange(1);  // "a.nw" (tab 0 is the fixture's new level)
    EXPECT_EQ(NPCs().Of("release"), Scripts({"b1"}));
    EXPECT_EQ(NPCs().Of("reload"), Scripts({"a1", "a2"}));
    EXPECT_EQ(NPCs().Of("enters"), Scripts({"a1", "a2"}));
}

TEST_F(NPCsTest, PlayReleasesTheEditedLevelsNPCs) {
    Open("a.nw", {"a1"});
    std::string file;
    ASSERT_TRUE(Editor->PrepareToPlay(file));
    EXPECT_EQ(file, Folder / "a.nw");
    NPCs().Calls.clear();
    Editor->ReleaseLevelNPCs();
    EXPECT_EQ(NPCs().Of("release"), Scripts({"a1"}));
}

TEST_F(NPCsTest, PlayWantsALevelWithItsOwnName) {
    std::string file;
    EXPECT_FALSE(Editor->PrepareToPlay(file));
    ASSERT_EQ(Questions.Asked.size(), 1u);
    EXPECT_EQ(Questions.Asked[0].Text, "Please save the level under a new name before playing!");
}

// An image NPC shows its picture, found by name in the game's folders, and is hit where it shows.
TEST_F(NPCsTest, AnImageNPCShowsItsPictureAndIsHitWhereItIsOpaque) {
    std::vector<uint8_t> pixels(8 * 6, 1);
    pixels[0] = 0;
    auto image = MakePicture(8, 6, pixels, {{0, 0, 0}, {10, 200, 30}}, true);
    const std::string path = Folder / "face.png";
    {
        fixtures::TPng png;
        png.Width = 8;
        png.Height = 6;
        png.Pixels = pixels;
        png.Colors = {{0, 0, 0}, {10, 200, 30}};
        png.PaletteCount = 2;
        png.Alpha = std::vector<uint8_t>{0, 255};
        std::ofstream(path, std::ios::binary) << fixtures::MakePng(png);
    }
    L().NPCs.push_back(std::make_unique<TPlainNPC>(TNPCRecord{4, 4, path, ""}));
    int w = 0, h = 0;
    ASSERT_EQ(NPCs().Look(*L().NPCs[0], w, h), TNPCLook::Image);
    EXPECT_EQ(w, 8);
    EXPECT_EQ(h, 6);
    EXPECT_EQ(Editor->NPCAt(64, 64), -1);
    EXPECT_EQ(Editor->NPCAt(65, 64), 0);
    EXPECT_EQ(Editor->NPCAt(72, 64), -1);
    TSurface view(640, 480);
    Editor->DrawView(view);
    EXPECT_TRUE(SameColor(view.GetPixel(65, 64), PixelRGB(10, 200, 30)));
    EXPECT_TRUE(SameColor(view.GetPixel(64, 64), TileColour(0)));
}

}  // namespace
