/*
 * Turns key events and joystick bits into pressed actions by way of numbered input states.
 * FActionStates points each action to a state, and FKeys holds three keys per state, not per
 * action. KeyDown and KeyUp collect key codes, Poll folds them and the joystick into the bit set
 * FStates, and ActionPressed looks only there, so a new press shows after the next poll.
 * SetDefaultControls must run before any of this: it builds the one object from the defaults, lays
 * the configuration over them and then opens the joystick.
 */
#include "UGameInput.h"

#include <QKeySequence>
#include <Qt>
#include <algorithm>

#include "UJoystick.h"
#include "UConfigFile.h"
#include "UText.h"

// Indexed by TPlayerAction and built into the configuration names, as in "keyset_left_key1".
// Another order or spelling would detach stored bindings from their actions.
const std::array<const char*, ActionCount> ActionNames = {
    "up", "left", "down", "right", "item", "attack", "action", "map", "switchtochat", "itemlist", "pause"};

// The index is the state number. The order up, down, left, right differs from the actions' up,
// left, down, right, and states 16 to 35 have no name.
const std::array<const char*, JoyStateNameCount> JoyStateNames = {
    "Joy_Up",  "Joy_Down", "Joy_Left", "Joy_Right", "Button1",  "Button2",  "Button3",  "Button4",
    "Button5", "Button6",  "Button7",  "Button8",   "Button9",  "Button10", "Button11", "Button12"};

std::unique_ptr<TGameInput> GameInput;
bool ModifierKeyDown = false;
bool RKeyDown = false;

namespace {

// A Code with KeypadFlag names the pad key alone; a plain one also serves the pad, with "Num " put
// in front.
struct TFixedName {
    int Code;
    const char* Name;
};
// Names that do not depend on the keyboard layout.
const TFixedName FixedNames[] = {
    {Qt::Key_Alt, "Menu"},          {Qt::Key_Pause, "Pause"},         {Qt::Key_PageUp, "PageUp"},
    {Qt::Key_PageDown, "PageDown"}, {Qt::Key_End, "End"},             {Qt::Key_Home, "Home"},
    {Qt::Key_Left, "Left"},         {Qt::Key_Up, "Up"},               {Qt::Key_Right, "Right"},
    {Qt::Key_Down, "Down"},         {Qt::Key_Print, "Print"},         {Qt::Key_Insert, "Insert"},
    {Qt::Key_Delete, "Delete"},     {Qt::Key_Meta, "Left Windows"},   {Qt::Key_Slash | KeypadFlag, "Num Divide"},
    {Qt::Key_Shift, "Left Shift"},  {Qt::Key_Control, "Left Ctrl"},   {Qt::Key_Space, "Space"},
    {Qt::Key_Tab, "Tab"},           {Qt::Key_Return, "Return"},       {Qt::Key_Enter | KeypadFlag, "Num Enter"},
};

}  // namespace

// Exact matches come first, so the pad's slash is "Num Divide" before a prefix is tried. Next a
// pad key borrows the fixed name of its plain key ("Num Left"), and Qt names the rest ("A", "Num
// 8"). Code 0, the empty slot, gives an empty name.
std::string KeyName(int code) {
    if (code == 0) return "";
    for (const TFixedName& f : FixedNames)
        if (f.Code == code) return f.Name;
    bool keypad = (code & KeypadFlag) != 0;
    int key = code & ~KeypadFlag;
    if (keypad)
        for (const TFixedName& f : FixedNames)
            if (f.Code == key) return std::string("Num ") + f.Name;
    std::string name = QKeySequence(key).toString(QKeySequence::PortableText).toStdString();
    if (name.empty()) return "";
    return keypad ? "Num " + name : name;
}

// Undoes KeyName. The fixed names are tried before the prefix is cut, or "Num Divide" would be
// looked up as "Divide". "Num 8" is cut to "8", looked up by a second call and given the flag
// again.
int KeyCodeByName(std::string_view name) {
    if (name.empty()) return 0;
    for (const TFixedName& f : FixedNames)
        if (name == f.Name) return f.Code;
    if (StartsWith(name, "Num ") && name.size() > 4) {
        int inner = KeyCodeByName(name.substr(4));
        return inner ? (inner | KeypadFlag) : 0;
    }
    QKeySequence seq = QKeySequence::fromString(QString::fromLatin1(name.data(), static_cast<int>(name.size())),
                                                QKeySequence::PortableText);
    // Refuses text that Qt reads as several keys, such as "A, B".
    if (seq.count() != 1) return 0;
    int code = seq[0].key();
    // A binding is one bare key, so "Ctrl+A" is refused. The test below also turns down "a": Qt
    // reads it as the A key, whose name is "A".
    if (seq[0].keyboardModifiers() != Qt::NoModifier) return 0;
    // Only an exact round trip counts as the key's name.
    return KeyName(code) == name ? code : 0;
}

TGameInput::TGameInput() { SetDefaultBindings(); }

void TGameInput::SetDefaultBindings() {
    // Left and down cross over: action 1 uses state 2 and action 2 uses state 1. States 9 to 11
    // belong to no action at first; item list and pause take 12 and 13, named Button9 and
    // Button10.
    FActionStates = {0, 2, 1, 3, 4, 5, 6, 7, 8, 12, 13};
    for (auto& keyRow : FKeys) keyRow = {0, 0, 0};
    const int KP = KeypadFlag;
    const int defaults[ActionCount][3] = {
        {Qt::Key_Up, Qt::Key_8 | KP, Qt::Key_I},           {Qt::Key_Left, Qt::Key_4 | KP, Qt::Key_J},
        {Qt::Key_Down, Qt::Key_2 | KP, Qt::Key_K},         {Qt::Key_Right, Qt::Key_6 | KP, Qt::Key_L},
        {Qt::Key_D, Qt::Key_1 | KP, 0},                    {Qt::Key_S, Qt::Key_5 | KP, Qt::Key_Space},
        {Qt::Key_A, Qt::Key_3 | KP, 0},                    {Qt::Key_M, Qt::Key_Plus | KP, 0},
        {Qt::Key_Tab, 0, 0},                               {Qt::Key_Q, Qt::Key_Period | KP, 0},
        {Qt::Key_P, Qt::Key_0 | KP, 0},
    };
    // The defaults are listed by action but stored by state, so FActionStates must be filled by
    // now: the left keys, row 1 above, land in FKeys[2].
    for (int a = 0; a < ActionCount; ++a)
        for (int s = 0; s < 3; ++s) FKeys[FActionStates[a]][s] = defaults[a][s];
}

bool TGameInput::IsBound(int code) const {
    for (const auto& keyRow : FKeys)
        for (int k : keyRow)
            if (k == code) return true;
    return false;
}

int TGameInput::CodeOf(int qtKey, bool keypad) const {
    // Some keyboards report the arrow keys (and the pad with Num Lock off) with the keypad flag: a
    // pad code that nothing is bound to counts as the plain key.
    if (!keypad) return qtKey;
    int padded = qtKey | KeypadFlag;
    // The pad form wins when it is bound or when neither form is. With the defaults a flagged Left
    // becomes the plain Left, while a flagged 8 stays the pad's 8.
    return IsBound(padded) || !IsBound(qtKey) ? padded : qtKey;
}

void TGameInput::KeyDown(int qtKey, bool keypad, bool autoRepeat) {
    if (autoRepeat) return;
    int code = CodeOf(qtKey, keypad);
    if (std::find(FHeld.begin(), FHeld.end(), code) == FHeld.end()) FHeld.push_back(code);
    // Remembered until the next poll, so that a key let go before it still counts as pressed once.
    if (std::find(FTapped.begin(), FTapped.end(), code) == FTapped.end()) FTapped.push_back(code);
}

void TGameInput::KeyUp(int qtKey, bool keypad, bool autoRepeat) {
    if (autoRepeat) return;
    int code = CodeOf(qtKey, keypad);
    FHeld.erase(std::remove(FHeld.begin(), FHeld.end(), code), FHeld.end());
    // The same key may have gone down under its other form.
    int other = (code & KeypadFlag) ? (code & ~KeypadFlag) : (code | KeypadFlag);
    // CodeOf depends on the bindings, so a change between press and release can alter the form.
    // Only pad events clear both: letting go of the plain 8 leaves a held pad 8 down.
    if (keypad) FHeld.erase(std::remove(FHeld.begin(), FHeld.end(), other), FHeld.end());
}

// A release outside the window need not reach it, and the key would then stay down. Clearing
// FTapped keeps an old tap from showing at the next poll; clearing FStates ends the actions at
// once.
void TGameInput::ReleaseAllKeys() {
    FHeld.clear();
    FTapped.clear();
    FStates = 0;
}

void TGameInput::Poll() { Poll(FJoystickEnabled ? FJoystick.Poll() : 0); }

void TGameInput::Poll(uint64_t joystickStates) {
    uint64_t states = 0;
    const auto down = [this](int k) {
        return std::find(FHeld.begin(), FHeld.end(), k) != FHeld.end() ||
               std::find(FTapped.begin(), FTapped.end(), k) != FTapped.end();
    };
    for (int s = 0; s < InputStateCount; ++s)
        for (int k : FKeys[s])
            if (k != 0 && down(k)) states |= uint64_t{1} << s;
    // Cuts the joystick's bits to the 36 states. The 64-bit one is needed, as a shift by 36 does
    // not fit an int.
    states |= joystickStates & ((uint64_t{1} << InputStateCount) - 1);
    FStates = states;
    // Cleared after the reading, so a tap counts in one poll only; a key still down remains in
    // FHeld.
    FTapped.clear();
}

bool TGameInput::ActionPressed(int action) const {
    if (action < 0 || action >= ActionCount) return false;
    int s = FActionStates[action];
    return s <= 39 && StateDown(s);
}

int TGameInput::ActionState(int action) const {
    return action >= 0 && action < ActionCount ? FActionStates[action] : -1;
}

int TGameInput::KeyOf(int action, int slot) const {
    if (action < 0 || action >= ActionCount || slot < 0 || slot > 2) return 0;
    return FKeys[FActionStates[action]][slot];
}

std::string TGameInput::ActionKeyName(int action, int slot) const {
    if (action < 0 || action >= ActionCount || slot < 0 || slot > 2) return "";
    return KeyName(KeyOf(action, slot));
}

// Swaps instead of overwriting. With the defaults, giving D to attack's slot 0 finds it in item's
// slot 0: item receives S and attack D. An action or slot out of range changes nothing.
void TGameInput::AssignKey(int action, int slot, int code) {
    if (action < 0 || action >= ActionCount || slot < 0 || slot > 2) return;
    int& target = FKeys[FActionStates[action]][slot];
    // Clearing a slot moves nothing: an empty slot elsewhere must not receive this slot's key.
    if (code != 0) {
        for (int a = 0; a < ActionCount; ++a)
            for (int s = 0; s < 3; ++s) {
                if (a == action && s == slot) continue;
                int& other = FKeys[FActionStates[a]][s];
                if (&other != &target && other == code) {
                    other = target;
                    target = code;
                    return;
                }
            }
    }
    target = code;
}

void TGameInput::AssignJoyState(int action, int state) {
    if (action < 0 || action >= ActionCount || state < 0 || state >= InputStateCount) return;
    int mine = FActionStates[action];
    for (int a = 0; a < ActionCount; ++a) {
        if (a == action || FActionStates[a] != state) continue;
        FActionStates[a] = mine;
        // Keys belong to states, so the rows are exchanged as well. Moving item from state 4 to
        // attack's state 5 puts attack on 4, and each still finds its own keys.
        std::swap(FKeys[mine], FKeys[state]);
        break;
    }
    FActionStates[action] = state;
}

// Lays the configuration over the present bindings; without a reader they stay as they are.
void TGameInput::ReadControls(const std::function<std::string(const std::string&)>& value) {
    if (!value) return;
    JoystickOn = TextIsTrue(value("joystickon"));
    NoDirectInput = TextIsTrue(value("nodirectinput"));
    // "joyselected" is read last, so it wins when both have a value.
    for (const char* key : {"joyselected1", "joyselected"}) {
        std::string v = value(key);
        if (!v.empty()) JoySelected = v;
    }
    // States before keys: AssignKey writes into the row of the state the action has at that
    // moment. A name that is not in JoyStateNames changes nothing.
    for (int a = 0; a < ActionCount; ++a) {
        std::string v = Trim(value(std::string("keyset_") + ActionNames[a] + "_joystickbutton"));
        for (int st = 0; st < JoyStateNameCount; ++st)
            if (v == JoyStateNames[st]) AssignJoyState(a, st);
    }
    std::vector<std::string> seen;
    for (int a = 0; a < ActionCount; ++a)
        for (int s = 0; s < 3; ++s) {
            std::string name = Trim(value(std::string("keyset_") + ActionNames[a] + "_key" + std::to_string(s)));
            if (name.empty()) continue;
            // A key an earlier slot already took binds nothing here: a key is never bound twice.
            if (std::find(seen.begin(), seen.end(), name) != seen.end()) {
                // Assigning the key itself would swap it away from the earlier slot.
                AssignKey(a, s, 0);
                continue;
            }
            seen.push_back(name);
            // An unknown name gives 0 and empties the slot. A key taken from a later slot leaves
            // this slot's old key there until that slot's own line is read.
            AssignKey(a, s, KeyCodeByName(name));
        }
}

// Writes the names ReadControls asks for, such as "keyset_left_key1=Num 4". A state without a name
// is written as an empty value.
void TGameInput::WriteControls(std::vector<std::string>& lines) const {
    lines.push_back(std::string("joystickon=") + (JoystickOn ? "true" : "false"));
    lines.push_back(std::string("nodirectinput=") + (NoDirectInput ? "true" : "false"));
    lines.push_back("joyselected=" + JoySelected);
    for (int a = 0; a < ActionCount; ++a) {
        int st = FActionStates[a];
        std::string stateName = st >= 0 && st < JoyStateNameCount ? JoyStateNames[st] : "";
        lines.push_back(std::string("keyset_") + ActionNames[a] + "_joystickbutton=" + stateName);
        for (int s = 0; s < 3; ++s)
            lines.push_back(std::string("keyset_") + ActionNames[a] + "_key" + std::to_string(s) + "=" +
                            ActionKeyName(a, s));
    }
}

void TGameInput::ApplyInputOptions() {
    // The keyboard is always read from the window's key events, so "nodirectinput" changes nothing.
    if (JoystickOn) {
        SelectJoystick();
    } else {
        FJoystickEnabled = false;
        FJoystick.Close();
    }
}

void TGameInput::SelectJoystick() {
    int position = 0;
    if (JoySelected == "Joystick1") position = 1;
    if (JoySelected == "Joystick2") position = 2;
    if (position == 0 || !JoystickOn) {
        FJoystickEnabled = false;
        FJoystick.Close();
        return;
    }
    // "Joystick1" opens number 0. When opening fails the joystick stays disabled, and Poll then
    // counts its bits as 0.
    FJoystickNumber = position - 1;
    FJoystickEnabled = FJoystick.Open(FJoystickNumber);
}

// Replaces any earlier object, with its bindings and held keys. The options are applied last,
// because the configuration decides which joystick is opened.
void SetDefaultControls(const std::function<std::string(const std::string&)>& configValue) {
    GameInput = std::make_unique<TGameInput>();
    if (configValue) GameInput->ReadControls(configValue);
    GameInput->ApplyInputOptions();
}

void PollInput() {
    if (GameInput) GameInput->Poll();
}

bool ActionPressed(int action) { return GameInput && GameInput->ActionPressed(action); }

std::string ActionKeyName(int action, int slot) { return GameInput ? GameInput->ActionKeyName(action, slot) : ""; }
