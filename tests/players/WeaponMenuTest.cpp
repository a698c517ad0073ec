// The weapon menu's layout, scrolling, keys and mouse, measured with a fixed caption measure.
#include <gtest/gtest.h>

#include "PlayFakes.h"
#include "RecordingClient.h"
#include "SyntheticWorld.h"
#include "UWeapons.h"

namespace {

// Eight pixels a character, sixteen high.
struct TFixedMeasure : TCaptionMeasure {
    int Width(std::string_view caption) const override { return 8 * static_cast<int>(caption.size()); }
    int Height() const override { return 16; }
};

void AddWeapons(TWeaponList& list, std::initializer_list<const char*> names) {
    for (const char* n : names) {
        list.push_back(std::make_unique<TAdventureWeapon>());
        list.back()->Name = n;
    }
}

std::vector<std::string> Captions(const std::vector<TWeaponMenuItem>& items) {
    std::vector<std::string> out;
    for (const auto& i : items) out.push_back(i.Caption);
    return out;
}

class WeaponMenuTest : public TSyntheticWorld {
protected:
    TFixedMeasure Measure;
    void SetUp() override {
        TSyntheticWorld::SetUp();
        P->Weapons.clear();
        P->SelectWeapon(-1);
    }
    void Key(int k) { NavigateWeaponMenu(*P, k, 640, Measure); }
};

}  // namespace

TEST(WeaponMenu, SubtractingARectangleLeavesAboveLeftRightBelow) {
    TRectList list{{0, 0, 100, 100}};
    SubtractRectFromList(list, {20, 30, 60, 70});
    EXPECT_EQ(list, (TRectList{{0, 0, 100, 30}, {0, 30, 20, 70}, {60, 30, 100, 70}, {0, 70, 100, 100}}));
    TRectList apart{{0, 0, 10, 10}};
    SubtractRectFromList(apart, {20, 20, 30, 30});
    EXPECT_EQ(apart, (TRectList{{0, 0, 10, 10}}));
}

TEST(WeaponMenu, FoldersComeFirstAndHiddenWeaponsNever) {
    TFixedMeasure m;
    TWeaponList weapons;
    AddWeapons(weapons, {"b/x", "a/y", "z", "-hidden"});
    const auto top = BuildWeaponMenu(weapons, "z", 640, m);
    EXPECT_EQ(Captions(top), (std::vector<std::string>{"b", "a", "z"}));
    EXPECT_TRUE(top[0].IsFolder() && top[1].IsFolder() && !top[2].IsFolder());
    // Folder icons 32 x 32: width max(32, caption) + 10, height 16 + 32 + 15; entries flow to the right.
    EXPECT_EQ(top[0].Rect, (TMenuRect{48, 112, 90, 175}));
    EXPECT_EQ(top[1].Rect, (TMenuRect{90, 112, 132, 175}));
    // A weapon without a picture: a 0 x 0 icon and its caption alone.
    EXPECT_EQ(top[2].IconWidth, 0);
    EXPECT_EQ(top[2].Rect, (TMenuRect{132, 112, 150, 143}));
    const auto inside = BuildWeaponMenu(weapons, "b/x", 640, m);
    EXPECT_EQ(Captions(inside), (std::vector<std::string>{"Back", "x"}));
    EXPECT_EQ(inside[0].Name, "b/");
}

TEST(WeaponMenu, RowsWrapAndTheCurrentEntryScrollsUp) {
    TFixedMeasure m;
    TWeaponList weapons;
    for (int i = 0; i < 40; ++i) AddWeapons(weapons, {"longer weapon name"});
    for (size_t i = 0; i < weapons.size(); ++i) weapons[i]->Name += std::to_string(i);
    const auto items = BuildWeaponMenu(weapons, "", 640, m);
    ASSERT_EQ(items.size(), 40u);
    // Each is 8 * 19 or 20 + 10 wide; three fit a row of a 640-pixel field.
    EXPECT_EQ(items[3].Rect.Left, 48);
    EXPECT_EQ(items[3].Rect.Top, items[0].Rect.Bottom);
    EXPECT_EQ(WeaponMenuScroll(items, items[0].Name, 456), 0);
    const int scroll = WeaponMenuScroll(items, items[39].Name, 456);
    EXPECT_EQ(items[39].Rect.Top + scroll, (112 + 456 - 64) / 2);
}

TEST_F(WeaponMenuTest, KeysMoveBetweenEntriesAndFolders) {
    AddWeapons(P->Weapons, {"b/x", "a/y", "z", "-hidden"});
    // An empty path: no key does anything.
    Key(3);
    EXPECT_EQ(P->WeaponPath, "");
    P->SelectWeapon(2);  // z
    P->SetMode(ModeOverlay);
    P->OverlayMode = 2;
    Key(1);  // left onto the folder "a": current, not selected
    EXPECT_EQ(P->WeaponPath, "a");
    EXPECT_EQ(P->SelectedWeapon, 2);
    Key(1);
    EXPECT_EQ(P->WeaponPath, "b");
    Key(4);  // into b: its "Back" is current
    EXPECT_EQ(P->WeaponPath, "b/");
    Key(3);  // onto x: selected
    EXPECT_EQ(P->WeaponPath, "b/x");
    EXPECT_EQ(P->SelectedWeapon, 0);
    Key(5);  // up one folder
    EXPECT_EQ(P->WeaponPath, "b");
    Key(4);
    Key(4);  // "Back": out to the top level with the folder current
    EXPECT_EQ(P->WeaponPath, "b");
    Key(3);
    Key(3);
    EXPECT_EQ(P->WeaponPath, "z");
    Key(4);  // 4 on a weapon closes the menu
    EXPECT_EQ(P->GetMode(), ModePlay);
}

TEST_F(WeaponMenuTest, AClickSelectsAWeaponOrOpensAFolder) {
    AddWeapons(P->Weapons, {"b/x", "z"});
    P->SelectWeapon(1);
    EXPECT_FALSE(ClickWeaponMenu(*P, 60, 130, 640, 456, Measure));  // the folder b
    EXPECT_EQ(P->WeaponPath, "b");
    P->SelectWeapon(1);
    EXPECT_TRUE(ClickWeaponMenu(*P, 95, 120, 640, 456, Measure));  // z, right of b
    EXPECT_EQ(P->SelectedWeapon, 1);
    EXPECT_FALSE(ClickWeaponMenu(*P, 600, 400, 640, 456, Measure));
}

TEST_F(WeaponMenuTest, ServerWeaponsAreKeptWhileTheirPictureIsOnItsWay) {
    // Bytes below 32 in the length or a length past the data add nothing.
    for (std::string bad : {std::string(""), std::string("\x1f", 1), std::string("\x28" "abc")}) P->AddServerWeapon(bad);
    EXPECT_TRUE(P->Weapons.empty());
    // Without a picture name (a plain NPC reads no properties) the weapon is not kept.
    P->AddServerWeapon(std::string("\x23") + "Axe" + "props");
    EXPECT_TRUE(P->Weapons.empty());
}

TEST_F(WeaponMenuTest, DeleteTakesTheSelectedWeaponButNeverTheServers) {
    AddWeapons(P->Weapons, {"*Guild", "Wand", "Rod"});
    TRecordingClient client(0);
    P->SelectWeapon(0);
    P->DeleteSelectedWeapon();
    EXPECT_EQ(P->Weapons.size(), 3u) << "a \"*\" weapon stays";
    P->SelectWeapon(2);
    P->DeleteSelectedWeapon();
    ASSERT_EQ(P->Weapons.size(), 2u);
    EXPECT_EQ(P->SelectedWeapon, 1);
    EXPECT_EQ(P->WeaponPath, "Wand");
    EXPECT_EQ(client.LinesOf(29), (std::vector<std::string>{"Rod"})) << "ClWeaponDel";
}

TEST(WeaponMenu, NextEntryTakesTheSmallestGapInTheDirection) {
    std::vector<TWeaponMenuItem> items(4);
    items[0].Rect = {48, 112, 100, 160};
    items[1].Rect = {100, 112, 150, 160};
    items[2].Rect = {48, 160, 100, 200};
    items[3].Rect = {200, 112, 250, 160};
    EXPECT_EQ(NextMenuItem(items, 0, 3), 1);
    EXPECT_EQ(NextMenuItem(items, 1, 3), 3);
    EXPECT_EQ(NextMenuItem(items, 0, 2), 2);
    EXPECT_EQ(NextMenuItem(items, 2, 0), 0);
    EXPECT_EQ(NextMenuItem(items, 0, 1), -1);
    EXPECT_EQ(NextMenuItem(items, 7, 1), -1);
}
