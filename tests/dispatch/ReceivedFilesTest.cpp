// A file arriving from the server or a download reaches the game through the online game the connection
// hands it to: it is kept on disk, and the pictures, heads and animations on screen take the new version.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "ImageFixtures.h"
#include "RecordingFakes.h"
#include "UAdventureLevel.h"
#include "UGameFiles.h"
#include "UGlobals.h"
#include "UOnlinePlayers.h"
#include "UOrlumAni.h"
#include "UServerMessages.h"
#include "UServerPlayer.h"
#include "USurfaceOwner.h"

namespace fs = std::filesystem;

namespace {

std::string Gif(int width, int height) {
    fixtures::TGif g;
    g.Width = width;
    g.Height = height;
    g.Frames.push_back({0, 0, width, height, std::vector<uint8_t>(size_t(width * height), 1)});
    return fixtures::MakeGif(g);
}

std::string Animation(int frames) {
    std::string text = "SPRITE 0 BODY 0 0 8 8\nANI\n";
    for (int i = 0; i < frames; ++i) text += "0 0 0\n0 0 0\n0 0 0\n0 0 0\n\n";
    return text + "ANIEND\n";
}

class ReceivedFilesTest : public ::testing::Test {
protected:
    fs::path Folder;
    TServerMessages Game;  // the product's answer to what the connection hands up

    void SetUp() override {
        ResetGlobals();
        Folder = fs::temp_directory_path() / ("orlum_received_" + std::to_string(::getpid()));
        fs::remove_all(Folder);
        fs::create_directories(Folder);
        SetProgramFolder(Folder.string() + "/");
        SetLevelFolder(Folder.string() + "/");
        ClearFileIndex();
        FreeAniCache();
    }
    void TearDown() override {
        OtherPlayers.clear();
        FreeAniCache();
        ClearFileIndex();
        ResetGlobals();
        fs::remove_all(Folder);
    }
    void Arrives(const std::string& name, const std::string& bytes) {
        TCachedStream file;
        file.FileName = name;
        file.Stream = bytes;
        Game.FileReceived(&file);
    }
};

TEST_F(ReceivedFilesTest, APictureThatArrivesIsShownAndKept) {
    TSurfaceOwner waiting;
    waiting.SetImage("late.gif");
    ASSERT_EQ(waiting.GetAnimation(), nullptr);
    Game.FileReceived(nullptr);  // nothing arrived: nothing happens
    Arrives("late.gif", Gif(6, 4));
    ASSERT_NE(waiting.GetAnimation(), nullptr);
    EXPECT_EQ(waiting.GetAnimation()->Width, 6);
    EXPECT_TRUE(fs::is_regular_file(Folder / "levels/webgifs/late.gif"));
}

TEST_F(ReceivedFilesTest, AHeadThatArrivesRedrawsThePlayersWearingIt) {
    auto other = std::make_unique<TServerPlayer>(7);
    other->HeadImage->SetImage("head9.gif");
    auto bystander = std::make_unique<TServerPlayer>(8);
    bystander->HeadImage->SetImage("head1.gif");
    OtherPlayers.push_back(std::move(other));
    OtherPlayers.push_back(std::move(bystander));
    Arrives("head9.gif", Gif(32, 128));
    EXPECT_TRUE(OtherPlayers[0]->HeadImage->HasImage());
    EXPECT_EQ(Fakes().Windows.RefreshedRows, std::vector<int>{7});
}

TEST_F(ReceivedFilesTest, AnAnimationThatArrivesIsPlayedAtOnceByThoseShowingIt) {
    const fs::path path = Folder / "levels/movas/wave.mova";
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << Animation(1);
    AddToFileIndex("wave.mova", path.string());
    OtherPlayers.push_back(std::make_unique<TServerPlayer>(7));
    TServerPlayer& waving = *OtherPlayers.back();
    waving.SetAni("wave", "");
    ASSERT_EQ(waving.AniName(), "wave");
    ASSERT_EQ(waving.Ani->FrameCount(), 1);
    Arrives("wave.mova", Animation(3));
    EXPECT_EQ(waving.Ani->FrameCount(), 3);
    // An animation nobody plays is not loaded by its arrival.
    Arrives("other.mova", Animation(2));
    EXPECT_EQ(FindCachedAni("other"), nullptr);
}

}  // namespace
