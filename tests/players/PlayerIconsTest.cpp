// Player icons: where an id's icons lie, how a head is shrunk, and where an icon comes from.
#include <gtest/gtest.h>

#include <QPainter>

#include "PlayersTestSupport.h"
#include "RecordingFakes.h"
#include "UOnlinePlayers.h"
#include "UPlayerIcons.h"

namespace {

TEST(PlayerIcons, SlotTable) {
    TIconSlot s;
    ASSERT_TRUE(PlayerIconSlot(144, s));
    EXPECT_EQ((std::array<int, 5>{s.Sheet, s.X16, s.Y16, s.X12, s.Y12}), (std::array<int, 5>{0, 176, 176, 288, 180}));
    ASSERT_TRUE(PlayerIconSlot(145, s));
    EXPECT_EQ((std::array<int, 5>{s.Sheet, s.X16, s.Y16, s.X12, s.Y12}), (std::array<int, 5>{1, 0, 0, 192, 0}));
    EXPECT_FALSE(PlayerIconSlot(0, s));
    EXPECT_FALSE(PlayerIconSlot(1001, s));
    EXPECT_FALSE(PlayerIconSlot(-3, s));
}

TEST(PlayerIcons, ShrinkingSamplesNearest) {
    QImage head(32, 32, QImage::Format_RGB32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) head.setPixel(x, y, qRgb(x * 8, y * 8, 77));
    for (int n : {16, 12}) {
        const QImage icon = ShrinkIcon(head, n);
        ASSERT_EQ(icon.size(), QSize(n, n));
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) ASSERT_EQ(icon.pixel(x, y), head.pixel(x * 32 / n, y * 32 / n)) << n;
    }
    EXPECT_EQ(ShrinkIcon(head, 12).pixel(11, 11), head.pixel(29, 29));
}

class PlayerIconsFolderTest : public TGameFolderTest {
protected:
    void TearDown() override {
        OtherPlayers.clear();
        FreePlayerIcons();
        DontLoadListHeads = false;
        TGameFolderTest::TearDown();
    }
    // A 32 x 96 head whose front view (rows 64..95) is palette index 1 on the left half and the
    // transparent index 0 on the right; the fixture's palette has no colour darker than 4.
    void WriteHead(const std::string& name) {
        WriteImage(name, 32, 96, [](int x, int) { return x < 16; });
    }
    TServerPlayer& Add(int id, const std::string& head) {
        OtherPlayers.push_back(std::make_unique<TServerPlayer>(id));
        TServerPlayer& p = *OtherPlayers.back();
        SetHeadImage(p, head);
        return p;
    }
    static QRgb Icon16(int id, int x, int y) {
        TIconSlot s;
        PlayerIconSlot(id, s);
        return PlayerIconSheets[static_cast<size_t>(s.Sheet)].pixel(s.X16 + x, s.Y16 + y);
    }
};

TEST_F(PlayerIconsFolderTest, HeadBecomesIconAndSameHeadIsCopied) {
    WriteHead("head7.png");
    TServerPlayer& a = Add(150, "head7.png");
    a.UpdatePlayerIcon();
    ASSERT_TRUE(a.IconDrawn);
    ASSERT_EQ(PlayerIconSheets.size(), 2u);
    EXPECT_EQ(Icon16(150, 15, 0), IconKeyColor);  // transparent right half
    const QRgb opaque = Icon16(150, 0, 0);
    EXPECT_NE(opaque, IconKeyColor);
    // The palette had no dark colour: the opaque pixel keeps its own colour.
    TServerPlayer& b = Add(3, "head7.png");
    b.HeadImage->ReleaseImage();
    b.UpdatePlayerIcon();
    EXPECT_TRUE(b.IconDrawn);
    EXPECT_EQ(Icon16(3, 0, 0), opaque);
    EXPECT_EQ(Icon16(3, 15, 0), IconKeyColor);

    // Drawn on a window: the key colour is left out.
    QImage canvas(16, 16, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    {
        QPainter painter(&canvas);
        DrawPlayerIconOnCanvas(painter, a, 0, 0);
    }
    EXPECT_EQ(canvas.pixel(0, 0), opaque);
    EXPECT_EQ(canvas.pixel(15, 0), qRgb(255, 255, 255));
}

TEST_F(PlayerIconsFolderTest, DontLoadListHeadsShowsTheLocalPlayersIcon) {
    // Without a head list new players start without a head of their own.
    Fakes().Windows.Heads.clear();
    WriteHead("mine.png");
    TPlayer local;
    local.PlayerId = 1;
    SetHeadImage(local, "mine.png");
    SetLocalPlayer(&local);
    local.UpdatePlayerIcon();
    ASSERT_TRUE(local.IconDrawn);
    DontLoadListHeads = true;
    TServerPlayer& other = Add(2, "missing.png");
    other.UpdatePlayerIcon();
    EXPECT_TRUE(other.IconDrawn);
    EXPECT_EQ(Icon16(2, 0, 0), Icon16(1, 0, 0));
    // Without the setting, a head nobody has leaves no icon.
    DontLoadListHeads = false;
    TServerPlayer& third = Add(4, "absent.png");
    third.UpdatePlayerIcon();
    EXPECT_FALSE(third.IconDrawn);
    EXPECT_EQ(Icon16(4, 0, 0), IconKeyColor);
    SetLocalPlayer(nullptr);
}

// A player is made with the first head of the list and its icon at once; a new head redraws it.
TEST_F(PlayerIconsFolderTest, IconIsDrawnWhenThePlayerIsMadeAndWhenItsHeadChanges) {
    WriteHead("head3.png");  // the first head of the fakes' list
    WriteImage("head9.png", 32, 96, [](int x, int) { return x >= 16; });
    OtherPlayers.push_back(std::make_unique<TServerPlayer>(5));
    TServerPlayer& p = *OtherPlayers.back();
    EXPECT_TRUE(p.IconDrawn);
    EXPECT_NE(Icon16(5, 0, 0), IconKeyColor);
    EXPECT_EQ(Icon16(5, 15, 0), IconKeyColor);
    SetHeadImage(p, "head9.png");
    EXPECT_EQ(Icon16(5, 0, 0), IconKeyColor);
    EXPECT_NE(Icon16(5, 15, 0), IconKeyColor);
}

}  // namespace
