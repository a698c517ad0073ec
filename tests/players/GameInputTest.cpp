// Key events and joystick states into the eleven actions, and the bindings' rules.
#include <gtest/gtest.h>

#include <Qt>
#include <map>

#include "UGameInput.h"
#include "UJoystick.h"

namespace {

TEST(GameInputTest, HeldKeysDriveActionsAndAutoRepeatIsIgnored) {
    TGameInput in;
    in.KeyDown(Qt::Key_Up, false, false);
    in.KeyDown(Qt::Key_5, true, false);  // pad 5: attack
    in.Poll();
    EXPECT_TRUE(in.ActionPressed(ActionUp));
    EXPECT_TRUE(in.ActionPressed(ActionAttack));
    EXPECT_FALSE(in.ActionPressed(ActionDown));
    // A repeated release while the key is still held changes nothing.
    in.KeyUp(Qt::Key_Up, false, true);
    in.KeyDown(Qt::Key_Up, false, true);
    in.Poll();
    EXPECT_TRUE(in.ActionPressed(ActionUp));
    in.KeyUp(Qt::Key_Up, false, false);
    in.Poll();
    EXPECT_FALSE(in.ActionPressed(ActionUp));
    // An arrow key that arrives with the pad flag still walks; losing the focus releases everything.
    in.KeyDown(Qt::Key_Left, true, false);
    in.Poll();
    EXPECT_TRUE(in.ActionPressed(ActionLeft));
    in.ReleaseAllKeys();
    in.Poll();
    EXPECT_FALSE(in.ActionPressed(ActionLeft));
    EXPECT_FALSE(in.ActionPressed(ActionAttack));
}

// Keys are read once a tick: a key pressed and let go between two reads is still one press, seen down
// by the next read and up by the one after.
TEST(GameInputTest, AQuickTapBetweenTwoPollsIsOnePress) {
    TGameInput in;
    const int item = in.KeyOf(ActionItem, 0), right = in.KeyOf(ActionRight, 0);
    in.Poll();
    in.KeyDown(item, false, false);
    in.KeyUp(item, false, false);
    in.KeyDown(right, false, false);
    in.KeyUp(right, false, false);
    in.Poll();
    EXPECT_TRUE(in.ActionPressed(ActionItem));
    EXPECT_TRUE(in.ActionPressed(ActionRight));
    in.Poll();
    EXPECT_FALSE(in.ActionPressed(ActionItem));
    EXPECT_FALSE(in.ActionPressed(ActionRight));
    // A tap when the window loses the focus is dropped with the held keys.
    in.KeyDown(item, false, false);
    in.KeyUp(item, false, false);
    in.ReleaseAllKeys();
    in.Poll();
    EXPECT_FALSE(in.ActionPressed(ActionItem));
}

TEST(GameInputTest, DefaultBindingsAndTheirNames) {
    TGameInput in;
    EXPECT_EQ(in.ActionKeyName(ActionUp, 0), "Up");
    EXPECT_EQ(in.ActionKeyName(ActionUp, 1), "Num 8");
    EXPECT_EQ(in.ActionKeyName(ActionUp, 2), "I");
    EXPECT_EQ(in.ActionKeyName(ActionAttack, 2), "Space");
    EXPECT_EQ(in.ActionKeyName(ActionSwitchToChat, 0), "Tab");
    EXPECT_EQ(in.ActionKeyName(ActionItemList, 1), "Num .");
    EXPECT_EQ(in.ActionKeyName(ActionPause, 2), "");
    EXPECT_EQ(in.ActionState(ActionItemList), 12);
    for (int a = 0; a < ActionCount; ++a)
        for (int s = 0; s < 3; ++s) {
            int code = in.KeyOf(a, s);
            if (code) EXPECT_EQ(KeyCodeByName(KeyName(code)), code) << KeyName(code);
        }
}

TEST(GameInputTest, AKeyIsNeverBoundTwice) {
    TGameInput in;
    in.AssignKey(ActionUp, 0, Qt::Key_Space);
    EXPECT_EQ(in.KeyOf(ActionUp, 0), Qt::Key_Space);
    EXPECT_EQ(in.KeyOf(ActionAttack, 2), Qt::Key_Up);
    // Clearing a slot does not hand its key to some other empty slot.
    in.AssignKey(ActionUp, 0, 0);
    EXPECT_EQ(in.KeyOf(ActionUp, 0), 0);
    EXPECT_EQ(in.KeyOf(ActionItem, 2), 0);
}

TEST(GameInputTest, JoystickStatesSwapAndKeepTheirKeys) {
    TGameInput in;
    in.AssignJoyState(ActionItem, 5);  // Button2, held by attack
    EXPECT_EQ(in.ActionState(ActionItem), 5);
    EXPECT_EQ(in.ActionState(ActionAttack), 4);
    EXPECT_EQ(in.KeyOf(ActionItem, 0), Qt::Key_D);
    EXPECT_EQ(in.KeyOf(ActionAttack, 0), Qt::Key_S);
    in.JoySelected = "Joystick2";
    in.JoystickOn = false;
    in.ApplyInputOptions();
    EXPECT_FALSE(in.JoystickEnabled());
    // The test machine has no second joystick: the option is on, the joystick stays off.
    in.JoystickOn = true;
    in.ApplyInputOptions();
    EXPECT_EQ(in.JoystickNumber(), 1);
    EXPECT_FALSE(in.JoystickEnabled());
    in.Poll(JoystickStateBits(-30000, 0, 0, 1u << 1));  // left, button 2
    EXPECT_TRUE(in.ActionPressed(ActionLeft));
    EXPECT_TRUE(in.ActionPressed(ActionItem));
    EXPECT_FALSE(in.ActionPressed(ActionAttack));
    in.Poll(JoystickStateBits(-1000, 1000, 0, 0));  // inside the dead zone
    EXPECT_FALSE(in.ActionPressed(ActionLeft));
}

TEST(GameInputTest, ConfigurationLinesRoundTripAndDuplicatesBindOnce) {
    TGameInput in;
    in.AssignKey(ActionMap, 2, Qt::Key_F5);
    in.AssignJoyState(ActionPause, 15);
    std::vector<std::string> lines;
    in.WriteControls(lines);
    std::map<std::string, std::string> config;
    for (const auto& l : lines) config[l.substr(0, l.find('='))] = l.substr(l.find('=') + 1);
    EXPECT_EQ(config["keyset_map_key2"], "F5");
    EXPECT_EQ(config["keyset_pause_joystickbutton"], "Button12");
    TGameInput back;
    back.ReadControls([&](const std::string& k) { return config.count(k) ? config[k] : std::string(); });
    for (int a = 0; a < ActionCount; ++a) {
        EXPECT_EQ(back.ActionState(a), in.ActionState(a));
        for (int s = 0; s < 3; ++s) EXPECT_EQ(back.KeyOf(a, s), in.KeyOf(a, s)) << a << " " << s;
    }
    TGameInput dup;
    std::map<std::string, std::string> twice = {{"keyset_up_key0", "X"}, {"keyset_down_key0", "X"}};
    dup.ReadControls([&](const std::string& k) { return twice.count(k) ? twice[k] : std::string(); });
    EXPECT_EQ(dup.KeyOf(ActionUp, 0), Qt::Key_X);
    EXPECT_EQ(dup.KeyOf(ActionDown, 0), 0);  // a key named twice binds only the first slot, and nothing else
}

TEST(GameInputTest, WithoutTheInputObjectNothingIsPressed) {
    GameInput.reset();
    PollInput();
    EXPECT_FALSE(ActionPressed(ActionUp));
    EXPECT_EQ(ActionKeyName(ActionUp, 0), "");
    SetDefaultControls();
    GameInput->KeyDown(Qt::Key_Up, false, false);
    PollInput();
    EXPECT_TRUE(ActionPressed(ActionUp));
    GameInput.reset();
}

}  // namespace
