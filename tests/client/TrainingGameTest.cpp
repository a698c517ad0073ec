// A started training game: the main window's switch into the level editor, and the windows the play keys open.
#include "ClientFixture.h"
#include "UClientInterfaces.h"
#include "UClientWindows.h"
#include "UConnectFrame.h"
#include "UDebuggerFrame.h"
#include "UDisplay.h"
#include "UEditorControls.h"
#include "UPaintButton.h"
#include "UImageAnimation.h"
#include "UMessageEditor.h"
#include "UNPC.h"
#include "UGameView.h"
#include "UPlayKeys.h"
#include "UPlayer.h"
#include "UPlayerList.h"
#include "UPlayerRender.h"
#include "USurfaceOwner.h"

#include <QComboBox>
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
    EXPECT_EQ(Adventure->Editor->Editor.CurrentTilesetName, "pics1.png");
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
