// The script debugger window over the real script engine: a shown main window in play mode, a level
// with scripted NPCs, and frames run one by one.
#include "ClientFixture.h"
#include "UAdventureLevel.h"
#include "UClientInterfaces.h"
#include "UClientWindows.h"
#include "UGameScripts.h"
#include "UNPC.h"
#include "UPlayer.h"
#include "UPlayerFlags.h"
#include "UText.h"

#include <QComboBox>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {
class DebuggerTest : public ClientTest {
protected:
    TGameScripts Scripts;
    TClientGameWindows Windows;
    std::shared_ptr<TAdventureLevel> Level = std::make_shared<TAdventureLevel>("debug.orlum");
    std::unique_ptr<TPlayer> Player;
    TDebuggerFrame* Frame = nullptr;

    void SetUp() override {
        ClientTest::SetUp();
        InstallInterface<TNPCScripts>(&Scripts);
        InstallInterface<TGameWindows>(&Windows);
        new TAdventure();
        CreateClientWindows();
        Frame = TDebuggerFrameInstance;
        Player = std::make_unique<TPlayer>();
        Player->Level = Level.get();
        Player->NeighbourLevels[4] = Level.get();
        Player->X = 30;
        Player->Y = 30;
        SetLocalPlayer(Player.get());
        Adventure->show();
    }
    void TearDown() override {
        DebuggerPaused = false;
        DebuggerNPC = nullptr;
        DebuggerStepMode = -1;
        DebuggerStopNextScript = false;
        FreeClientWindows();
        SetLocalPlayer(nullptr);
        Level->NPCs.clear();
        Player.reset();
        delete Adventure;
        Fakes().InstallAll();
        ClientTest::TearDown();
    }
    TEditorNPC& AddNPC(const std::string& script, const std::string& image) {
        auto npc = std::make_unique<TEditorNPC>();
        npc->Script = TextToStored(script);
        npc->SetImage(image);
        npc->X = 10;
        npc->Y = 10;
        TEditorNPC& made = *npc;
        Level->NPCs.push_back(std::move(npc));
        return made;
    }
    void Frames(int n = 1) {
        for (int i = 0; i < n; ++i) Adventure->DXTimer1Timer();
    }
    QStringList Chooser() const {
        QStringList names;
        for (int i = 0; i < Frame->ComboBox1->count(); ++i) names << Frame->ComboBox1->itemText(i);
        return names;
    }
    // The background colour of a script row as the window painted it.
    QColor RowColor(int row) {
        QListView* view = Frame->ListView4;
        const QRect r = view->visualRect(view->model()->index(row, 0));
        const QImage image = view->viewport()->grab().toImage();
        return image.pixelColor(r.right() - 2, r.center().y());
    }
    void ClickRow(int row, int x) {
        QListView* view = Frame->ListView4;
        const QRect r = view->visualRect(view->model()->index(row, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(x, r.center().y()));
    }
    // A this.variable's value (the compiler makes them all, at 0).
    static double This(TEditorNPC& npc, const char* name) {
        TAdventureVariable* v = npc.ThisVariable(name, false);
        return v ? v->Value : -1;
    }
};
}  // namespace

TEST_F(DebuggerTest, ChooserFollowsTheLevelAndKeepsAnOpenSelection) {
    TEditorNPC& a = AddNPC("this.n = 1;", "alpha.png");
    AddNPC("this.n = 2;", "beta.png");
    Frame->show();
    Frames();
    // The level's NPCs come first, then those of the player's weapons (the Bow and the Bomb).
    const int weapons = static_cast<int>(Player->Weapons.size());
    ASSERT_EQ(Chooser().size(), 2 + weapons);
    EXPECT_EQ(Frame->DebuggedNPC(), &a);
    EXPECT_EQ(Frame->ComboBox1->currentIndex(), 0);
    // The attribute and variable lists are filled from the chosen NPC and the level.
    EXPECT_EQ(Frame->ListView5->topLevelItem(0)->text(0), "filename");
    EXPECT_EQ(Frame->ListView5->topLevelItem(0)->text(1), "alpha.png");
    EXPECT_EQ(Frame->ListView1->topLevelItem(1)->text(1), "2");  // npcscount

    // The second one chosen, then it leaves: the next frame chooses the first.
    Frame->SelectNPC(ToGameText(Chooser()[1]));
    Frames();
    EXPECT_EQ(Frame->ComboBox1->currentIndex(), 1);
    EXPECT_EQ(Frame->ListView5->topLevelItem(0)->text(1), "beta.png");
    Level->NPCs.pop_back();
    EXPECT_EQ(Frame->DebuggedNPC(), nullptr);  // never read once it has gone
    Frames();
    EXPECT_EQ(Chooser().size(), 1 + weapons);
    EXPECT_EQ(Frame->DebuggedNPC(), &a);
    EXPECT_EQ(Frame->ComboBox1->currentIndex(), 0);

    // While the chooser is dropped down its selection stays, even when another NPC is chosen meanwhile.
    AddNPC("", "gamma.png");
    Frames();
    Frame->ComboBox1->showPopup();
    Frame->SelectNPC(ToGameText(Chooser()[1]));
    Frames();
    EXPECT_EQ(Frame->ComboBox1->currentIndex(), 0);
    Frame->ComboBox1->hidePopup();
    Frames();
    EXPECT_EQ(Frame->ComboBox1->currentIndex(), 1);

    // In the level editor nothing is listed and the script view is empty.
    Adventure->Mode = 1;
    Frame->UpdateViews();
    EXPECT_TRUE(Chooser().isEmpty());
    EXPECT_EQ(Frame->ListView4->model()->rowCount(), 0);
    EXPECT_EQ(Frame->ListView5->topLevelItemCount(), 0);
    Adventure->Mode = 0;
}

TEST_F(DebuggerTest, SteppingAcrossFrames) {
    TEditorNPC& npc = AddNPC(
        "if (playerenters) {\n"
        "  this.a = 1;\n"
        "  if (this.a == 2) {\n"
        "    this.b = 1;\n"
        "  }\n"
        "  this.c = 1;\n"
        "}\n",
        "");
    // Stop next script: the next run stops at its first command, the window shows it in blue.
    Frame->Buttons[4]->click();
    npc.AddEvent("playerenters");
    Frames();
    ASSERT_TRUE(DebuggerPaused);
    ASSERT_TRUE(Frame->isVisible());
    ASSERT_TRUE(npc.Commands);
    const int count = static_cast<int>(npc.Commands->size());
    EXPECT_EQ(Frame->ListView4->model()->rowCount(), count);
    EXPECT_EQ(DebuggerIndex, 0);
    EXPECT_EQ(RowColor(0), QColor(0, 0, 255));
    EXPECT_EQ(RowColor(1), QColor(Qt::white));
    // While paused nothing moves on without a button, frame after frame.
    Frames(3);
    EXPECT_EQ(DebuggerIndex, 0);

    // Next: one command per frame.
    Frame->Buttons[0]->click();
    Frames();
    EXPECT_EQ(DebuggerIndex, 1);
    EXPECT_EQ(This(npc, "a"), 0);
    Frame->Buttons[0]->click();
    Frames();
    EXPECT_EQ(This(npc, "a"), 1);
    const int inner = DebuggerIndex;  // the inner "if"
    ASSERT_EQ((*npc.Commands)[size_t(inner)]->Code, (*npc.Commands)[0]->Code);

    // Next, not recursive, over the inner "if": stops at its target.
    Frame->Buttons[1]->click();
    Frames();
    EXPECT_TRUE(DebuggerPaused);
    EXPECT_EQ(DebuggerIndex, (*npc.Commands)[size_t(inner)]->Target);
    EXPECT_EQ(This(npc, "b"), 0);

    // Run: to the end.
    Frame->Buttons[2]->click();
    Frames();
    EXPECT_FALSE(DebuggerPaused);
    EXPECT_EQ(This(npc, "c"), 1);

    // A breakpoint set by a click in the mark column; a click beside it toggles nothing.
    int last = 0;  // "this.c = 1"
    while (last < count && (*npc.Commands)[size_t(last)]->Text.find("this.c") == std::string::npos) ++last;
    ASSERT_LT(last, count);
    ClickRow(last, 40);
    EXPECT_FALSE((*npc.Commands)[size_t(last)]->Breakpoint);
    ClickRow(last, 5);
    EXPECT_TRUE((*npc.Commands)[size_t(last)]->Breakpoint);
    EXPECT_EQ(RowColor(last), QColor(255, 0, 0));
    npc.AddEvent("playerenters");
    Frames();
    EXPECT_TRUE(DebuggerPaused);
    EXPECT_EQ(DebuggerIndex, last);
    EXPECT_EQ(RowColor(last), QColor(0, 0, 255));
    Frame->Buttons[2]->click();
    Frames();
    EXPECT_FALSE(DebuggerPaused);
    ClickRow(last, 5);
    EXPECT_FALSE((*npc.Commands)[size_t(last)]->Breakpoint);

    // Stop next call marks the first row, and the next run stops there.
    Frame->Buttons[3]->click();
    EXPECT_TRUE((*npc.Commands)[0]->StopOnce);
    EXPECT_EQ(RowColor(0), QColor(255, 0, 0));
    npc.AddEvent("playerenters");
    Frames();
    EXPECT_TRUE(DebuggerPaused);
    EXPECT_EQ(DebuggerIndex, 0);
    Frame->Buttons[2]->click();
    Frames();
    EXPECT_FALSE(DebuggerPaused);
}

TEST_F(DebuggerTest, FlagsListShowsTheFlagsScriptsSet) {
    TEditorNPC& npc = AddNPC("if (playerenters) {\n  set debugged;\n}\n", "");
    Frame->show();
    npc.AddEvent("playerenters");
    Frames(2);
    QStringList rows;
    for (int i = 0; i < Frame->ListView3->topLevelItemCount(); ++i) rows << Frame->ListView3->topLevelItem(i)->text(0);
    PlayerFlags.Clear();
    EXPECT_TRUE(rows.contains("debugged")) << rows.join(",").toStdString();
}

TEST_F(DebuggerTest, TheBreakpointMarkStandsOutOnItsRedRow) {
    TEditorNPC& npc = AddNPC("if (playerenters) {\n  this.a = 1;\n}\n", "");
    Frame->Buttons[4]->click();
    npc.AddEvent("playerenters");
    Frames();
    ASSERT_TRUE(npc.Commands);
    ClickRow(1, 3);
    ASSERT_TRUE((*npc.Commands)[1]->Breakpoint);
    QListView* view = Frame->ListView4;
    const QRect r = view->visualRect(view->model()->index(1, 0));
    const QImage image = view->viewport()->grab().toImage();
    const QColor row = image.pixelColor(r.right() - 2, r.center().y());
    EXPECT_GT(row.red(), 150);
    EXPECT_LT(row.green(), 80);
    // The mark's light ring stands out on the red row.
    const QColor ring = image.pixelColor(r.left() + 3, r.center().y());
    EXPECT_GT(ring.lightness(), 200) << ring.name().toStdString();
    EXPECT_GT(qAbs(ring.lightness() - row.lightness()), 80);
}
