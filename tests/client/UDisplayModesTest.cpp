// Full-screen mode choice and the world-grid lists the session reads.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "UDisplay.h"
#include "UDisplayModes.h"
#include "UGlobals.h"
#include "USessionHooks.h"

namespace {
struct ModeTableGuard {
    TDisplayMode Saved[DisplayModeCount];
    int W = FullScreenWidth, H = FullScreenHeight;
    ModeTableGuard() { std::copy(std::begin(DisplayModes), std::end(DisplayModes), Saved); }
    ~ModeTableGuard() {
        std::copy(std::begin(Saved), std::end(Saved), DisplayModes);
        FullScreenWidth = W;
        FullScreenHeight = H;
    }
};
}  // namespace

TEST(DisplayModes, ModeNamesSetTheFullScreenSize) {
    ModeTableGuard guard;
    EXPECT_TRUE(ApplyFullScreenModeName("1280x1024"));
    EXPECT_EQ(FullScreenWidth, 1280);
    EXPECT_EQ(FullScreenHeight, 1024);
    EXPECT_FALSE(ApplyFullScreenModeName("1280X1024"));
    EXPECT_FALSE(ApplyFullScreenModeName("999x999"));
    EXPECT_EQ(FullScreenWidth, 1280);
}

TEST(DisplayModes, UnsupportedChosenModeFallsToTheNearestLowerOne) {
    ModeTableGuard guard;
    for (TDisplayMode& m : DisplayModes) m.Available = true;
    DisplayModes[2].Available = false;  // 1024x768
    DisplayModes[3].Available = false;  // 1280x1024
    std::vector<std::string> box{"640x480", "1024x768"};
    std::string chosen = "1280x1024";
    EXPECT_TRUE(FitScreenModes(box, chosen));
    EXPECT_EQ(chosen, "800x600");
    EXPECT_EQ(FullScreenWidth, 800);
    EXPECT_EQ(box, (std::vector<std::string>{"640x480", "800x600", "1600x1200"}));
    // A supported choice stays; an unknown one changes nothing.
    chosen = "1600x1200";
    EXPECT_FALSE(FitScreenModes(box, chosen));
    EXPECT_EQ(FullScreenHeight, 1200);
    chosen = "huge";
    EXPECT_FALSE(FitScreenModes(box, chosen));
    EXPECT_EQ(chosen, "huge");
    // Nothing lower supported: row 0.
    for (TDisplayMode& m : DisplayModes) m.Available = false;
    chosen = "800x600";
    EXPECT_TRUE(FitScreenModes(box, chosen));
    EXPECT_EQ(chosen, "640x480");
}

TEST(SessionLists, CommaTextsAndWorldGrids) {
    EXPECT_EQ(SplitCommaText("a.orlum,b.orlum  c.orlum"),
              (std::vector<std::string>{"a.orlum", "b.orlum", "c.orlum"}));
    EXPECT_EQ(SplitCommaText("\"with blank.orlum\",\"say \"\"hi\"\"\",,x"),
              (std::vector<std::string>{"with blank.orlum", "say \"hi\"", "x"}));
    EXPECT_EQ(SplitCommaText("\"unterminated"), (std::vector<std::string>{"unterminated"}));
    const auto dir = std::filesystem::temp_directory_path() / "orlum_textlist_test";
    std::filesystem::create_directories(dir);
    const auto file = dir / "bigmap.txt";
    std::ofstream(file, std::ios::binary) << "a,b,c\r\nd,e,f\n\ng,h,i\n";
    std::vector<std::string> list;
    int width = 0;
    ASSERT_TRUE(LoadTextListFile(file.string(), list, width));
    EXPECT_EQ(width, 3);
    EXPECT_EQ(list, (std::vector<std::string>{"a", "b", "c", "d", "e", "f"}));
    EXPECT_FALSE(LoadTextListFile((dir / "missing.txt").string(), list, width));
    std::filesystem::remove_all(dir);
    EXPECT_EQ(ColorIndex("black"), 18);
    EXPECT_EQ(ColorIndex(" white "), 0);
    EXPECT_EQ(ColorIndex("Black"), -1);
}
