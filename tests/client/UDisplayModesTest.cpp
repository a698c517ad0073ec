// Full-screen mode choice.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "UDisplay.h"
#include "UDisplayModes.h"
#include "UGlobals.h"

namespace {
// Checks how a mode name turns into the full-screen size and how a choice that is not available
// gets replaced. The tests change the global mode table and the two size globals, so each one
// creates this guard first. It copies all three when built and writes them back when the scope
// ends, so changes don't reach later tests.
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
    // Names match with case, so a capital X is refused. A refused name leaves the last size in
    // place, hence 1280 below.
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
    // The search goes down from row 3 past the disabled row 2 and stops at row 1, 800x600.
    EXPECT_TRUE(FitScreenModes(box, chosen));
    EXPECT_EQ(chosen, "800x600");
    EXPECT_EQ(FullScreenWidth, 800);
    // The list is rebuilt from the available rows in table order: 1024x768 goes, 800x600 and
    // 1600x1200 come in.
    EXPECT_EQ(box, (std::vector<std::string>{"640x480", "800x600", "1600x1200"}));
    // A supported choice stays; an unknown one changes nothing.
    chosen = "1600x1200";
    // False means the choice was kept, yet its size is still applied: the height goes from 600 to
    // 1200.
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
