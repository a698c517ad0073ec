/*
 * Checks the disk cache for levels that come from a server. SavedLevel writes a filled level
 * through SaveWebLevel; the tests then rename, damage or replace the file named by
 * WebLevelFileName and look at what LoadWebLevel makes of it. A file counts when its seal holds
 * and its header fits the server and the level; a bad one is deleted and the level keeps its
 * initial state. The stamp shows the outcome: "ABCDE" after a load, empty otherwise.
 */
#include <gtest/gtest.h>

#include "UAdventureLevel.h"
#include "UBoardCodec.h"
#include "UDesCipher.h"
#include "UGameFiles.h"
#include "USignCodec.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class WebLevelCache : public ::testing::Test {
protected:
    void SetUp() override {
        Root = fs::temp_directory_path() / ("orlum_weblevels_" + std::to_string(getpid()));
        fs::remove_all(Root);
        // The game folder sits one step below Root, which leaves room for folders outside the game
        // that TearDown still removes.
        fs::create_directories(Root / "game");
        OldFolder = ProgramFolder();
        SetProgramFolder((Root / "game").string());
    }
    void TearDown() override {
        SetProgramFolder(OldFolder);
        // The seed is global, and one case changes it; a test that stops halfway must not pass it
        // on to the next.
        SetFileSealSeed(DefaultFileSealSeed);
        fs::remove_all(Root);
    }

    // A level with water, links and signs, saved for the server.
    std::unique_ptr<TAdventureLevel> SavedLevel(const std::string& name = "Levels/Town_B-4.orlum") {
        auto level = std::make_unique<TAdventureLevel>(name);
        // Water lies at each multiple of 65, from 0 to 63 * 65 = 4095, the diagonal of a board 64
        // tiles wide. RoundTrip expects step i % 4 of the cycle at the i-th of them, so all four
        // steps occur.
        for (int i = 0; i < 64; ++i) level->Board.SetTile(i * 65, 16);
        // An ordinary tile between two water tiles, which has to come back unchanged and stay put
        // when the water moves.
        level->Board.SetTile(1, 1234);
        // Collects the water tiles, so it must run after they are set.
        level->InitAnimatedTiles();
        auto link = std::make_unique<TEditorLink>();
        link->ParseLine("next.orlum 0 0 1 64 61 playery");
        level->Links.push_back(std::move(link));
        auto sign = std::make_unique<TEditorSign>();
        // Mixes plain letters, a "#" code and "%", which has no glyph and is stored through its
        // character code.
        sign->Setup(3, 4, "Welcome #A, 50% off");
        level->Signs.push_back(std::move(sign));
        // ASSERT_TRUE needs a function that returns void, so a failed save is reported here and
        // the test goes on.
        EXPECT_TRUE(level->SaveWebLevel(Server, "ABCDE"));
        return level;
    }

    // Expects the bare name in lower case: "Levels/Town_B-4.orlum" is cached as town_b-4.orlum.
    std::string CacheFile(const std::string& bare = "town_b-4.orlum") const { return WebLevelFileName(Server, bare); }

    std::string ReadAll(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    void WriteAll(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    fs::path Root;
    std::string OldFolder;
    TWebLevelServer Server{"game.example.net", 14900};
};

}  // namespace

TEST_F(WebLevelCache, RoundTrip) {
    auto saved = SavedLevel();
    const std::string file = CacheFile();
    EXPECT_EQ(file, (Root / "game" / "weblevels" / "game.example.net" / "town_b-4.orlum-14900.code").string());
    ASSERT_TRUE(fs::exists(file));

    TAdventureLevel level("town_b-4.orlum");
    level.LoadWebLevel(Server);
    EXPECT_EQ(level.Stamp, "ABCDE");
    EXPECT_TRUE(fs::exists(file));
    // Water is kept unanimated, so that every water tile animates again when the level is read back.
    ASSERT_EQ(level.AnimatedTiles.size(), 64u);
    for (int i = 0; i < 64; ++i) {
        EXPECT_EQ(level.AnimatedTiles[size_t(i)], i * 65);
        EXPECT_EQ(level.Board.GetTile(i * 65), AnimatedTileCycle[i % 4]);
    }
    level.AdvanceAnimatedTiles();
    EXPECT_EQ(level.Board.GetTile(0), NextAnimatedTile(AnimatedTileCycle[0]));
    EXPECT_EQ(level.Board.GetTile(1), 1234);
    ASSERT_EQ(level.Links.size(), 1u);
    EXPECT_EQ(*level.Links[0], *saved->Links[0]);
    ASSERT_EQ(level.Signs.size(), 1u);
    EXPECT_EQ(*level.Signs[0], *saved->Signs[0]);
    EXPECT_TRUE(level.Baddies.empty() && level.NPCs.empty() && level.Chests.empty());
}

TEST_F(WebLevelCache, OnlyFiveCharacterStampsAreSaved) {
    TAdventureLevel level("a.orlum");
    // Gives the level a stamp to lose: the refused save, with four characters instead of five,
    // must leave it as it was.
    level.Stamp = "OLD12";
    EXPECT_FALSE(level.SaveWebLevel(Server, "ABCD"));
    EXPECT_EQ(level.Stamp, "OLD12");
    EXPECT_FALSE(fs::exists(WebLevelFileName(Server, "a.orlum")));
    TAdventureLevel missing("none.orlum");
    missing.LoadWebLevel(Server);
    EXPECT_TRUE(missing.Stamp.empty());
}

TEST_F(WebLevelCache, OldNameWithoutPortIsRead) {
    SavedLevel();
    // The argument false leaves the port out of the name. The contents stay the same, and loading
    // turns to this name when there is no file with the port.
    fs::rename(CacheFile(), WebLevelFileName(Server, "town_b-4.orlum", false));
    TAdventureLevel level("town_b-4.orlum");
    level.LoadWebLevel(Server);
    EXPECT_EQ(level.Stamp, "ABCDE");
}

// Every damaged or foreign file is deleted and loads nothing.
TEST_F(WebLevelCache, BadFilesAreDeleted) {
    const std::string bare = "town_b-4.orlum";
    // The plain content of a good file, for tamperings inside the seal.
    auto sealPlain = [&](const std::string& plain) {
        std::string data = plain;
        // Uses the seed that belongs to this level name, so the seal holds and a rejection can
        // come from the content alone.
        TSealRandom random(FileSealSeedFor(bare));
        ASSERT_TRUE(SealStreamToFile(data, CacheFile(), random));
    };
    std::string board;
    EncodeBoard(board, TBoard());
    // Builds the header field by field. Both lengths are stored as one character with 32 added:
    // town_b-4.orlum has 14 characters, so its length character is 46.
    auto plain = [&](std::string magic, std::string address, std::string number, std::string name, std::string levelMagic) {
        return magic + static_cast<char>(address.size() + 32) + address + number + "ABCDE" +
               static_cast<char>(name.size() + 32) + name + levelMagic + board + "#\n\xFF\xFF\xFF\n#\n#\n";
    };
    struct Case {
        const char* name;
        // Called in the loop below and not while the table is built, so each case writes its file
        // just before it is loaded.
        std::function<void()> damage;
    };
    // The first seven cases spoil the seal, the other six the content inside a good one. "wrong
    // key" restores the seed before loading, since the file would open otherwise. "short header"
    // announces 0x40 - 32 = 32 address characters and supplies four.
    const Case cases[] = {
        {"length field", [&] { SavedLevel(); auto b = ReadAll(CacheFile()); b[0] ^= 8; WriteAll(CacheFile(), b); }},
        {"first block", [&] { SavedLevel(); auto b = ReadAll(CacheFile()); b[5] ^= 1; WriteAll(CacheFile(), b); }},
        {"middle block", [&] { SavedLevel(); auto b = ReadAll(CacheFile()); b[b.size() / 2] ^= 0x80; WriteAll(CacheFile(), b); }},
        {"sum block", [&] { SavedLevel(); auto b = ReadAll(CacheFile()); b.back() ^= 1; WriteAll(CacheFile(), b); }},
        {"truncated", [&] { SavedLevel(); auto b = ReadAll(CacheFile()); WriteAll(CacheFile(), b.substr(0, b.size() - 3)); }},
        {"empty file", [&] { SavedLevel(); WriteAll(CacheFile(), ""); }},
        {"wrong key", [&] { SetFileSealSeed(12345); SavedLevel(); SetFileSealSeed(DefaultFileSealSeed); }},
        {"wrong magic", [&] { sealPlain(plain("QWEBL002", Server.Address, "  ", bare, "OR-V1.03")); }},
        {"other server", [&] { sealPlain(plain("QWEBL001", "other.example.net", "  ", bare, "OR-V1.03")); }},
        {"server number", [&] { sealPlain(plain("QWEBL001", Server.Address, " !", bare, "OR-V1.03")); }},
        {"other level", [&] { sealPlain(plain("QWEBL001", Server.Address, "  ", "other.orlum", "OR-V1.03")); }},
        {"level magic", [&] { sealPlain(plain("QWEBL001", Server.Address, "  ", bare, "QLEVNW01")); }},
        {"short header", [&] { sealPlain("QWEBL001\x40game"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.damage();
        // Without this, a case that wrote no file would pass the check for its deletion.
        ASSERT_TRUE(fs::exists(CacheFile()));
        TAdventureLevel level("town_b-4.orlum");
        level.LoadWebLevel(Server);
        EXPECT_TRUE(level.Stamp.empty());
        EXPECT_TRUE(level.Links.empty());
        EXPECT_TRUE(level.Signs.empty());
        // Damage late in the file counts as much as damage at its start: no part read before it
        // may stay in the level.
        EXPECT_EQ(level.Board.GetTile(0), NewLevelTile);
        EXPECT_FALSE(fs::exists(CacheFile()));
    }
    // The well-formed plain content loads, so the cases above fail for their one fault.
    sealPlain(plain("QWEBL001", Server.Address, "  ", bare, "OR-V1.03"));
    TAdventureLevel level("town_b-4.orlum");
    level.LoadWebLevel(Server);
    EXPECT_EQ(level.Stamp, "ABCDE");
}

TEST_F(WebLevelCache, NamesStayInsideTheCacheFolder) {
    EXPECT_EQ(SafePathComponent("game.example.net"), "game.example.net");
    EXPECT_EQ(SafePathComponent(".."), "%2E%2E");
    EXPECT_EQ(SafePathComponent("."), "%2E");
    EXPECT_EQ(SafePathComponent(""), "%");
    // The percent sign is escaped as well, so the lone "%" for an empty name stays unique: a name
    // consisting of "%" becomes "%25".
    EXPECT_EQ(SafePathComponent("a/b\\c:%"), "a%2Fb%5Cc%3A%25");

    TWebLevelServer evil{"../../outside", 1};
    TAdventureLevel level("../../x.orlum");
    ASSERT_TRUE(level.SaveWebLevel(evil, "ABCDE"));
    const fs::path file = WebLevelFileName(evil, "x.orlum");
    // Exactly one folder lies between the file and weblevels, so the slashes in the address did
    // not turn into further folders.
    EXPECT_EQ(file.parent_path().parent_path(), Root / "game" / "weblevels");
    EXPECT_TRUE(fs::exists(file));

    // A server folder that leads out of the cache is never cleaned up.
    fs::create_directories(Root / "elsewhere");
    fs::create_directories(Root / "game" / "weblevels");
    fs::create_symlink(Root / "elsewhere", Root / "game" / "weblevels" / "linked.example");
    TWebLevelServer linked{"linked.example", 2};
    // Carries the name that x.orlum has in the cache for port 2, so the link leads straight to it.
    // In an ordinary server folder this unsealed file would be deleted.
    const std::string outside = (Root / "elsewhere" / "x.orlum-2.code").string();
    std::ofstream(outside) << "not a sealed file";
    TAdventureLevel victim("x.orlum");
    victim.LoadWebLevel(linked);
    EXPECT_TRUE(victim.Stamp.empty());
    EXPECT_TRUE(fs::exists(outside));
}

TEST_F(WebLevelCache, CachedLevelsShareTheDiskBoundOfReceivedFiles) {
    SavedLevel("old.orlum");
    SavedLevel("newer.orlum");
    ASSERT_TRUE(fs::exists(CacheFile("old.orlum")));
    const uint64_t levels = fs::file_size(CacheFile("old.orlum")) + fs::file_size(CacheFile("newer.orlum"));
    // A received file that leaves room for one of them: the level saved first goes.
    TCachedStream picture;
    picture.FileName = "banner.png";
    picture.Stream = std::string(1000, 'p');
    // The bound is one byte below the two levels and the 1000 bytes together, so something has to
    // go, and dropping one level is enough.
    ASSERT_TRUE(picture.SaveToCache(levels + 1000 - 1));
    EXPECT_FALSE(fs::exists(CacheFile("old.orlum")));
    EXPECT_TRUE(fs::exists(CacheFile("newer.orlum")));
    EXPECT_TRUE(fs::exists(picture.FileName));
}
