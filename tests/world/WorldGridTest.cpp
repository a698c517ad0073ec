/*
 * Writes a small comma-separated level list to a temporary folder, then checks it both when loaded
 * by path and when loaded through the global game folder index.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "UGameFiles.h"
#include "UGlobals.h"
#include "UWorldGrid.h"

namespace fs = std::filesystem;

TEST(WorldGrid, ListsStopAtTheFirstEmptyLineAndGridsKeepWhatIsSet) {
    ResetGlobals();
    // The process id keeps test runs going at the same time out of each other's folder.
    const fs::path dir = fs::temp_directory_path() / ("orlum_worldgrid_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // Mixes CRLF and LF endings; g,h,i follows the blank line, so two rows of three give 6 names.
    std::ofstream(dir / "bigmap.txt", std::ios::binary) << "a,b,c\r\nd,e,f\n\ng,h,i\n";
    std::vector<std::string> list;
    int width = 0;
    ASSERT_TRUE(LoadTextListFile((dir / "bigmap.txt").string(), list, width));
    EXPECT_EQ(width, 3);
    EXPECT_EQ(list, (std::vector<std::string>{"a", "b", "c", "d", "e", "f"}));
    EXPECT_FALSE(LoadTextListFile((dir / "missing.txt").string(), list, width));

    // The big map comes from its file; a mini map a server entry already set stays.
    SetProgramFolder(dir.string() + "/");
    ClearFileIndex();
    IndexGameFolder();
    MiniMapLevels = {"server.orlum"};
    MiniMapColumns = MiniMapRows = 1;
    // Takes no arguments, so the folder, index and mini map globals must be set first.
    LoadWorldGrids();
    EXPECT_EQ(BigMapLevels.size(), 6u);
    EXPECT_EQ(BigMapColumns, 3);
    EXPECT_EQ(BigMapRows, 2);
    EXPECT_EQ(MiniMapLevels, std::vector<std::string>{"server.orlum"});
    ClearFileIndex();
    ResetGlobals();
    fs::remove_all(dir);
}
