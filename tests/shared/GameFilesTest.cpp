#include "UGameFiles.h"
#include "UGlobals.h"
#include "UHelpers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
// A fixture game folder in a fresh temporary directory; the index and globals start empty.
class GameFolder : public ::testing::Test {
protected:
    fs::path root;
    fs::path savedCwd;
    void SetUp() override {
        ResetGlobals();
        ClearFileIndex();
        root = fs::temp_directory_path() /
               ("orlum_gf_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root);
        savedCwd = fs::current_path();
        // A working folder of its own, which the finder must never look in.
        fs::create_directories(root / "cwd");
        fs::current_path(root / "cwd");
        SetProgramFolder((root / "game").string());
        SetLevelFolder((root / "game").string());
    }
    void TearDown() override {
        fs::current_path(savedCwd);
        ClearFileIndex();
        ResetGlobals();
        fs::remove_all(root);
    }
    std::string Put(const std::string& rel, const std::string& bytes = "x") {
        fs::path p = root / rel;
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << bytes;
        return p.string();
    }
    std::string Game(const std::string& rel) { return (root / "game" / rel).string(); }
};
}  // namespace

TEST(GameFileNames, BareNames) {
    EXPECT_EQ(BareFileName("C:\\Orlum\\Levels\\Sword1.GIF"), "sword1.gif");
    EXPECT_EQ(BareFileName("a/b/Head3.png"), "head3.png");
    EXPECT_EQ(BareFileName("plain.txt"), "plain.txt");
    EXPECT_EQ(BareFileName("dir/"), "");
    EXPECT_EQ(BareNameWithoutGif("x/Bomy1.gif.png"), "bomy1");
    EXPECT_EQ(BareNameWithoutGif("head.png"), "head.png");
    EXPECT_EQ(BareNameWithoutExt("Levels/Tutorial_B-4.orlum"), "tutorial_b-4");
}

TEST(GameFileNames, ImageNameNumber) {
    EXPECT_EQ(ImageNameNumber("head12.gif", "head"), 12);
    EXPECT_EQ(ImageNameNumber("levels/heads/HEAD7.png", "head"), 7);
    EXPECT_EQ(ImageNameNumber("head.gif", "head"), -1);
    EXPECT_EQ(ImageNameNumber("head1a.gif", "head"), -1);
    EXPECT_EQ(ImageNameNumber("body3.png", "head"), -1);
}

TEST(GameFileNames, ReadStreamLine) {
    std::string_view data = "one\r\ntwo\n\nlast";
    size_t pos = 0;
    EXPECT_EQ(ReadStreamLine(data, pos), "one\r");
    EXPECT_EQ(ReadStreamLine(data, pos), "two");
    EXPECT_EQ(ReadStreamLine(data, pos), "");
    EXPECT_EQ(ReadStreamLine(data, pos), "last");
    EXPECT_EQ(pos, data.size());
    EXPECT_EQ(ReadStreamLine(data, pos), "");
}

TEST_F(GameFolder, IndexFindsByBareNameInSortedOrder) {
    Put("game/b/Sword1.GIF", "second");
    Put("game/a/sword1.gif", "first");
    Put("game/top.png");
    IndexGameFolder();
    EXPECT_EQ(FileIndexSize(), 3u);
    // Case and path are reduced to the bare lower-case name; "a" is indexed before "b".
    EXPECT_EQ(FindGameFile("sword1.gif"), Game("a/sword1.gif"));
    EXPECT_EQ(FindGameFile("C:\\X\\SWORD1.GIF"), Game("a/sword1.gif"));
    EXPECT_EQ(FindGameFile("some/where/Sword1.gif"), Game("a/sword1.gif"));
    EXPECT_TRUE(GameFileExists("TOP.png"));
    EXPECT_EQ(FindGameFile(""), "");
    EXPECT_EQ(FindGameFile("missing.png"), "");
    // Deleted: dropped on lookup, the next entry of the same name wins.
    fs::remove(Game("a/sword1.gif"));
    EXPECT_EQ(FindGameFile("sword1.gif"), Game("b/Sword1.GIF"));
    EXPECT_EQ(FileIndexSize(), 2u);
    fs::remove(Game("b/Sword1.GIF"));
    EXPECT_EQ(FindGameFile("sword1.gif"), "");
}

TEST_F(GameFolder, SymlinkedFoldersAreNotFollowed) {
    Put("outside/secret.txt");
    Put("game/real/inside.txt");
    fs::create_directory_symlink(root / "outside", root / "game" / "link");
    fs::create_directory_symlink(root / "game", root / "game" / "real" / "loop");
    IndexGameFolder();
    EXPECT_EQ(FileIndexSize(), 1u);
    SetOnline(true);
    EXPECT_EQ(FindGameFile("secret.txt"), "");
    EXPECT_EQ(FindGameFile("inside.txt"), Game("real/inside.txt"));
}

TEST_F(GameFolder, OfflineSearchesLevelFolderThenProgramFolderAndRemembers) {
    IndexGameFolder();
    Put("game/levels/later.orlum", "program");
    Put("mylevels/sub/later.orlum", "level");
    SetLevelFolder((root / "mylevels").string());
    const std::string hit = FindGameFile("LATER.orlum");
    EXPECT_EQ(hit, (root / "mylevels/sub/later.orlum").string());
    EXPECT_EQ(FileIndexSize(), 1u);
    SetLevelFolder((root / "empty").string());
    EXPECT_EQ(FindGameFile("later.orlum"), hit);  // from the index now
    // Gone from the level folder: the program folder holds one added since the start.
    fs::remove(hit);
    EXPECT_EQ(FindGameFile("later.orlum"), Game("levels/later.orlum"));
    fs::remove(Game("levels/later.orlum"));
    EXPECT_EQ(FindGameFile("later.orlum"), "");
}

TEST_F(GameFolder, OnlineNeverSearchesTheDisk) {
    IndexGameFolder();
    Put("game/new.png");
    SetOnline(true);
    EXPECT_EQ(FindGameFile("new.png"), "");
    EXPECT_EQ(FileIndexSize(), 0u);
    SetOnline(false);
    EXPECT_EQ(FindGameFile("new.png"), Game("new.png"));
}

TEST_F(GameFolder, TheWorkingFolderIsNeverLookedIn) {
    // Whatever folder the program was started from, or moved to, cannot put a file in the game's place.
    Put("game/thing.txt");
    IndexGameFolder();
    Put("cwd/thing.txt");
    Put("cwd/only.txt");
    for (bool online : {false, true}) {
        SetOnline(online);
        EXPECT_EQ(FindGameFile("thing.txt"), Game("thing.txt")) << online;
        EXPECT_EQ(FindGameFile("only.txt"), "") << online;
    }
}

TEST_F(GameFolder, ReceivedFilesGoToTheirCacheFolders) {
    struct Case { const char* name; const char* folder; };
    const Case cases[] = {
        {"bomyhead.png", "levels/bomys/"}, {"b_x.gif", "levels/bomys/"},   {"walk.mova", "levels/movas/"},
        {"head9.png", "levels/heads/"},    {"swordshield.gif", "levels/swords/"},
        {"shield2.gif", "levels/shields/"}, {"boom.wav", "levels/sounds/"}, {"headsword.wav", "levels/sounds/"},
        {"pic.png", "levels/webgifs/"},    {"level1.orlum", "levels/webgifs/"},
    };
    for (const auto& c : cases) EXPECT_EQ(CacheFolderFor(c.name), c.folder) << c.name;

    Put("game/levels/heads/head9.png", "old");
    IndexGameFolder();
    TCachedStream s;
    s.FileName = "Head9.png";
    s.Stream = "new bytes";
    s.FileTime = 1234567890;
    ASSERT_TRUE(s.SaveToCache());
    EXPECT_EQ(s.FileName, Game("levels/heads/head9.png"));
    std::ifstream in(s.FileName, std::ios::binary);
    std::string got((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(got, "new bytes");
    EXPECT_EQ(GetFileUnixTime(s.FileName), 1234567890);

    // A received copy replaces the copy received before; a file of the game's own is neither replaced
    // nor shadowed, whatever the server names it.
    Put("game/aaa/pic.png", "shipped");
    Put("game/sounds/boom.wav", "shipped");
    ClearFileIndex();
    IndexGameFolder();
    for (const char* name : {"pic.png", "PIC.png", "boom.wav"}) {
        TCachedStream r;
        r.FileName = name;
        r.Stream = "from the server";
        EXPECT_FALSE(r.SaveToCache()) << name;
        EXPECT_FALSE(IsCachePath(r.FileName)) << name;
    }
    EXPECT_EQ(FindGameFile("pic.png"), Game("aaa/pic.png"));
    EXPECT_EQ(FindGameFile("boom.wav"), Game("sounds/boom.wav"));
    std::ifstream shipped(Game("sounds/boom.wav"), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(shipped), {}), "shipped");
    EXPECT_FALSE(fs::exists(Game("levels/webgifs/pic.png")));
    EXPECT_FALSE(fs::exists(Game("levels/sounds/boom.wav")));

    // A picture named by a web address is kept under its whole address, beside the game's file of the
    // same bare name; saved again, it keeps one entry.
    TCachedStream p;
    p.FileName = "http://example.org/images/pic.png";
    p.Stream = "downloaded";
    ASSERT_TRUE(p.SaveToCache());
    EXPECT_EQ(p.FileName, Game("levels/webgifs/" + WebPictureName("http://example.org/images/pic.png")));
    EXPECT_EQ(FindGameFile("pic.png"), Game("aaa/pic.png"));
    const size_t entries = FileIndexSize();
    ASSERT_TRUE(p.SaveToCache());
    EXPECT_EQ(FileIndexSize(), entries);

    TCachedStream empty;
    empty.FileName = "empty.png";
    EXPECT_FALSE(empty.SaveToCache());
    EXPECT_FALSE(fs::exists(Game("levels/webgifs/empty.png")));
}

TEST_F(GameFolder, HostileReceivedNamesAreRefused) {
    Put("game/orlumconfig.txt", "keep");
    Put("victim.txt", "keep");
    IndexGameFolder();
    const std::string hostile[] = {
        "../victim.txt", "..\\victim.txt", "levels/../../victim.txt", "/etc/passwd", "..", ".", "",
        "a\\b.png", "sub/pic.png", std::string("nul\0l.png", 9), "tab\there.png", "line\nfeed.png", "del\x7f.png",
        "x..png", "orlumconfig.txt", "OrlumConfig.TXT", "arrays.dat", "objects.dat", "headsconfig.txt",
        "languagedeutsch.txt", "LanguageEnglish.txt", "Orlum", "varnok", "orlumshop", "orlumlevelgen",
        "controlconfig.txt", "DejaVuSans-Bold.ttf", std::string(300, 'a'),
    };
    for (const std::string& name : hostile) {
        TCachedStream s;
        s.FileName = name;
        s.Stream = "evil";
        EXPECT_FALSE(s.SaveToCache()) << name;
        EXPECT_EQ(s.FileName, name);
    }
    EXPECT_EQ(FindGameFile("orlumconfig.txt"), Game("orlumconfig.txt"));
    std::ifstream in(root / "victim.txt");
    std::string got((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(got, "keep");
    // Nothing was written anywhere but where it was before.
    size_t files = 0;
    for (auto& e : fs::recursive_directory_iterator(root)) files += e.is_regular_file();
    EXPECT_EQ(files, 2u);
}

TEST_F(GameFolder, CacheFileLinkIsReplacedNotFollowed) {
    Put("victim.txt", "keep");
    fs::create_directories(root / "game/levels/webgifs");
    fs::create_symlink(root / "victim.txt", root / "game/levels/webgifs/pic.png");
    // Nor is one standing where a temporary named after the file and the process would be.
    fs::create_symlink(root / "victim.txt", root / ("game/levels/webgifs/.pic.png.part" + std::to_string(::getpid())));
    TCachedStream s;
    s.FileName = "pic.png";
    s.Stream = "new";
    ASSERT_TRUE(s.SaveToCache());
    std::ifstream in(root / "victim.txt");
    std::string got((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(got, "keep");
    EXPECT_FALSE(fs::is_symlink(root / "game/levels/webgifs/pic.png"));
}

// The start-up scan puts the received files after the game's own, so a copy a server once sent under a
// game file's name is never found before it, online or offline; a received file of a name the game
// lacks is found.
TEST_F(GameFolder, ReceivedCopiesNeverStandBeforeTheGamesOwnFiles) {
    Put("game/pics1.png", "shipped");
    Put("game/sounds/bomb.wav", "shipped");
    Put("game/levels/webgifs/pics1.png", "received");
    Put("game/levels/sounds/bomb.wav", "received");
    Put("game/levels/heads/head77.png", "received");
    Put("game/levels/tutorial.orlum", "shipped level");
    IndexGameFolder();
    EXPECT_EQ(FindGameFile("pics1.png"), Game("pics1.png"));
    EXPECT_EQ(FindGameFile("bomb.wav"), Game("sounds/bomb.wav"));
    EXPECT_EQ(FindGameFile("head77.png"), Game("levels/heads/head77.png"));
    EXPECT_EQ(FindGameFile("tutorial.orlum"), Game("levels/tutorial.orlum"));
    EXPECT_TRUE(IsGameOwnFile("pics1.png"));
    EXPECT_FALSE(IsGameOwnFile("head77.png"));
    EXPECT_FALSE(ServerMaySupply("pics1.png"));
    EXPECT_TRUE(ServerMaySupply("head77.png"));
    // A received copy of a name the game lacks is replaced by the next one.
    TCachedStream head;
    head.FileName = "head77.png";
    head.Stream = "newer";
    EXPECT_TRUE(head.SaveToCache());
    std::ifstream in(Game("levels/heads/head77.png"), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "newer");
}

// Two addresses that end in the same file name are two pictures; no address names a game file or a
// path outside the web pictures' folder.
TEST(GameFileNames, WebPicturesAreNamedByTheirWholeAddress) {
    const std::string a = WebPictureName("http://one.example/x/pic.png");
    const std::string b = WebPictureName("http://two.example/x/pic.png");
    EXPECT_NE(a, b);
    EXPECT_NE(WebPictureName("http://h/A.png"), WebPictureName("http://h/a.png"));
    EXPECT_NE(WebPictureName("http://h/a_2f.png"), WebPictureName("http://h/a/.png"));
    for (const std::string& name : {a, b, WebPictureName("http://h/../../etc/passwd"), WebPictureName("http://h/pics1.png")}) {
        EXPECT_TRUE(name.starts_with("web_")) << name;
        EXPECT_EQ(name, BareFileName(name)) << name;
        EXPECT_TRUE(IsAcceptableReceivedName(name)) << name;
        EXPECT_EQ(CacheFolderFor(name), "levels/webgifs/") << name;
    }
    EXPECT_TRUE(a.ends_with(".png"));
    EXPECT_TRUE(WebPictureName("http://h/p.GIF?x=1").ends_with(".gif"));
    EXPECT_EQ(ReceivedFileKey("HTTP://h/p.png"), WebPictureName("HTTP://h/p.png"));
    EXPECT_EQ(ReceivedFileKey("levels/Head2.png"), "head2.png");
}

// The cache folders keep within their byte limit: the files saved there longest ago go first, also
// those of an earlier run; the game's own files are never counted or touched.
TEST_F(GameFolder, CacheKeepsWithinItsSizeOldestFirst) {
    Put("game/levels/webgifs/old.png", std::string(50, 'o'));
    Put("game/big.png", std::string(1000, 'g'));
    IndexGameFolder();
    auto save = [](const std::string& name) {
        TCachedStream s;
        s.FileName = name;
        s.Stream = std::string(40, 'r');
        return s.SaveToCache(100);
    };
    ASSERT_TRUE(save("a.png"));
    EXPECT_TRUE(fs::exists(Game("levels/webgifs/old.png")));
    ASSERT_TRUE(save("head5.png"));
    EXPECT_FALSE(fs::exists(Game("levels/webgifs/old.png")));
    EXPECT_TRUE(fs::exists(Game("levels/webgifs/a.png")));
    ASSERT_TRUE(save("head5.png"));  // saved again: counted once
    EXPECT_TRUE(fs::exists(Game("levels/webgifs/a.png")));
    ASSERT_TRUE(save("c.wav"));
    EXPECT_FALSE(fs::exists(Game("levels/webgifs/a.png")));
    EXPECT_TRUE(fs::exists(Game("levels/heads/head5.png")));
    EXPECT_TRUE(fs::exists(Game("levels/sounds/c.wav")));
    EXPECT_TRUE(fs::exists(Game("big.png")));
    EXPECT_EQ(FindIndexedFile("a.png"), "");
}
