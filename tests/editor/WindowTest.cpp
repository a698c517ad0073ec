// The editor's controls on a real main window (offscreen): buttons, keys, tabs, scroll bars, the palette
// box and the cursors, driven through Qt's own events.
#include "EditorTestSupport.h"

#include "UChestEdit.h"
#include "UDisplay.h"
#include "UEditBaddy.h"
#include "UEditCharacter.h"
#include "UEditPerson.h"
#include "UEditSigns.h"
#include "UEditorTexts.h"
#include "UEditorControls.h"
#include "UGameFiles.h"
#include "UGameView.h"
#include "ULinkList.h"
#include "UNPC.h"
#include "UPersonAction.h"
#include "UPlayer.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QGridLayout>
#include <QListWidget>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabBar>
#include <QTextBrowser>
#include <QTest>
#include <QTimer>

#include <fstream>
#include <functional>
#include <new>

using namespace editor_test;

namespace {

// Builds a real main window for each test, with the editor's controls around a host widget for the
// game view. Tests reach the editor through Ed() and its actions through Button(), and send events
// directly to the widgets, so results can be checked without a user.
class WindowTest : public ::testing::Test {
protected:
    std::unique_ptr<QMainWindow> Window;
    QWidget* Host = nullptr;
    TEditorControls* Controls = nullptr;
    // The fixture owns these pictures and hands the editor bare pointers to them, so they have to
    // outlive the window. They do, since TearDown resets the window before the members are
    // destroyed.
    std::unique_ptr<TImageAnimation> Tileset = MakeTileset(), Opps = MakeOpps();
    TScratchFolder Folder;

    void SetUp() override {
        // The object list is shared by the whole process; it is emptied before and after each test
        // so that no test sees another's objects.
        EditorObjects().clear();
        Window = std::make_unique<QMainWindow>();
        auto* central = new QWidget(Window.get());
        auto* grid = new QGridLayout(central);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setSpacing(0);
        grid->setRowStretch(1, 1);
        grid->setColumnStretch(0, 1);
        Host = new QWidget(central);
        grid->addWidget(Host, 1, 0);
        Window->setCentralWidget(central);
        // The host must be made known before InitDisplay, which sets up the display inside it, and
        // the controls are built on top of both.
        SetDisplayParent(Host);
        InitDisplay();
        Controls = new TEditorControls(Window.get(), grid, Host);
        Ed().SetTileset(Tileset.get());
        Ed().SetEditorPictures(Opps.get());
        Ed().MakeImages();
        // Tile 0 is what deleted tiles turn into, and the tests rely on that number.
        Ed().CurrentTile = 0;
        Controls->ShowControls(true);
        Window->resize(900, 700);
        Window->show();
        Window->activateWindow();
        // Without an active window the focus checks and the keys in the tests below would not
        // work, so SetUp fails here.
        ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));
    }
    void TearDown() override {
        // The window takes the host with it, so the display goes next and its parent is cleared
        // last, leaving no pointer to the deleted host. `Controls` and `Host` must not be used
        // after this.
        Window.reset();
        FreeDisplay();
        SetDisplayParent(nullptr);
        EditorObjects().clear();
    }

    TLevelEditor& Ed() { return Controls->Editor; }
    QAction* Button(TEditorButton b) { return Controls->Button(b); }
    std::vector<TEditorButton> EnabledActions() {
        std::vector<TEditorButton> on;
        // Stops before ObjectPage. The buttons from there on, WorldMap among them, are left out,
        // which is why the lists expected from this method lack the WorldMap that the rule's own
        // table contains.
        for (int i = 0; i < int(TEditorButton::ObjectPage); ++i)
            if (Controls->Buttons[size_t(i)]->isEnabled()) on.push_back(TEditorButton(i));
        return on;
    }
    // Delivers the event synchronously, so its effects can be checked on the next line. A press
    // reports its button as held, a release names the button but holds none, and a move has
    // neither: it is a hover and never a drag.
    static void Send(QWidget* w, QEvent::Type type, QPoint p, Qt::MouseButton b = Qt::LeftButton) {
        QMouseEvent e(type, QPointF(p), w->mapToGlobal(QPointF(p)), type == QEvent::MouseMove ? Qt::NoButton : b,
                      type == QEvent::MouseButtonRelease || type == QEvent::MouseMove ? Qt::NoButton : b,
                      Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
    void ClickPalette(QPoint p) {
        Send(Controls->PaintBox1, QEvent::MouseButtonPress, p);
        Send(Controls->PaintBox1, QEvent::MouseButtonRelease, p);
    }
    std::string Status() { return Controls->StatusBar1->currentMessage().toStdString(); }
    // Writes a level file that has its header line and nothing else, which is enough for the
    // editor to open it. The stream is a temporary and has closed before the path is returned.
    std::string WriteLevel(const std::string& name) {
        const std::string path = Folder / name;
        std::ofstream(path, std::ios::binary) << "QLEVNW01\n";
        return path;
    }
    // Lets Qt handle what is queued, such as layout after a resize and changes of focus, before a
    // test looks at sizes or sends keys.
    void Settle() { QApplication::processEvents(); }
};

using B = TEditorButton;

// Deletes the list's object at `index` and makes a new one in the very storage the old one had, as an
// allocator may after a delete: only the object's identity tells the two apart.
template <class Made, class T, class... A>
Made* RemakeInPlace(std::vector<std::unique_ptr<T>>& list, size_t index, A&&... args) {
    // The pointer is released without being destroyed, its empty slot erased, and the destructor
    // called by hand, so the memory stays allocated for the new object. The old object must really
    // be a Made, or the storage would not fit. The new one goes to the end of the list, so it
    // keeps its index only if the old one was the last.
    Made* storage = static_cast<Made*>(list[index].release());
    list.erase(list.begin() + std::ptrdiff_t(index));
    storage->~Made();
    Made* made = ::new (static_cast<void*>(storage)) Made(std::forward<A>(args)...);
    list.push_back(std::unique_ptr<T>(made));
    return made;
}

TEST_F(WindowTest, ButtonsFollowTheEditorsState) {
    // The pure rule, as a table of states.
    struct TRow {
        const char* Name;
        TEditorButtonState State;
        std::vector<B> On;
    };
    TEditorButtonState level;
    level.LevelOpen = true;
    // Each state starts from the plain open level and changes one thing, so a difference in the
    // expected buttons comes from that change.
    TEditorButtonState selection = level;
    selection.SelectionOrFloating = true;
    TEditorButtonState placing = level;
    placing.Placing = true;
    TEditorButtonState rich = level;
    rich.HasUndo = rich.HasLinks = rich.BoardCopyFilled = rich.HasObjects = true;
    TEditorButtonState noLevel;
    // Everything else is set but LevelOpen, and still just the four buttons that need no level
    // come on.
    noLevel.HasUndo = noLevel.HasLinks = noLevel.BoardCopyFilled = noLevel.SelectionOrFloating = true;
    const TRow rows[] = {
        {"no level", noLevel, {B::New, B::Open, B::Flags, B::WorldMap}},
        {"level", level, {B::New, B::Close, B::Open, B::Save, B::SaveAs, B::Signs, B::Flags, B::Play, B::WorldMap}},
        {"selection", selection, {B::New, B::Close, B::Open, B::Save, B::SaveAs, B::Cut, B::Copy, B::Delete,
                                  B::WarpField, B::Signs, B::Flags, B::Play, B::AddObject, B::WorldMap}},
        {"placing", placing, {B::New, B::Close, B::Open, B::Save, B::SaveAs, B::Cut, B::Copy, B::Delete, B::Signs,
                              B::Flags, B::Play, B::WorldMap}},
        {"undo, links, copy, objects", rich, {B::New, B::Close, B::Open, B::Save, B::SaveAs, B::Undo, B::Paste,
                                              B::Links, B::Signs, B::Flags, B::Play, B::DeleteObject,
                                              B::SaveObjects, B::ObjectPage, B::WorldMap}},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        const TEditorButtons on = EnabledButtons(row.State);
        std::vector<B> got;
        // Goes through the complete range of buttons, unlike EnabledActions, so WorldMap and
        // ObjectPage are compared too.
        for (int i = 0; i < EditorButtonCount; ++i)
            if (on[size_t(i)]) got.push_back(B(i));
        EXPECT_EQ(got, row.On);
    }

    // The window's actions follow the editor.
    EXPECT_EQ(EnabledActions(), (std::vector<B>{B::New, B::Open, B::Flags}));
    // This is the radio button of the object page, which stays off while no objects are loaded.
    EXPECT_FALSE(Controls->RadioButton1->isEnabled());
    Button(B::New)->trigger();
    EXPECT_EQ(EnabledActions(), (std::vector<B>{B::New, B::Close, B::Open, B::Save, B::SaveAs, B::Signs, B::Flags,
                                                 B::Play}));
    // A drag over empty ground from tile (1, 1) selects tiles, and the selection turns on Cut and
    // AddObject.
    Ed().MouseDown(16, 16, TMouseButton::Left, false);
    Ed().MouseMove(64, 64);
    Ed().MouseUp(64, 64);
    EXPECT_TRUE(Button(B::Cut)->isEnabled());
    EXPECT_TRUE(Button(B::AddObject)->isEnabled());
    // Deleting leaves a step to undo and ends the selection, so Undo comes on and Cut goes off.
    Button(B::Delete)->trigger();
    EXPECT_TRUE(Button(B::Undo)->isEnabled());
    EXPECT_FALSE(Button(B::Cut)->isEnabled());
}

TEST_F(WindowTest, KeysActOnlyWhileTheirButtonIsEnabled) {
    // With no level open yet, a new level proves that the key reached the button's action.
    QTest::keyClick(Window.get(), Qt::Key_N, Qt::ControlModifier);
    ASSERT_EQ(Ed().OpenLevels.size(), 1u);
    // Nothing to undo: Ctrl+Z is ignored along with its button.
    QTest::keyClick(Window.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(Ed().Level->UndoSteps.empty());
    // A selection and Delete: the tiles become the current tile, and Ctrl+Z brings them back.
    Ed().Level->Board.SetTile(1 + 1 * BoardSize, 7);
    Ed().MouseDown(16, 16, TMouseButton::Left, false);
    Ed().MouseMove(48, 48);
    Ed().MouseUp(48, 48);
    QTest::keyClick(Window.get(), Qt::Key_Delete);
    EXPECT_EQ(Ed().Level->Board.GetTile(1 + 1 * BoardSize), 0);
    QTest::keyClick(Window.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Ed().Level->Board.GetTile(1 + 1 * BoardSize), 7);

    // P plays: an unnamed level is refused with a box. In the objects box the letter is the box's own.
    Fakes().Shell.Boxes.clear();
    Controls->ComboBox1->setFocus();
    Settle();
    ASSERT_TRUE(Controls->ComboBox1->hasFocus());
    // The key goes to the widget that has the focus, as a real key press would. Sent to the
    // window, it would bypass the box, and the case would test nothing.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_P);
    EXPECT_TRUE(Fakes().Shell.Boxes.empty());
    Host->setFocus();
    Settle();
    // The same key without the box's focus reaches the play action, which shows one box because
    // the level has no file name yet.
    QTest::keyClick(Window.get(), Qt::Key_P);
    ASSERT_EQ(Fakes().Shell.Boxes.size(), 1u);
    EXPECT_EQ(Fakes().Shell.Boxes[0].Text, "Please save the level under a new name before playing!");
}

TEST_F(WindowTest, TabCaptionsAndTheTabRowHiddenAfterTheLastClose) {
    EXPECT_FALSE(Controls->TabControl1->isVisible());
    Button(B::New)->trigger();
    ASSERT_TRUE(Ed().OpenLevelFile(WriteLevel("first.nw"), 0, 0));
    ASSERT_TRUE(Ed().OpenLevelFile(WriteLevel("second.nw"), 0, 0));
    QTabBar* tabs = Controls->TabControl1;
    // The unnamed level keeps its tab when files are opened, and each file gets a new one at the
    // end that becomes the current tab.
    ASSERT_EQ(tabs->count(), 3);
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("(new)"));
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("first.nw"));
    EXPECT_EQ(tabs->tabText(2), QStringLiteral("second.nw"));
    EXPECT_EQ(tabs->currentIndex(), 2);
    EXPECT_FALSE(tabs->isMovable());
    EXPECT_TRUE(tabs->isVisible());
    // Choosing a tab makes its level current.
    tabs->setCurrentIndex(1);
    EXPECT_EQ(Ed().Level, Ed().OpenLevels[1].get());
    // Each Close removes the current level, so three of them empty the editor, and the tab row and
    // scroll bars have to vanish with the last.
    for (int i = 0; i < 3; ++i) Button(B::Close)->trigger();
    EXPECT_EQ(tabs->count(), 0);
    EXPECT_FALSE(tabs->isVisible());
    EXPECT_FALSE(Controls->HorzScrollBar->isVisible());
    EXPECT_FALSE(Controls->VertScrollBar->isVisible());
    EXPECT_EQ(EnabledActions(), (std::vector<B>{B::New, B::Open, B::Flags}));
}

TEST_F(WindowTest, ScrollRangesFollowTheVisiblePart) {
    Button(B::New)->trigger();
    // The sizes shrink first and then grow. The last step therefore starts from a position at the
    // far end of a small view, which lies beyond the new, smaller range.
    for (const QSize size : {QSize(900, 700), QSize(500, 400), QSize(1400, 1200)}) {
        SCOPED_TRACE(size.width());
        Window->resize(size);
        Settle();
        // The visible part is never larger than the level. With a level image of 1024 pixels, a
        // host 800 wide gives a maximum of 224, and a host wider than the level gives 0.
        const int w = std::min(Host->width(), LevelImageSize), h = std::min(Host->height(), LevelImageSize);
        EXPECT_EQ(Controls->HorzScrollBar->maximum(), LevelImageSize - w);
        EXPECT_EQ(Controls->HorzScrollBar->pageStep(), std::max(1, w));
        EXPECT_EQ(Controls->VertScrollBar->maximum(), LevelImageSize - h);
        EXPECT_EQ(Controls->HorzScrollBar->singleStep(), 16);
        // Scrolled to the far end, the position stays inside the level after the next resize.
        Controls->HorzScrollBar->setValue(LevelImageSize);
        Controls->VertScrollBar->setValue(LevelImageSize);
        EXPECT_EQ(Ed().Level->ScrollX, LevelImageSize - w);
        EXPECT_EQ(Ed().Level->ScrollY, LevelImageSize - h);
    }
}

TEST_F(WindowTest, PaletteClicksHoverTextsAndScaledObjects) {
    Button(B::New)->trigger();
    Controls->RadioButton3->click();
    EXPECT_EQ(Ed().PalettePage, TPalettePage::Things);
    EXPECT_FALSE(Controls->HorzScrollBar2->isVisible());
    // The hover says "chest" from y 135 right of x 88; a click there chooses nothing.
    const struct {
        QPoint P;
        const char* Status;
    } hovers[] = {{{90, 140}, "Select chest"}, {{90, 180}, "Select chest"}, {{20, 200}, "Select npc"},
                  {{60, 80}, "Select Frog"}};
    for (const auto& h : hovers) {
        Send(Controls->PaintBox1, QEvent::MouseMove, h.P);
        EXPECT_EQ(Status(), h.Status);
    }
    // The hover text has just named the chest at this very point, yet the click must not start
    // placing one. Forty pixels lower it does.
    ClickPalette({90, 140});
    EXPECT_FALSE(Ed().Placing);
    ClickPalette({90, 180});
    EXPECT_TRUE(Ed().Placing);
    EXPECT_EQ(Ed().Level->PickedKind, PickedChest);
    EXPECT_EQ(Status(), "chest selected");

    // Objects 12 and 23 tiles wide are shown at 7/8 and 3/8 of their size.
    EditorObjects() = {{"Wide", 12, 1, std::vector<int>(12, 40)}, {"Wider", 23, 1, std::vector<int>(23, 41)}};
    Ed().ObjectsLoaded();
    ASSERT_TRUE(Controls->RadioButton1->isEnabled());
    ASSERT_EQ(Controls->ComboBox1->count(), 2);
    for (const auto& [index, shownWidth, tile] : {std::tuple{0, 12 * 14, 40}, std::tuple{1, 23 * 6, 41}}) {
        SCOPED_TRACE(index);
        Controls->ComboBox1->setCurrentIndex(index);
        // Setting the index from code does not emit `activated`, which Qt reserves for a user's
        // choice, so the test emits it itself.
        emit Controls->ComboBox1->activated(index);
        EXPECT_TRUE(Controls->RadioButton1->isChecked());
        const QImage shown = Controls->PaintBox1->grab().toImage();
        const TPixel colour = TileColour(tile);
        // Row 2 lies inside both objects, since even at 3/8 a tile is 6 pixels high. The colour is
        // rebuilt from its channels in Qt's order, and the mask removes the alpha byte.
        EXPECT_EQ(shown.pixel(shownWidth - 1, 2) & 0xFFFFFF,
                  QColor(PixelRed(colour), PixelGreen(colour), PixelBlue(colour)).rgb() & 0xFFFFFF);
        // The next pixel to the right has to differ, which pins the shown width from both sides.
        EXPECT_NE(shown.pixel(shownWidth, 2) & 0xFFFFFF, shown.pixel(shownWidth - 1, 2) & 0xFFFFFF);
    }
    Send(Controls->PaintBox1, QEvent::MouseMove, {1, 1});
    EXPECT_EQ(Status(), "Select object Wider");
}

TEST_F(WindowTest, TheMoveCursorShowsWhilePlacing) {
    Button(B::New)->trigger();
    Controls->RadioButton3->click();
    EXPECT_EQ(Controls->PaintBox1->cursor().shape(), Qt::ArrowCursor);
    ClickPalette({20, 200});  // an image NPC follows the mouse
    EXPECT_EQ(Controls->PaintBox1->cursor().shape(), Qt::SizeAllCursor);
    TGameView* view = GameView();
    ASSERT_NE(view, nullptr);
    Send(view, QEvent::MouseMove, {100, 100});
    EXPECT_EQ(view->cursor().shape(), Qt::SizeAllCursor);
    // The click in the level puts the NPC down and ends the placing.
    Send(view, QEvent::MouseButtonPress, {100, 100});
    Send(view, QEvent::MouseButtonRelease, {100, 100});
    EXPECT_FALSE(Ed().Placing);
    ASSERT_EQ(Ed().Level->NPCs.size(), 1u);
    // Both widgets get a new move before their cursors are read again, and both must be back at
    // the arrow.
    Send(view, QEvent::MouseMove, {400, 400});
    EXPECT_EQ(view->cursor().shape(), Qt::ArrowCursor);
    Send(Controls->PaintBox1, QEvent::MouseMove, {20, 200});
    EXPECT_EQ(Controls->PaintBox1->cursor().shape(), Qt::ArrowCursor);
}

}  // namespace

TEST_F(WindowTest, SignDialogEditsReachTheLevelAndTheCloseQuestion) {
    Ed().New();
    TEditorLevel& level = *Ed().Level;
    for (int i = 0; i < 3; ++i) {
        level.Signs.push_back(std::make_unique<TEditorSign>());
        level.Signs.back()->Setup(10 * i, 5, "old " + std::to_string(i));
    }
    // The signs were put in behind the editor's back; clearing the flag here makes sure that the
    // check further down sees the dialog's own change.
    level.Modified = false;
    TEditSigns& signs = *Controls->EditSigns;
    signs.ShowSigns();
    ASSERT_EQ(signs.ListView1->count(), 3);
    signs.ListView1->setCurrentRow(0);
    // With everything selected, the first key typed replaces the old text.
    signs.TextBox->selectAll();
    QTest::keyClicks(signs.TextBox, "first");
    QTest::keyClick(signs.TextBox, Qt::Key_Return);
    QTest::keyClicks(signs.TextBox, "line");
    // Switching rows keeps what was typed for the previous sign, with a line feed between its lines.
    signs.ListView1->setCurrentRow(1);
    EXPECT_EQ(level.Signs[0]->Text, "first\nline");
    EXPECT_TRUE(level.Modified);
    // The second of three deleted: the third is now "Sign1".
    TEditorSign* third = level.Signs[2].get();
    signs.DeleteButton->click();
    ASSERT_EQ(level.Signs.size(), 2u);
    EXPECT_EQ(level.Signs[1].get(), third);
    EXPECT_EQ(signs.ListView1->item(1)->text().toStdString(), "Sign1 at (20, 5)");

    // Closing the tab asks before the edits are lost; "Cancel" keeps the level open.
    Fakes().Shell.Boxes.clear();
    // The fake shell gives this answer to the next question in place of a user.
    Fakes().Shell.Answers = {TMsgResult::Cancel};
    Ed().CloseTab();
    ASSERT_EQ(Fakes().Shell.Boxes.size(), 1u);
    // Cancel must leave the same level object open, so the addresses are compared and not the
    // contents.
    EXPECT_EQ(Ed().Level, &level);
}

TEST_F(WindowTest, LinkLoadPlacesTheViewAtTheDestinationWithoutAGame) {
    // Started with a level file: no game runs, and no script has run yet.
    ASSERT_EQ(LocalPlayer, nullptr);
    // Cleared here and checked again after each load: following a link must work without a script
    // player and must not leave one set.
    ScriptPlayer = nullptr;
    // Where the view shows a tile (x or y) in its middle, as far as the level lets it.
    auto middle = [](double tile, int length) { return std::clamp(int(tile * 16) - length / 2, 0, 1024 - length); };
    // The destinations are expressions that the link evaluates. The negative ones are written as
    // "0-...", and the product of the last case is 10 to the 24th, more than a 64-bit integer
    // holds, so the result has to be limited before it becomes a scroll position.
    struct {
        const char *NewX, *NewY;
        double TileX, TileY;  // the tiles in the middle of the view; "playerx" is the view's own middle
    } cases[] = {
        {"playerx+10", "20", 10, 20},
        // Destinations far outside any level show its edge.
        {"0-1000000000000", "1000000000000", 0, 64},
        {"1000000000000*1000000000000", "0-1000000000000*1000000000000", 64, 0},
    };
    // The link holds a bare file name; the index leads from it to the file in the scratch folder.
    // The entry is removed at the end, because the index outlives the test.
    AddToFileIndex("linkload_target.nw", WriteLevel("linkload_target.nw"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.NewX);
        // Each case starts from a new level, since the one before has left the target open and
        // scrolled.
        Ed().New();
        // The middle of an unscrolled view in tiles: pixels are halved as whole numbers first and
        // then divided by 16 with their fraction. It is taken before the load, as "playerx" refers
        // to the level that holds the link.
        const double centre = (Ed().ViewWidth / 2) / 16.0;
        auto link = std::make_unique<TEditorLink>();
        link->LevelName = "linkload_target.nw";
        link->Width = link->Height = 2;
        link->NewX = c.NewX;
        link->NewY = c.NewY;
        Ed().Level->Links.push_back(std::move(link));
        TLinkList& list = *Controls->LinkList;
        list.ShowList();
        list.LoadButtonClick();
        EXPECT_EQ(BareFileName(Ed().Level->FileName), "linkload_target.nw");
        // "playerx+10": the target opens ten tiles to the right of the middle of the new level's view.
        const double tileX = c.NewX == std::string("playerx+10") ? centre + c.TileX : c.TileX;
        EXPECT_EQ(Ed().ScrollX(), middle(tileX, Ed().ViewWidth));
        EXPECT_EQ(Ed().ScrollY(), middle(c.TileY, Ed().ViewHeight));
        EXPECT_EQ(ScriptPlayer, nullptr);
    }
    RemoveFromFileIndex("linkload_target.nw");
}

// Each dialog keeps working on an object that the level may delete in the meantime. The new object
// gets the address of the old one, so a dialog that recognises its object by address alone would
// write the typed values into the wrong one.
TEST_F(WindowTest, ADialogWhoseObjectIsGoneWritesIntoNoOtherObject) {
    Ed().New();
    TEditorLevel& level = *Ed().Level;
    auto oneNPC = [&level] {
        level.NPCs.clear();
        level.NPCs.push_back(std::make_unique<TPlainNPC>(TNPCRecord{3, 3, "", "old script"}));
    };
    // The remade NPC has a position, image and script that differ from the first one's, and it
    // must still be visible: the NPC dialog hides an NPC whose image does not load.
    auto npcUntouched = [&level] {
        const auto* npc = static_cast<const TPlainNPC*>(level.NPCs[0].get());
        return npc->Data == TNPCRecord{5, 5, "", ""} && npc->Visible;
    };
    // The list holds a single NPC, so index 0 is the same place before and after.
    auto remakeNPC = [&level] { RemakeInPlace<TPlainNPC>(level.NPCs, 0, TNPCRecord{5, 5, "", ""}); };
    struct TCase {
        const char* Name;
        std::function<QWidget*()> OpenAndType;  // opens the dialog on the level's only object and types into it
        std::function<void*()> Object;          // that object's address
        std::function<void()> Remake;           // deletes it and makes a new one at the same address
        std::function<bool()> Untouched;        // the new object is as it was made
    };
    // One entry for each dialog. They share the level created above, so each opening step first
    // empties its own list and puts one object in.
    const TCase cases[] = {
        {"baddy",
         [&] {
             level.Baddies.clear();
             level.Baddies.push_back(std::make_unique<TEditorBaddy>());
             level.Baddies[0]->Setup(4, 4, 1, "attack", "ouch", "ha");
             Controls->EditBaddy->LoadBaddy(0);
             Controls->EditBaddy->Verse1Edit->setText(QStringLiteral("typed"));
             return Controls->EditBaddy;
         },
         [&] { return static_cast<void*>(level.Baddies[0].get()); },
         [&] { RemakeInPlace<TEditorBaddy>(level.Baddies, 0); },
         [&] { return *level.Baddies[0] == TEditorBaddy(); }},
        {"chest",
         [&] {
             level.Chests.clear();
             level.Chests.push_back(std::make_unique<TEditorChest>());
             level.Chests[0]->Item = 3;
             Controls->ChestEdit->LoadChest(0);
             Controls->ChestEdit->SignField->setText(QStringLiteral("7"));
             return Controls->ChestEdit;
         },
         [&] { return static_cast<void*>(level.Chests[0].get()); },
         [&] { RemakeInPlace<TEditorChest>(level.Chests, 0); },
         [&] { return *level.Chests[0] == TEditorChest(); }},
        {"sign",
         [&] {
             level.Signs.clear();
             level.Signs.push_back(std::make_unique<TEditorSign>());
             level.Signs[0]->Setup(1, 2, "old");
             Controls->EditSigns->ShowSigns();
             Controls->EditSigns->TextBox->setPlainText(QStringLiteral("typed"));
             return Controls->EditSigns;
         },
         [&] { return static_cast<void*>(level.Signs[0].get()); },
         [&] { RemakeInPlace<TEditorSign>(level.Signs, 0); },
         [&] { return *level.Signs[0] == TEditorSign(); }},
        {"NPC image",
         [&] {
             oneNPC();
             Controls->EditPerson->LoadNPC(0);
             Controls->EditPerson->ImageEdit->setText(QStringLiteral("typed.png"));
             return Controls->EditPerson;
         },
         [&] { return static_cast<void*>(level.NPCs[0].get()); }, remakeNPC, npcUntouched},
        {"NPC script",
         [&] {
             oneNPC();
             Controls->PersonAction->LoadNPC(0);
             // Loading an NPC is followed by showing the window explicitly, because the loop below
             // requires a visible dialog.
             ShowToolWindow(Controls->PersonAction);
             Controls->PersonAction->ScriptBox->setPlainText(QStringLiteral("typed"));
             return Controls->PersonAction;
         },
         [&] { return static_cast<void*>(level.NPCs[0].get()); }, remakeNPC, npcUntouched},
        {"character",
         [&] {
             oneNPC();
             Controls->EditCharacter->LoadNPC(0);
             return Controls->EditCharacter;
         },
         [&] { return static_cast<void*>(level.NPCs[0].get()); }, remakeNPC, npcUntouched},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        QWidget* dialog = c.OpenAndType();
        ASSERT_TRUE(dialog->isVisible());
        void* const before = c.Object();
        c.Remake();
        // If the address were different, a dialog comparing addresses would pass as well, and the
        // case would show nothing. `before` is only compared and never followed.
        ASSERT_EQ(c.Object(), before);
        // Hiding is the moment at which a dialog writes back what was typed.
        dialog->hide();
        EXPECT_TRUE(c.Untouched());
    }
}

TEST_F(WindowTest, TheNPCDialogHidesAnNPCWhoseImageDoesNotLoad) {
    Ed().New();
    const std::string face = Folder / "face.png";
    {
        fixtures::TPng png;
        png.Width = png.Height = 4;
        // Sixteen pixels for the 4 x 4 picture, each using the second palette entry.
        png.Pixels = std::vector<uint8_t>(16, 1);
        png.Colors = {{0, 0, 0}, {10, 200, 30}};
        png.PaletteCount = 2;
        std::ofstream(face, std::ios::binary) << fixtures::MakePng(png);
    }
    const struct {
        // The name typed into the dialog and whether the NPC should be visible afterwards. A
        // missing file and an empty name both hide it; the full path of a real picture shows it.
        std::string Image;
        bool Visible;
    } cases[] = {{"nowhere.png", false}, {face, true}, {"", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Image);
        Ed().Level->NPCs.clear();
        // Each round starts from "old.png", so finding the typed name in the record proves that
        // hiding the dialog wrote it, in the case of the empty name too.
        Ed().Level->NPCs.push_back(std::make_unique<TPlainNPC>(TNPCRecord{3, 3, "old.png", ""}));
        Controls->EditPerson->LoadNPC(0);
        Controls->EditPerson->ImageEdit->setText(QString::fromStdString(c.Image));
        Controls->EditPerson->hide();
        const TLevelNPC& npc = *Ed().Level->NPCs[0];
        EXPECT_EQ(npc.Record().Image, c.Image);
        EXPECT_EQ(npc.IsVisible(), c.Visible);
    }
}

TEST_F(WindowTest, LanguageTextsReachTheSyntaxTestAndTheWorldMapQuestion) {
    auto& texts = Fakes().Shell.Texts;
    texts["NPCScript-Debug16"] = "Befehl unbekannt";
    texts["MainWindow-GenerateMap1"] = "Karte erzeugen";
    texts["MainWindow-GenerateMap2"] = "Das dauert. Weiter?";
    // The script window takes over its texts when it is translated, so this has to come after the
    // texts are set.
    Controls->PersonAction->Translate();
    // Restores the texts in its destructor, so the next test gets English even when an ASSERT
    // leaves this one early. The texts are cleared first, because Translate reads them again.
    struct TBackToEnglish {
        TEditorControls* C;
        ~TBackToEnglish() {
            Fakes().Shell.Texts.clear();
            C->PersonAction->Translate();
        }
    } english{Controls};

    Ed().New();
    Ed().Level->NPCs.push_back(std::make_unique<TPlainNPC>(TNPCRecord{3, 3, "", ""}));
    Controls->PersonAction->LoadNPC(0);
    // No such command exists, so the syntax test has to report the message that was replaced
    // above.
    Controls->PersonAction->ScriptBox->setPlainText(QStringLiteral("frobnicate;"));
    Controls->PersonAction->TestButtonClick();
    const QString error = Controls->PersonAction->ErrorLine->text();
    EXPECT_TRUE(error.contains(QStringLiteral("Befehl unbekannt"))) << error.toStdString();
    // The translation must take the place of the English words and not stand beside them.
    EXPECT_FALSE(error.contains(QStringLiteral("Unknown command"))) << error.toStdString();

    Fakes().Shell.Boxes.clear();
    // Cancel keeps the world map from really being generated; only the question matters here.
    Fakes().Shell.Answers = {TMsgResult::Cancel};
    // M is a plain letter, so the focus is first moved to the host, away from any text field that
    // would take it as typing.
    Host->setFocus();
    Settle();
    QTest::keyClick(Window.get(), Qt::Key_M);
    ASSERT_EQ(Fakes().Shell.Boxes.size(), 1u);
    EXPECT_EQ(Fakes().Shell.Boxes[0].Caption, "Karte erzeugen");
    EXPECT_EQ(Fakes().Shell.Boxes[0].Text, "Das dauert. Weiter?");
}

// The title of the file dialog that `open` shows; the dialog is cancelled.
QString TitleOfTheFileDialog(const std::function<void()>& open) {
    // `open` does not return while its modal dialog is up, so the title has to be read from inside
    // the dialog's own event loop. The timer looks every 10 ms, acts only on a file dialog, notes
    // its title and rejects it, which lets `open` return. If no file dialog appears, the title
    // stays empty and the caller's comparison fails.
    QString title;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            title = dialog->windowTitle();
            dialog->reject();
        }
    });
    poll.start(10);
    open();
    return title;
}

TEST_F(WindowTest, LanguageTextsTitleTheImageAndPictureDialogs) {
    auto& texts = Fakes().Shell.Texts;
    texts["MainWindow-Dialog3"] = "Bild laden";
    texts["MainWindow-Dialog6"] = "Bildschirmfoto speichern";
    // Clears the texts even if the test ends early. No Translate is needed here or after setting
    // them, since these titles are looked up when the dialog opens.
    struct TBackToEnglish {
        ~TBackToEnglish() { Fakes().Shell.Texts.clear(); }
    } english;
    Ed().New();
    Ed().Level->NPCs.push_back(std::make_unique<TPlainNPC>(TNPCRecord{3, 3, "", ""}));
    Controls->EditPerson->LoadNPC(0);
    EXPECT_EQ(TitleOfTheFileDialog([&] { Controls->EditPerson->BrowseButton->click(); }), QStringLiteral("Bild laden"));
    Controls->EditPerson->hide();
    TSurface picture(8, 8);
    // The picture's size does not matter, because the dialog is cancelled before a file is chosen.
    EXPECT_EQ(TitleOfTheFileDialog([&] { Controls->SavePictureAs(picture, Folder / "shot.png"); }),
              QStringLiteral("Bildschirmfoto speichern"));
}

TEST_F(WindowTest, ATestWithoutErrorKeepsTheSelectionAndTheUndoSteps) {
    Ed().New();
    Ed().Level->NPCs.push_back(std::make_unique<TPlainNPC>(TNPCRecord{3, 3, "", "a = 1;"}));
    TPersonAction& w = *Controls->PersonAction;
    w.LoadNPC(0);
    ShowToolWindow(&w);
    QPlainTextEdit& box = *w.ScriptBox;
    box.setFocus();
    box.moveCursor(QTextCursor::End);
    QTest::keyClick(&box, Qt::Key_Return);
    QTest::keyClicks(&box, QStringLiteral("b = 2;"));
    QTextCursor selected(box.document());
    // The selection runs from the "1" at position 4 across the line break at 6 to the "=" at 9.
    // Loading the text anew would lose it, and the undo steps with it.
    selected.setPosition(4);
    selected.setPosition(9, QTextCursor::KeepAnchor);
    box.setTextCursor(selected);
    // Counted after the typing and compared after the test, so a syntax test that touched the
    // document would show.
    const int typed = box.document()->availableUndoSteps();
    ASSERT_GT(typed, 0);

    w.TestButtonClick();
    EXPECT_TRUE(w.ErrorLine->text().endsWith(QStringLiteral("(none)"))) << w.ErrorLine->text().toStdString();
    // The stored script separates lines by 0xA7. The literal is split because "b" is a hex digit
    // and would otherwise be read as part of the escape.
    EXPECT_EQ(Ed().Level->NPCs[0]->Record().Script, "a = 1;\xA7" "b = 2;");
    EXPECT_EQ(box.textCursor().anchor(), 4);
    EXPECT_EQ(box.textCursor().position(), 9);
    EXPECT_EQ(box.document()->availableUndoSteps(), typed);

    // Blanks at line ends go from the text, as one step that Undo takes back.
    QTextCursor lineEnd(box.document());
    // Position 6 is the end of the first line, just before its line break, so the two blanks typed
    // next are trailing ones.
    lineEnd.setPosition(6);
    box.setTextCursor(lineEnd);
    QTest::keyClicks(&box, QStringLiteral("  "));
    w.TestButtonClick();
    EXPECT_EQ(box.toPlainText(), QStringLiteral("a = 1;\nb = 2;"));
    // One undo brings back both blanks, so the cleaning was a single step in the history that the
    // user can take back.
    box.undo();
    EXPECT_EQ(box.toPlainText(), QStringLiteral("a = 1;  \nb = 2;"));
    w.hide();
}

TEST_F(WindowTest, TheStatusLineWritesALongMessageWhole) {
    // The longest words of the status line, and one as long as another language may make it.
    for (const char* text : {"Right Mousebutton-> copy baddy", "Right Mouseb.-> copy selection",
                             "Rechte Maustaste-> Gegner kopieren", "Select tile (15, 31)"}) {
        SCOPED_TRACE(text);
        Controls->SetStatus(text);
        EXPECT_EQ(Status(), text);
        // Reading the message back returns the full text even if the bar cuts it off on screen, so
        // its width in pixels is compared with the room as well.
        EXPECT_LE(QFontMetrics(Controls->StatusBar1->font()).horizontalAdvance(QString::fromLatin1(text)),
                  Controls->StatusMessageWidth());
    }
}

TEST_F(WindowTest, TheScriptWindowLeavesTheCommandReferenceRoomToRead) {
    ShowToolWindow(Controls->PersonAction);
    Settle();
    const QTextBrowser* reference = Controls->PersonAction->CommandsBox;
    // The box must get at least the width the window itself asks for, and in any case about forty
    // average characters, while the script keeps more than half as much room.
    EXPECT_GE(reference->width(), TPersonAction::CommandReferenceWidth(reference));
    EXPECT_GE(reference->width(), reference->fontMetrics().averageCharWidth() * 40);
    EXPECT_GT(Controls->PersonAction->ScriptBox->width(), reference->width() / 2);
    // Its paragraphs break at the box's edge: every line is read without scrolling sideways.
    Controls->PersonAction->CommandsBox->setPlainText(
        QStringLiteral("Scripts are lines of statements, and each statement ends with a semicolon. ").repeated(8));
    // The text has to be laid out again before the scroll range and the height are read.
    Settle();
    EXPECT_EQ(reference->horizontalScrollBar()->maximum(), 0);
    // One long paragraph that did not wrap would be a single line high. More than three line
    // heights show that it breaks at the box's edge and is not simply cut off there.
    EXPECT_GT(reference->document()->size().height(), 3 * reference->fontMetrics().lineSpacing());
    Controls->PersonAction->hide();
}
