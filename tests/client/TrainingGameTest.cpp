// A started training game: the main window's switch into the level editor, and the windows the play keys open.
#include "ClientFixture.h"
#include "UClientInterfaces.h"
#include "UClientWindows.h"
#include "UConnectFrame.h"
#include "UDebuggerFrame.h"
#include "UDisplay.h"
#include "UEditorControls.h"
#include "UGameScripts.h"
#include "UPaintButton.h"
#include "UScriptedEditorNPCs.h"
#include "UImageAnimation.h"
#include "ULoadLevel.h"
#include "UMessageEditor.h"
#include "UNPC.h"
#include "UGameView.h"
#include "UPlayKeys.h"
#include "UPlayer.h"
#include "UPlayerList.h"
#include "UPlayerRender.h"
#include "USurfaceOwner.h"

#include <QComboBox>
#include <QLabel>
#include <QListView>
#include <QTest>
#include <QPushButton>

namespace {
class TrainingGameTest : public ClientTest {
protected:
    TClientGameWindows Windows;  // the program's own answers to the editor and the lower layers
    void SetUp() override {
        ClientTest::SetUp();
        InstallInterface<TGameWindows>(&Windows);
        PutGameFolder();
        Put("levels/tutorial_b-4.orlum", TrainingLevel());
        ASSERT_TRUE(StartGameClient({}));
        ConnectFrame->Button2->click();
        ASSERT_NE(LocalPlayer, nullptr);
        ASSERT_NE(RenderImages.Tileset, nullptr);
    }
    void TearDown() override {
        DebuggerPaused = false;
        DebuggerStopNextScript = false;
        ShutdownGameClient();
        InstallInterface<TGameWindows>(&Fakes().Windows);
        ClientTest::TearDown();
    }
    static TImageAnimation& Tileset() { return *RenderImages.Tileset->GetAnimation(); }
};
}  // namespace

TEST_F(TrainingGameTest, EnteringTheEditorEndsTheDebuggersPauseAndTakesBackTheTileset) {
    // A script gave the tileset a night palette, and the debugger holds a script.
    const auto dayColour = Tileset().Palette[1];
    Tileset().Palette[1] = {10, 20, 30};
    Tileset().ApplyPalette();
    CurrentTilesetName = "night.png";
    DebuggerPaused = true;
    DebuggerStopNextScript = true;

    Adventure->OpenEditor();
    ASSERT_EQ(Adventure->Mode, 1);
    EXPECT_FALSE(DebuggerPaused);
    EXPECT_FALSE(DebuggerStopNextScript);
    // The editor shows the level's own tileset, and the player's tileset is that one.
    EXPECT_EQ(Tileset().Palette[1].R, dayColour.R);
    EXPECT_EQ(Tileset().Palette[1].G, dayColour.G);
    EXPECT_EQ(Tileset().Palette[1].B, dayColour.B);
    EXPECT_EQ(CurrentTilesetName, "pics1.png");
}

TEST_F(TrainingGameTest, ThePlayWindowRefusesToBeMinimisedButTheEditorMinimises) {
    Adventure->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Adventure));
    Adventure->showMinimized();
    QTest::qWait(50);
    EXPECT_FALSE(Adventure->isMinimized());
    EXPECT_TRUE(Adventure->isVisible());

    Adventure->OpenEditor();
    ASSERT_EQ(Adventure->Mode, 1);
    Adventure->showMinimized();
    QTest::qWait(50);
    EXPECT_TRUE(Adventure->isMinimized());
    Adventure->showNormal();
}

// A level whose NPC gives the tileset a night palette shows it in the editor; the next tab puts the
// level's own palette back; Play hands the game the palette the editor shows.
TEST_F(TrainingGameTest, TheEditorShowsAScriptsPaletteAndTabsAndPlayHandItOver) {
    // The tileset's colour 1 is green; at night it is blue.
    Put("night.png", MakePalettePng(16, 16, {0x000000, 0x0000FF}, [](int, int) { return 1; }));
    Put("levels/dusk.orlum", "QLEVNW01\nNPC - 30 30\nif (playerenters) setbackpal night.png;\nNPCEND\n");
    // The levels' NPCs are scripted and run their scripts, as in the program.
    TGameScripts scripts;
    TScriptedEditorNPCs scripted;
    InstallInterface<TNPCScripts>(&scripts);
    InstallInterface<TEditorNPCAccess>(&scripted);
    struct TBack {
        ~TBack() {
            InstallInterface<TNPCScripts>(&Fakes().Scripts);
            InstallInterface<TEditorNPCAccess>(&Fakes().EditorNPCs);
        }
    } back;
    const TPixel day = PixelRGB(0, 255, 0) & 0xFFFFFFu, night = PixelRGB(0, 0, 255) & 0xFFFFFFu;
    TLevelEditor& editor = Adventure->Editor->Editor;
    // What the editor draws with (the tileset's pixel (1, 0) has colour 1), and the game's tileset.
    auto shown = [&] { return editor.TilesetSurface().Row(0)[1] & 0xFFFFFFu; };
    auto played = [&] {
        const auto c = Tileset().Palette[1];
        return PixelRGB(c.R, c.G, c.B) & 0xFFFFFFu;
    };
    // The current tile's picture beside the palette.
    auto tile = [&] { return Adventure->Editor->Image1->pixmap().toImage().pixel(1, 0) & 0xFFFFFFu; };
    Adventure->OpenEditor();
    editor.CurrentTile = 0;
    ASSERT_EQ(editor.OpenLevels.size(), 1u);
    ASSERT_TRUE(editor.OpenLevelFile((root / "levels/dusk.orlum").string(), 0, 0));
    EXPECT_EQ(CurrentTilesetName, "night.png");
    EXPECT_EQ(shown(), night);
    EXPECT_EQ(tile(), night);
    // A level opened without a script of that kind has the day back, also in the current tile.
    Put("levels/plain.orlum", TrainingLevel());
    ASSERT_TRUE(editor.OpenLevelFile((root / "levels/plain.orlum").string(), 0, 0));
    EXPECT_EQ(CurrentTilesetName, "pics1.png");
    EXPECT_EQ(shown(), day);
    EXPECT_EQ(tile(), day);

    const struct {
        int Tab;
        const char* Name;
        TPixel Colour;
    } tabs[] = {{0, "pics1.png", day}, {1, "night.png", night}, {0, "pics1.png", day}};
    for (const auto& t : tabs) {
        SCOPED_TRACE(t.Tab);
        editor.TabChanging();
        editor.TabChange(t.Tab);
        EXPECT_EQ(CurrentTilesetName, t.Name);
        EXPECT_EQ(shown(), t.Colour);
        EXPECT_EQ(tile(), t.Colour);
        EXPECT_EQ(played(), t.Colour);
    }
    // Play from the training level's tab: the game has the day palette under its own name.
    Adventure->Editor->PlayButtonClick();
    ASSERT_EQ(Adventure->Mode, 0);
    EXPECT_EQ(CurrentTilesetName, "pics1.png");
    EXPECT_EQ(played(), day);

    // And from the night level's tab: the night one.
    Adventure->OpenEditor();
    ASSERT_TRUE(editor.SwitchToOpenLevel("dusk.orlum"));
    EXPECT_EQ(shown(), night);
    Adventure->Editor->PlayButtonClick();
    TLoadLevelInstance->LoadButtonClick();
    ASSERT_EQ(Adventure->Mode, 0);
    ASSERT_EQ(LocalPlayer->LevelName, "dusk.orlum");
    EXPECT_EQ(CurrentTilesetName, "night.png");
    EXPECT_EQ(played(), night);
}

TEST_F(TrainingGameTest, ATabChangeHidesTheMessageWindowsAndTheDebuggerForgetsItsNPC) {
    auto npc = std::make_unique<TEditorNPC>();
    npc->Script = "this.n = 1;";
    TEditorNPC* const chosen = npc.get();
    LocalPlayer->Level->NPCs.push_back(std::move(npc));
    TDebuggerFrameInstance->show();
    Adventure->DXTimer1Timer();
    ASSERT_EQ(TDebuggerFrameInstance->DebuggedNPC(), chosen);
    TMessageEditor* message = GetMessageEditor();
    message->ShowSendMode();
    ASSERT_TRUE(message->isVisible());

    Adventure->Editor->Editor.TabChanging();
    EXPECT_FALSE(message->isVisible());
    EXPECT_FALSE(TDebuggerFrameInstance->isVisible());
    EXPECT_EQ(TDebuggerFrameInstance->DebuggedNPC(), nullptr);
    EXPECT_EQ(TDebuggerFrameInstance->ComboBox1->currentIndex(), -1);
    message->close();
}

TEST_F(TrainingGameTest, ThePlayerListOpensBesideTheStatusDisplayAndEscapeClosesIt) {
    Adventure->move(0, 0);
    QApplication::processEvents();
    TPlayerList& list = *TPlayerListInstance;
    for (QWidget* keys : {static_cast<QWidget*>(list.ListView1), static_cast<QWidget*>(&list)}) {
        ShowPlayerList();
        QApplication::processEvents();
        ASSERT_TRUE(list.isVisible());
        const QRect status(GameView()->mapToGlobal(QPoint(0, 0)), QSize(640, 72));
        EXPECT_FALSE(list.frameGeometry().intersects(status));
        QTest::keyClick(keys, Qt::Key_Escape);
        EXPECT_FALSE(list.isVisible());
    }
}
