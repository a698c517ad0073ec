#include "WindowsFixture.h"

#include <QKeyEvent>
#include <QTableWidget>

namespace {
std::string Cell(int row, int column) {
    return TControlsFrameInstance->StringGrid1->item(row, column)->text().toStdString();
}
// A key pressed on the grid, as the window system delivers it to the focused widget.
void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QCoreApplication::sendEvent(TControlsFrameInstance->StringGrid1, &press);
}
}  // namespace

TEST_F(WindowsTest, ControlsSwapApplyAndCancel) {
    PutGameFolder();
    Start();
    TControlsFrame& w = *TControlsFrameInstance;
    w.show();
    EXPECT_EQ(Cell(ActionUp, 0), "Up");
    // Space to "up" slot 0: the Up arrow moves to "attack" slot 2, where Space was.
    w.StringGrid1MouseDown(ActionUp, 0, false);
    EXPECT_EQ(Cell(ActionUp, 0), "<type>");
    Press(Qt::Key_Space);
    EXPECT_EQ(Cell(ActionUp, 0), "Space");
    EXPECT_EQ(Cell(ActionAttack, 2), "Up");
    // "item" takes "Button2" of "attack", which gets "Button1"; both keep their keys.
    w.StringGrid1MouseDown(ActionItem, 3, false);
    w.StateBoxChange(5);
    EXPECT_EQ(Cell(ActionItem, 3), "Button2");
    EXPECT_EQ(Cell(ActionAttack, 3), "Button1");
    EXPECT_EQ(Cell(ActionItem, 0), "D");
    EXPECT_EQ(Cell(ActionAttack, 0), "S");
    // Cancel puts back everything of the moment the window opened.
    w.Button2Click();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(GameInput->ActionKeyName(ActionUp, 0), "Up");
    EXPECT_EQ(GameInput->ActionState(ActionItem), 4);
    // The close box acts the same.
    w.show();
    w.StringGrid1MouseDown(ActionUp, 0, false);
    Press(Qt::Key_Space);
    w.close();
    EXPECT_EQ(GameInput->ActionKeyName(ActionUp, 0), "Up");
}

TEST_F(WindowsTest, ControlsBindEveryKeyWhileACellWaits) {
    PutGameFolder();
    Start();
    TControlsFrame& w = *TControlsFrameInstance;
    w.show();
    struct {
        int Key;
        Qt::KeyboardModifiers Modifiers;
        const char* Name;
    } keys[] = {{Qt::Key_Tab, Qt::NoModifier, "Tab"},
                {Qt::Key_Return, Qt::NoModifier, "Return"},
                {Qt::Key_Escape, Qt::NoModifier, "Esc"},
                {Qt::Key_7, Qt::KeypadModifier, "Num 7"},
                {Qt::Key_Enter, Qt::KeypadModifier, "Num Enter"}};
    for (const auto& k : keys) {
        w.StringGrid1MouseDown(ActionMap, 2, false);
        Press(k.Key, k.Modifiers);
        EXPECT_EQ(Cell(ActionMap, 2), k.Name);
        EXPECT_TRUE(w.isVisible());  // Escape and Return bound the key instead of closing
    }
    // While a cell waits, Apply and Cancel do nothing.
    w.StringGrid1MouseDown(ActionMap, 1, false);
    w.Button1Click();
    w.Button2Click();
    EXPECT_TRUE(w.isVisible());
    // A second press on the waiting cell ends the wait.
    w.StringGrid1MouseDown(ActionMap, 1, false);
    EXPECT_FALSE(w.Waiting());
}

TEST_F(WindowsTest, ClearedKeyReturnsAsItsDefaultNextStart) {
    PutGameFolder();
    Start();
    TControlsFrame& w = *TControlsFrameInstance;
    w.show();
    w.StringGrid1MouseDown(ActionLeft, 2, true);  // right click: no key
    EXPECT_EQ(Cell(ActionLeft, 2), "");
    w.StringGrid1MouseDown(ActionUp, 2, false);
    Press(Qt::Key_W);
    w.Button1Click();
    EXPECT_NE(ConfigText().find("keyset_left_key2=\n"), std::string::npos);
    EXPECT_NE(ConfigText().find("keyset_up_key2=W\n"), std::string::npos);
    Restart();
    EXPECT_EQ(GameInput->ActionKeyName(ActionLeft, 2), "J");
    EXPECT_EQ(GameInput->ActionKeyName(ActionUp, 2), "W");
}

TEST_F(WindowsTest, KeyNamedTwiceBindsOnlyTheFirst) {
    PutGameFolder();
    Put("orlumconfig.txt", "keyset_up_key0=X\nkeyset_down_key0=X\njoystickon=true\n");
    Start();
    EXPECT_EQ(GameInput->ActionKeyName(ActionUp, 0), "X");
    // The second slot takes the key named "-".
    EXPECT_EQ(GameInput->ActionKeyName(ActionDown, 0), "-");
}
