// What the editor asks of its NPCs: a look once when a level is shown, pictures let go when it is not.
#include "EditorTestSupport.h"

#include "UGameFiles.h"
#include "ULevelFiles.h"
#include "UNPC.h"
#include "UScriptedEditorNPCs.h"
#include "USnapshots.h"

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

// The game's own implementation: scripted NPCs, whose restricted "playerenters" run gives a character its
// look and changes nothing else.
TEST(ScriptedEditorNPCs, MakeCopyLookAndTheRestrictedRun) {
    TScriptedEditorNPCs access;
    std::unique_ptr<TLevelNPC> made = access.MakeNPC(4, 5, "Ann");
    auto* npc = dynamic_cast<TEditorNPC*>(made.get());
    ASSERT_TRUE(npc);
    EXPECT_EQ(npc->Record().Script, DefaultNPCScript("Ann"));
    int w = 0, h = 0;
    EXPECT_EQ(access.Look(*npc, w, h), TNPCLook::None);

    access.SetScript(*npc, TextToStored("if (playerenters) { showcharacter; x = 30; }\n"));
    access.SetPosition(*npc, 6, 7);
    std::unique_ptr<TLevelNPC> copy = access.Clone(*npc);
    EXPECT_EQ(copy->Record().X, 6);
    EXPECT_EQ(copy->Record().Script, npc->Script);
    // A copy runs nothing by itself.
    EXPECT_EQ(access.Look(*copy, w, h), TNPCLook::None);

    access.RunPlayerEnters(*npc);
    EXPECT_EQ(access.Look(*npc, w, h), TNPCLook::Character);
    EXPECT_EQ(npc->X, 6);  // the position is not the restricted run's to change
    access.SetVisible(*npc, false);
    EXPECT_EQ(access.Look(*npc, w, h), TNPCLook::None);

    // A character's pictures come back when its level is shown again, not only the head its run sets.
    TScratchFolder folder;
    const std::string body = folder / "robe.png";
    {
        fixtures::TPng png;
        png.Width = 4;
        png.Height = 4;
        png.Pixels = std::vector<uint8_t>(16, 1);
        png.Colors = {{0, 0, 0}, {10, 200, 30}};
        png.PaletteCount = 2;
        png.Alpha = std::vector<uint8_t>{0, 255};
        std::ofstream(body, std::ios::binary) << fixtures::MakePng(png);
    }
    AddToFileIndex("robe.png", body);
    access.SetScript(*npc, TextToStored("if (playerenters) { showcharacter; setcharprop #8,robe.png; }\n"));
    access.SetVisible(*npc, true);
    access.RunPlayerEnters(*npc);
    ASSERT_TRUE(npc->BodyImage && npc->BodyImage->HasImage());
    access.Release(*npc);
    EXPECT_FALSE(npc->BodyImage->HasImage());
    access.Reload(*npc);
    access.RunPlayerEnters(*npc);
    EXPECT_TRUE(npc->BodyImage->HasImage());

    // Record-only NPCs are served as before.
    TPlainNPC plain(TNPCRecord{1, 2, "", "s"});
    EXPECT_EQ(access.Look(plain, w, h), TNPCLook::None);
    access.SetPosition(plain, 3, 3);
    EXPECT_EQ(plain.Record().X, 3);
}

// The world map draws the grid's levels from their files while the edited level stays current and its
// picture as it was; each level's NPCs take their look first.
TEST_F(NPCsTest, TheWorldMapLeavesTheEditedLevelAlone) {
    Open("edited.nw", {"mine"});
    TEditorLevel* const edited = Editor->Level;
    const TPixel before = Editor->LevelImage->GetPixel(5, 5);
    TEditorLevel grid(9);
    grid.NPCs.push_back(std::make_unique<TPlainNPC>(TNPCRecord{1, 1, "", "theirs"}));
    std::string bytes;
    grid.SaveNW(bytes);
    const std::string path = Folder / "grid_a.nw";
    std::ofstream(path, std::ios::binary) << bytes;
    AddToFileIndex("grid_a.nw", path);
    NPCs().Calls.clear();
    TSurface map;
    const bool made = Editor->MakeWorldMap(2, 1, {"grid_a.nw", "grid_missing.nw"}, map, nullptr);
    RemoveFromFileIndex("grid_a.nw");
    ASSERT_TRUE(made);
    ASSERT_EQ(map.Width(), 2 * MapCellSize);
    EXPECT_TRUE(SameColor(map.GetPixel(MapCellSize - 2, MapCellSize - 2), TileColour(9)));
    EXPECT_TRUE(SameColor(map.GetPixel(MapCellSize + 5, 5), PixelRGB(0, 0, 0)));
    EXPECT_EQ(NPCs().Of("enters"), Scripts({"theirs"}));
    EXPECT_EQ(Editor->Level, edited);
    EXPECT_EQ(Editor->LevelImage->GetPixel(5, 5), before);
    // A grid too large for one picture makes nothing.
    EXPECT_FALSE(Editor->MakeWorldMap(MaxMapSide, 1, {}, map, nullptr));
}
