// Where the editor finds the game's files: the game folder it indexes and the lookup by bare name.
#include "ShopTestSupport.h"
#include "UShopAni.h"

using namespace shop_test;

TEST_F(TShopFolderTest, AnEditorBelowTheGameFindsTheGamesFilesThroughTheIndex) {
    WriteFile(Folder / "Orlum", "program");
    WriteFile(Folder / "images" / "body.png", "png");
    WriteFile(Folder / "tools" / "OrlumShop", "program");
    ClearFileIndex();
    shop::SetupGameFolder((Folder / "tools").string());
    EXPECT_EQ(shop::EditorGameFolder(), Folder.string() + "/");
    EXPECT_EQ(shop::EditorProgramFolder(), (Folder / "tools").string() + "/");
    EXPECT_EQ(shop::FindEditorFile("BODY.PNG", ""), Path("images/body.png"));
    // Without the game's program above it, the editor's own folder is the game folder.
    fs::remove(Folder / "Orlum");
    ClearFileIndex();
    shop::SetupGameFolder((Folder / "tools").string());
    EXPECT_EQ(shop::EditorGameFolder(), (Folder / "tools").string() + "/");
    EXPECT_EQ(shop::FindEditorFile("body.png", ""), "");
}

TEST_F(TShopFolderTest, LookupPrefersTheAnimationsFolderAndSearchesAgainForAVanishedFile) {
    WriteFile(Folder / "a" / "step.wav", "one");
    WriteFile(Folder / "b" / "step.wav", "two");
    WriteFile(Folder / "anims" / "Step.WAV", "here");
    Reindex();
    EXPECT_EQ(shop::FindEditorFile("c:\\sounds\\step.wav", ""), Path("a/step.wav"));
    EXPECT_EQ(shop::FindEditorFile("step.wav", Path("anims")), Path("anims/Step.WAV"));
    fs::remove(Folder / "anims" / "Step.WAV");
    // Deleted after indexing: the entry goes and the next one is taken.
    fs::remove(Folder / "a" / "step.wav");
    EXPECT_EQ(shop::FindEditorFile("step.wav", ""), Path("b/step.wav"));
    // Gone from the index altogether: the program folder's tree is searched again.
    fs::remove(Folder / "b" / "step.wav");
    WriteFile(Folder / "c" / "step.wav", "three");
    EXPECT_EQ(shop::FindEditorFile("step.wav", ""), Path("c/step.wav"));
    EXPECT_EQ(shop::FindEditorFile("", ""), "");
    EXPECT_EQ(shop::FindEditorFile("..", ""), "");
}
