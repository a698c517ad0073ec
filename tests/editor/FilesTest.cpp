// Opening, saving, closing and dropping files in the editor, against real files in a scratch folder.
#include "EditorTestSupport.h"

#include "UBoardCodec.h"
#include "UFileWrite.h"
#include "UGameFiles.h"
#include "ULevelFiles.h"
#include "USignCodec.h"

#include <cerrno>
#include <csignal>
#include <fstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace editor_test;

namespace {

std::string ReadFile(const std::string& path) {
    std::string out;
    ReadWholeFile(path, out);
    return out;
}
void WriteFile(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// A 12-bit board of tile 1 (64 runs of 64) and the 13-bit board of the same.
std::string Board12() {
    std::string out;
    uint64_t buffer = 0;
    int have = 0;
    for (int k = 0; k < 64; ++k)
        for (unsigned c : {0x840u, 1u}) {
            buffer |= uint64_t(c) << have;
            for (have += 12; have >= 8; have -= 8) {
                out += char(buffer & 0xFF);
                buffer >>= 8;
            }
        }
    return out;
}
std::string Board13() {
    TBoard board;
    board.Fill(1);
    std::string out;
    EncodeBoard(out, board);
    return out;
}

// A level file of each magic: a board of tile 1, a link, a baddy, a sign, and an NPC and a chest where
// the version has them.
std::vector<std::pair<std::string, std::string>> LevelOfEachMagic() {
    const std::string links = "a.orlum 1 2 3 4 playerx playery\n#\n";
    const std::string baddies = std::string("\x05\x06\x01" "a\\b\\c\n", 9) + "\xFF\xFF\xFF\n";
    const std::string npcs = "\x25\x26pic.gif#s1\n#\n";
    const std::string chests = "\x21\x22\x2A\x1F\n#\n";
    const std::string signs = "\x22\x23" + EncodeSignText("Hi") + "\n";
    const std::string text = "QLEVNW01\nBOARD 0 0 64 0 " + std::string(128, 'B') + "\nLINK b.orlum 0 0 1 1 playerx playery\n"
                             "CHEST 3 4 bomb -1\nNPC - 5 6\nif (created) {\nNPCEND\nSIGN 1 2\nHello\nSIGNEND\n";
    return {{"OR-V1.03", "OR-V1.03" + Board13() + links + baddies + npcs + chests + signs},
            {"OR-V1.02", "OR-V1.02" + Board13() + links + baddies + npcs + chests + signs},
            {"OR-V1.01", "OR-V1.01" + Board12() + links + baddies + npcs + chests + signs},
            {"OR-V1.00", "OR-V1.00" + Board12() + links + baddies + npcs + signs},
            {"V3-V1.04", "V3-V1.04" + Board12() + links + baddies + signs},
            {"V3-V1.03", "V3-V1.03" + Board12() + links + baddies + signs},
            {"QLEVNW01", text}};
}

class FilesTest : public EditorTest {
protected:
    TScratchFolder Folder;
    void SetUp() override {
        EditorTest::SetUp();
        Editor->CloseTab();  // no tabs: each test opens its own
    }
};

TEST_F(FilesTest, EveryLevelMagicOpensInATabAndOtherFilesAreRefused) {
    for (const auto& [magic, bytes] : LevelOfEachMagic()) {
        SCOPED_TRACE(magic);
        const std::string path = Folder / ("m" + magic.substr(0, 2) + magic.substr(5) + ".orlum");
        WriteFile(path, bytes);
        ASSERT_TRUE(Editor->OpenLevelFile(path, 0, 0));
        EXPECT_EQ(Editor->Level->FileName, path);
        EXPECT_EQ(Editor->Level->Links.size(), 1u);
        EXPECT_EQ(Editor->Level->Signs.size(), 1u);
        EXPECT_EQ(Window.Status, "Level loaded");
    }
    EXPECT_EQ(Editor->OpenLevels.size(), 7u);
    EXPECT_TRUE(Questions.Asked.empty());
    const std::vector<std::string> refused = {"QLEVNW02 text", "PK\x03\x04zipped", "OR-V1.0", ""};
    for (size_t i = 0; i < refused.size(); ++i) {
        const std::string path = Folder / ("bad" + std::to_string(i) + ".orlum");
        WriteFile(path, refused[i]);
        EXPECT_FALSE(Editor->OpenLevelFile(path, 0, 0));
        ASSERT_EQ(Questions.Asked.size(), i + 1);
        EXPECT_EQ(Questions.Asked.back().Text, "Unsupported file type!");
    }
    EXPECT_EQ(Editor->OpenLevels.size(), 7u);
    EXPECT_EQ(ReadFile(Folder / "bad1.orlum"), refused[1]);
    // A file too large for a level is refused the same way; a missing one is passed over in silence.
    WriteFile(Folder / "huge.orlum", "OR-V1.03" + std::string(MaxLevelFileSize, '\0'));
    EXPECT_FALSE(Editor->OpenLevelFile(Folder / "huge.orlum", 0, 0));
    EXPECT_EQ(Questions.Asked.back().Text, "Unsupported file type!");
    EXPECT_FALSE(Editor->OpenLevelFile(Folder / "missing.orlum", 0, 0));
    EXPECT_EQ(Questions.Asked.size(), refused.size() + 1);
}

TEST_F(FilesTest, AnUnreadableFileShowsItsNameAndTheReason) {
    // A file without read permission (root reads it anyway), and one whose reading fails midway.
    std::vector<std::pair<std::string, int>> cases{{"/proc/self/mem", EIO}};
    if (geteuid() != 0) {
        const std::string locked = Folder / "locked.orlum";
        WriteFile(locked, LevelOfEachMagic()[0].second);
        chmod(locked.c_str(), 0);
        cases.emplace_back(locked, EACCES);
    }
    for (const auto& [path, error] : cases) {
        SCOPED_TRACE(path);
        Questions.Asked.clear();
        EXPECT_FALSE(Editor->OpenLevelFile(path, 0, 0));
        ASSERT_EQ(Questions.Asked.size(), 1u);
        EXPECT_EQ(Questions.Asked[0].Text, path + ": " + std::generic_category().message(error));
        EXPECT_TRUE(Editor->OpenLevels.empty());
    }
}

TEST_F(FilesTest, UndoRightAfterOpeningBringsBackTheEmptyBoard) {
    Editor->CurrentTile = 77;
    const std::string path = Folder / "level.orlum";
    WriteFile(path, LevelOfEachMagic()[0].second);
    ASSERT_TRUE(Editor->OpenLevelFile(path, 0, 0));
    EXPECT_EQ(Tile(9, 9), 1);
    EXPECT_FALSE(L().Modified);
    Editor->Undo();
    EXPECT_EQ(Tile(9, 9), 77);
    EXPECT_TRUE(L().UndoSteps.empty());
}

TEST_F(FilesTest, OpeningAnOpenLevelSwitchesToItsTab) {
    for (const char* name : {"one.orlum", "two.orlum"}) WriteFile(Folder / name, LevelOfEachMagic()[0].second);
    Editor->OpenLevelFile(Folder / "one.orlum", 0, 0);
    Editor->OpenLevelFile(Folder / "two.orlum", 0, 0);
    Questions.FilesToOpen = {Folder / "one.orlum"};
    Editor->Open();
    EXPECT_EQ(Editor->OpenLevels.size(), 2u);
    EXPECT_EQ(Editor->CurrentIndex(), 0);
}

TEST_F(FilesTest, SaveAsAppendsTheExtensionAndWritesTextForNw) {
    Editor->NewLevel();
    Editor->CurrentTile = 0;
    SetTile(3, 3, 200);
    L().Modified = true;
    Questions.SaveNames = {Folder / "plain"};
    ASSERT_TRUE(Editor->SaveAs());
    EXPECT_EQ(L().FileName, Folder / "plain.orlum");
    EXPECT_EQ(ReadFile(Folder / "plain.orlum").substr(0, 8), "OR-V1.03");
    EXPECT_FALSE(L().Modified);
    EXPECT_EQ(TLevelEditor::Caption(L()), "plain.orlum");
    // The dialog asked about "plain"; replacing "plain.orlum" is asked here, and No keeps it.
    WriteFile(Folder / "plain.orlum", "keep");
    Questions.SaveNames = {Folder / "plain"};
    Questions.Answers = {TMsgResult::No};
    EXPECT_FALSE(Editor->SaveAs());
    EXPECT_EQ(ReadFile(Folder / "plain.orlum"), "keep");
    Questions.SaveNames = {Folder / "text.nw"};
    ASSERT_TRUE(Editor->SaveAs());
    EXPECT_EQ(ReadFile(Folder / "text.nw").substr(0, 8), "QLEVNW01");
}

TEST_F(FilesTest, WhatAFormatCannotKeepIsAskedAboutOnceAndNoWritesNothing) {
    Editor->NewLevel();
    L().Baddies.push_back(std::make_unique<TEditorBaddy>());
    L().Modified = true;
    L().FileName = Folder / "baddies.nw";
    Questions.Answers = {TMsgResult::No};
    EXPECT_FALSE(Editor->Save());
    ASSERT_EQ(Questions.Asked.size(), 1u);
    EXPECT_NE(Questions.Asked[0].Text.find("baddy"), std::string::npos) << Questions.Asked[0].Text;
    EXPECT_FALSE(std::filesystem::exists(Folder / "baddies.nw"));
    EXPECT_TRUE(L().Modified);
    EXPECT_TRUE(Editor->Save());  // Yes
    EXPECT_TRUE(std::filesystem::exists(Folder / "baddies.nw"));
    EXPECT_EQ(Questions.Asked.size(), 2u);
    L().Modified = true;
    EXPECT_TRUE(Editor->Save());  // the same report: not asked again
    EXPECT_EQ(Questions.Asked.size(), 2u);
    L().Baddies.push_back(std::make_unique<TEditorBaddy>());
    Questions.Answers = {TMsgResult::No};
    EXPECT_FALSE(Editor->Save());  // a different report is asked about
    EXPECT_EQ(Questions.Asked.size(), 3u);
}

// Writes into the folder fail while the object lives: the folder is read-only, or for root, who writes
// anywhere, files may not grow past a few bytes (as on a full disk).
class TRefusedWrites {
public:
    explicit TRefusedWrites(const std::string& folder) : FFolder(folder) {
        if (geteuid() == 0) {
            getrlimit(RLIMIT_FSIZE, &FOld);
            FOldSignal = signal(SIGXFSZ, SIG_IGN);
            rlimit small = FOld;
            small.rlim_cur = 16;
            setrlimit(RLIMIT_FSIZE, &small);
            Error = EFBIG;
        } else {
            chmod(folder.c_str(), 0555);
            Error = EACCES;
        }
    }
    ~TRefusedWrites() {
        if (geteuid() == 0) {
            setrlimit(RLIMIT_FSIZE, &FOld);
            signal(SIGXFSZ, FOldSignal);
        } else {
            chmod(FFolder.c_str(), 0755);
        }
    }
    int Error = 0;

private:
    std::string FFolder;
    rlimit FOld{};
    void (*FOldSignal)(int) = SIG_DFL;
};

TEST_F(FilesTest, SnapshotsGoThroughTheSaveDialogAndReportFailures) {
    const TLevelWriteReport faithful;
    Questions.SaveNames = {Folder / "snap"};
    ASSERT_TRUE(Editor->SaveSnapshot("bytes", faithful, "snapshot_x.orlum"));
    EXPECT_EQ(ReadFile(Folder / "snap.orlum"), "bytes");
    EXPECT_TRUE(Questions.Asked.empty());
    // The longer name of an existing file is replaced only when the user says so.
    Questions.SaveNames = {Folder / "snap"};
    Questions.Answers = {TMsgResult::No};
    EXPECT_FALSE(Editor->SaveSnapshot("other", faithful, "snapshot_x.orlum"));
    EXPECT_EQ(ReadFile(Folder / "snap.orlum"), "bytes");
    // A failed write shows its reason and keeps the old file whole.
    Questions.Asked.clear();
    TRefusedWrites refused(Folder.Path.string());
    Questions.SaveNames = {Folder / "snap.orlum"};
    EXPECT_FALSE(Editor->SaveSnapshot(std::string(64, 'x'), faithful, "snapshot_x.orlum"));
    ASSERT_EQ(Questions.Asked.size(), 1u);
    EXPECT_EQ(Questions.Asked[0].Text,
              std::string(Folder / "snap.orlum") + ": " + std::generic_category().message(refused.Error));
    EXPECT_EQ(ReadFile(Folder / "snap.orlum"), "bytes");
}

TEST_F(FilesTest, AFailedSaveKeepsTheOldFileTheTabAndTheMark) {
    const std::string path = Folder / "level.orlum";
    WriteFile(path, LevelOfEachMagic()[0].second);
    chmod(path.c_str(), 0640);
    ASSERT_TRUE(Editor->OpenLevelFile(path, 0, 0));
    SetTile(0, 0, 5);
    L().Modified = true;
    {
        TRefusedWrites refused(Folder.Path.string());
        EXPECT_FALSE(Editor->Save());
        ASSERT_EQ(Questions.Asked.size(), 1u);
        EXPECT_EQ(Questions.Asked[0].Text, path + ": " + std::generic_category().message(refused.Error));
        EXPECT_EQ(ReadFile(path), LevelOfEachMagic()[0].second);
        EXPECT_TRUE(L().Modified);
        // Closing asks, the failed save keeps the tab; so does closing the program.
        Questions.Answers = {TMsgResult::Yes};
        Editor->CloseTab();
        EXPECT_EQ(Editor->OpenLevels.size(), 1u);
        Questions.Answers = {TMsgResult::Yes};
        EXPECT_FALSE(Editor->CloseQuery());
    }
    EXPECT_TRUE(Editor->Save());
    EXPECT_FALSE(L().Modified);
    struct stat st {};
    stat(path.c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    for (const auto& entry : std::filesystem::directory_iterator(Folder.Path))
        EXPECT_EQ(entry.path().filename(), "level.orlum");  // no temporary left behind
}

TEST_F(FilesTest, ClosingAModifiedLevelAsksAndCancelKeepsIt) {
    Editor->NewLevel();
    L().Modified = true;
    Questions.Answers = {TMsgResult::Cancel};
    Editor->CloseTab();
    EXPECT_EQ(Editor->OpenLevels.size(), 1u);
    EXPECT_EQ(Questions.Asked.back().Text, "Save changes to (new)?");
    Questions.Answers = {TMsgResult::Cancel};
    EXPECT_FALSE(Editor->CloseQuery());
    Questions.Answers = {TMsgResult::No};
    Editor->CloseTab();
    EXPECT_TRUE(Editor->OpenLevels.empty());
    EXPECT_EQ(Editor->Level, nullptr);
    EXPECT_TRUE(Editor->CloseQuery());
}

TEST_F(FilesTest, DroppedFiles) {
    for (const char* name : {"a.orlum", "b.orlum"}) WriteFile(Folder / name, LevelOfEachMagic()[0].second);
    WriteFile(Folder / "one.txt", "if (playerenters) {\r\n  say 1;\n}");
    WriteFile(Folder / "two.txt", "message 2;");
    Editor->DropFiles({Folder / "a.orlum", Folder / "b.orlum", Folder / "nothere.orlum"}, 0, 0);
    EXPECT_EQ(Editor->OpenLevels.size(), 2u);
    // Two scripts at once add nothing; one becomes an NPC at the tile where it was dropped.
    Editor->DropFiles({Folder / "one.txt", Folder / "two.txt"}, 100, 100);
    EXPECT_TRUE(L().NPCs.size() == 1u);  // the file's own NPC
    NPCs().Calls.clear();
    Editor->DropFiles({Folder / "one.txt"}, 100, 40);
    ASSERT_EQ(L().NPCs.size(), 2u);
    const TNPCRecord npc = L().NPCs[1]->Record();
    EXPECT_EQ(npc.X, 6);
    EXPECT_EQ(npc.Y, 2);
    EXPECT_EQ(npc.Script, "if (playerenters) {\xA7  say 1;\xA7}");
    EXPECT_EQ(L().PickedIndex, 1);
    EXPECT_TRUE(L().Modified);
    EXPECT_EQ(NPCs().Of("enters"), (std::vector<std::string>{npc.Script}));
    // A script too large for one is refused with a warning.
    WriteFile(Folder / "big.txt", std::string(MaxDroppedScript + 1, 'x'));
    Editor->DropFiles({Folder / "big.txt"}, 0, 0);
    EXPECT_EQ(L().NPCs.size(), 2u);
    EXPECT_EQ(Questions.Asked.size(), 1u);
    // A dropped level already open switches to it.
    Editor->DropFiles({Folder / "a.orlum"}, 0, 0);
    EXPECT_EQ(Editor->CurrentIndex(), 0);
}

// Edits a level of each magic, saves it in both formats and reads it back: what comes back is what was
// saved, but for what the save report listed (the text format keeps no baddies).
TEST_F(FilesTest, RoundTripsOfEveryMagicThroughBothFormats) {
    for (const auto& [magic, bytes] : LevelOfEachMagic()) {
        SCOPED_TRACE(magic);
        const std::string source = Folder / "source.orlum";
        WriteFile(source, bytes);
        ASSERT_TRUE(Editor->OpenLevelFile(source, 0, 0));
        TEditorLevel& l = L();
        Editor->MouseDown(32, 32, TMouseButton::Left, false);
        Editor->MouseMove(80, 64);
        Editor->MouseUp(80, 64);
        Editor->CurrentTile = 42;
        Editor->Delete();
        auto chest = std::make_unique<TEditorChest>();
        chest->X = 10;
        chest->Y = 11;
        chest->Item = 3;
        chest->SignIndex = 0;
        l.Chests.push_back(std::move(chest));
        l.NPCs.push_back(std::make_unique<TPlainNPC>(TNPCRecord{20, 21, "", DefaultNPCScript("me")}));
        auto link = std::make_unique<TEditorLink>();
        link->LevelName = "next.orlum";
        link->SetEdgeLink(0, 10, 1, 20);
        l.Links.push_back(std::move(link));
        auto sign = std::make_unique<TEditorSign>();
        sign->Setup(30, 31, "Welcome");
        l.Signs.push_back(std::move(sign));
        for (const char* ext : {".orlum", ".nw"}) {
            SCOPED_TRACE(ext);
            Questions.SaveNames = {Folder / (std::string("saved") + ext)};
            Questions.Asked.clear();
            ASSERT_TRUE(Editor->SaveAs());
            const bool text = std::string(ext) == ".nw";
            EXPECT_EQ(Questions.Asked.size(), text && !l.Baddies.empty() ? 1u : 0u);
            TEditorLevel back(0);
            back.LoadFromStream(ReadFile(l.FileName));
            EXPECT_EQ(back.Board, l.Board);
            auto same = [](const auto& a, const auto& b) {
                if (a.size() != b.size()) return false;
                for (size_t i = 0; i < a.size(); ++i)
                    if (!(*a[i] == *b[i])) return false;
                return true;
            };
            EXPECT_TRUE(same(back.Links, l.Links));
            EXPECT_TRUE(same(back.Signs, l.Signs));
            EXPECT_TRUE(same(back.Chests, l.Chests));
            if (text) EXPECT_TRUE(back.Baddies.empty());
            else EXPECT_TRUE(same(back.Baddies, l.Baddies));
            ASSERT_EQ(back.NPCs.size(), l.NPCs.size());
            for (size_t i = 0; i < l.NPCs.size(); ++i) {
                TNPCRecord want = l.NPCs[i]->Record(), got = back.NPCs[i]->Record();
                // The text format ends every script with the line break its reader adds.
                if (text && !want.Script.empty() && want.Script.back() != '\xA7') want.Script += '\xA7';
                EXPECT_EQ(got, want);
            }
        }
        Questions.Answers.clear();
        Editor->CloseTab();
    }
}

}  // namespace
