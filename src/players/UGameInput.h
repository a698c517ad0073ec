// The game's input object: which keys and joystick states drive the eleven actions of the local
// player, the keys held right now (from the window's key events, auto-repeat ignored), the joystick,
// and the bindings' configuration lines. The controls window edits the bindings through this object.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "UJoystick.h"

enum TPlayerAction {
    ActionUp = 0,
    ActionLeft = 1,
    ActionDown = 2,
    ActionRight = 3,
    ActionItem = 4,
    ActionAttack = 5,
    ActionAction = 6,
    ActionMap = 7,
    ActionSwitchToChat = 8,
    ActionItemList = 9,
    ActionPause = 10,
};
constexpr int ActionCount = 11;
// Configuration names of the actions, in action order.
extern const std::array<const char*, ActionCount> ActionNames;

// Input states: 0 up, 1 down, 2 left, 3 right, then buttons 1 to 32.
constexpr int InputStateCount = 36;
constexpr int JoyStateNameCount = 16;
extern const std::array<const char*, JoyStateNameCount> JoyStateNames;

// Key codes are Qt key numbers; a key of the number pad carries this flag as well.
constexpr int KeypadFlag = 0x20000000;

std::string KeyName(int code);
// The code whose name is exactly `name`; 0 when none.
int KeyCodeByName(std::string_view name);

class TGameInput {
public:
    TGameInput();

    void SetDefaultBindings();

    // Key events of the game window. Auto-repeated presses are ignored: a held key stays down.
    void KeyDown(int qtKey, bool keypad, bool autoRepeat);
    void KeyUp(int qtKey, bool keypad, bool autoRepeat);
    // The window lost the focus (the input works only while the application is active).
    void ReleaseAllKeys();

    // Reads keyboard and joystick into the current state set. A key pressed since the last poll reads as
    // down even when it was let go again meanwhile: a quick tap between two polls is one press.
    void Poll();
    // The same with the joystick's state bits given (the keyboard is read as it is).
    void Poll(uint64_t joystickStates);
    bool ActionPressed(int action) const;
    bool StateDown(int state) const { return state >= 0 && state < InputStateCount && ((FStates >> state) & 1); }

    int ActionState(int action) const;
    int KeyOf(int action, int slot) const;
    std::string ActionKeyName(int action, int slot) const;
    // A key is never bound twice: the slot that held it gets the key this slot held.
    void AssignKey(int action, int slot, int code);
    // Two actions never share a state: the other one gets this action's state, and both keep their keys.
    void AssignJoyState(int action, int state);

    // The whole binding (the action states and the key table), to be put back as it was.
    struct TBindings {
        std::array<int, ActionCount> ActionStates{};
        std::array<std::array<int, 3>, InputStateCount> Keys{};
    };
    TBindings Bindings() const { return {FActionStates, FKeys}; }
    void SetBindings(const TBindings& b) {
        FActionStates = b.ActionStates;
        FKeys = b.Keys;
    }

    // Configuration lines (values of "orlumconfig.txt" by name).
    void ReadControls(const std::function<std::string(const std::string&)>& value);
    void WriteControls(std::vector<std::string>& lines) const;

    bool JoystickOn = true;
    bool NoDirectInput = false;
    std::string JoySelected = "(none)";
    void ApplyInputOptions();
    void SelectJoystick();
    bool JoystickEnabled() const { return FJoystickEnabled; }
    int JoystickNumber() const { return FJoystickNumber; }

private:
    int CodeOf(int qtKey, bool keypad) const;
    bool IsBound(int code) const;

    std::array<int, ActionCount> FActionStates{};
    std::array<std::array<int, 3>, InputStateCount> FKeys{};
    std::vector<int> FHeld;
    std::vector<int> FTapped;  // pressed since the last poll
    uint64_t FStates = 0;
    bool FJoystickEnabled = false;
    int FJoystickNumber = 0;
    TJoystick FJoystick;
};

// The one input object; none before SetDefaultControls (then no action is pressed).
extern std::unique_ptr<TGameInput> GameInput;
// Alt or Ctrl was held at the last key press; every key release clears it. The main window sets it;
// the player's keys rest while it is set.
extern bool ModifierKeyDown;
// The R key is held in play mode outside the chat line (set and cleared by the main window).
extern bool RKeyDown;
void SetDefaultControls(const std::function<std::string(const std::string&)>& configValue = nullptr);
void PollInput();
bool ActionPressed(int action);
std::string ActionKeyName(int action, int slot);
