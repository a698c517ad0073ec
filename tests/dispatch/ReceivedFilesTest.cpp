// A file arriving from the server or a download reaches the game through the online game the connection
// hands it to: it is kept on disk, and the pictures, heads and animations on screen take the new version.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "ImageFixtures.h"
#include "RecordingClient.h"
#include "RecordingFakes.h"
#include "UAdventureLevel.h"
#include "UGameFiles.h"
#include "UGlobals.h"
#include "UOnlinePlayers.h"
#include "UOrlumAni.h"
#include "UServerMessages.h"
#include "UServerPlayer.h"
#include "UWire.h"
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

std::string Png(int width, int height) {
    fixtures::TPng p;
    p.Width = width;
    p.Height = height;
    p.Pixels.assign(size_t(width * height), 1);
    return fixtures::MakePng(p);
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

// Files the server sends under the names of the game's own pictures change nothing: what is shown stays,
// nothing is kept of them, and a later start (online or not) finds the game's own files first, even a
// copy an earlier run left in the cache.
TEST_F(ReceivedFilesTest, AServerNeverReplacesTheGamesOwnPictures) {
    const char* const own[] = {"pics1.png", "sprites.png", "state.png", "letters.png", "body.png"};
    for (const char* name : own) std::ofstream(Folder / name, std::ios::binary) << Png(8, 8);
    fs::create_directories(Folder / "levels/webgifs");
    std::ofstream(Folder / "levels/webgifs/pics1.png", std::ios::binary) << Png(2, 2);  // left by an older run
    IndexGameFolder();
    std::vector<std::unique_ptr<TSurfaceOwner>> shown;
    for (const char* name : own) {
        shown.push_back(std::make_unique<TSurfaceOwner>());
        shown.back()->SetImage(name);
        ASSERT_NE(shown.back()->GetAnimation(), nullptr) << name;
        ASSERT_EQ(shown.back()->GetAnimation()->Width, 8) << name;
    }
    TRecordingClient client;
    for (const char* name : own)
        Game.ServerRawBlock(client, std::string(1, char(32 + SvFile)) + EncodeTime(1700000000) + EncodeShortText(name) +
                                        Png(5, 5));
    EXPECT_TRUE(ReceivedFiles.empty());
    for (size_t i = 0; i < shown.size(); ++i) {
        EXPECT_EQ(shown[i]->GetAnimation()->Width, 8) << own[i];
        EXPECT_TRUE(client.AnsweredFiles.count(own[i])) << own[i] << " was not answered";
    }
    size_t cached = 0;
    for (const auto& e : fs::recursive_directory_iterator(Folder / "levels")) cached += e.is_regular_file();
    EXPECT_EQ(cached, 1u) << "only the older run's copy";
    ClearFileIndex();
    IndexGameFolder();
    for (const char* name : own) EXPECT_EQ(FindGameFile(name), (Folder / name).string()) << name;
    ReceivedFiles.clear();
}

// A newer version of one of the game's animations plays for the run, from the received bytes; the game's
// own file stays the one found.
TEST_F(ReceivedFilesTest, ANewerAnimationOfTheGamePlaysForTheRunOnly) {
    std::ofstream(Folder / "walk.mova", std::ios::binary) << Animation(1);
    IndexGameFolder();
    OtherPlayers.push_back(std::make_unique<TServerPlayer>(7));
    TServerPlayer& walking = *OtherPlayers.back();
    walking.SetAni("walk", "");
    ASSERT_EQ(walking.Ani->FrameCount(), 1);
    TRecordingClient client;
    Game.ServerRawBlock(client, std::string(1, char(32 + SvFile)) + EncodeTime(1700000000) +
                                    EncodeShortText("walk.mova") + Animation(3));
    EXPECT_EQ(walking.Ani->FrameCount(), 3);
    EXPECT_FALSE(fs::exists(Folder / "levels/movas/walk.mova"));
    EXPECT_EQ(FindGameFile("walk.mova"), (Folder / "walk.mova").string());
    ReceivedFiles.clear();
}

// Two web addresses that end in the same file name are two pictures.
TEST_F(ReceivedFilesTest, WebPicturesAreTwoWhenTheirAddressesDiffer) {
    TSurfaceOwner one, two;
    one.SetImage("http://one.example/pic.gif");
    two.SetImage("http://two.example/pic.gif");
    Arrives("http://one.example/pic.gif", Gif(6, 4));
    ASSERT_NE(one.GetAnimation(), nullptr);
    EXPECT_EQ(one.GetAnimation()->Width, 6);
    EXPECT_EQ(two.GetAnimation(), nullptr);
    Arrives("http://two.example/pic.gif", Gif(3, 3));
    ASSERT_NE(two.GetAnimation(), nullptr);
    EXPECT_EQ(two.GetAnimation()->Width, 3);
    EXPECT_EQ(one.GetAnimation()->Width, 6);
    EXPECT_FALSE(fs::exists(Folder / "levels/webgifs/pic.gif"));
}

// A flood of "up to date" answers is answered line by line in constant time each, and what is kept of
// it stays bounded.
TEST_F(ReceivedFilesTest, AFloodOfUpToDateAnswersStaysBounded) {
    TRecordingClient client;
    for (int i = 0; i < 20000; ++i) Game.ServerLine(client, std::string(1, char(32 + SvFileUpToDate)) + "n" + std::to_string(i));
    EXPECT_EQ(ReceivedFiles.size(), MaxReceivedEntries);
    EXPECT_LE(client.AnsweredFiles.size(), TAdventureClient::MaxAnsweredFiles);
    EXPECT_NE(FindReceivedFileEntry("n19999.gif"), nullptr);
    ReceivedFiles.clear();
}

}  // namespace
