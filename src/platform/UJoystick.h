// One game controller read through SDL2: its directions and buttons as the input states of the game's
// input object (0 up, 1 down, 2 left, 3 right, 4.. buttons 1..32).
#pragma once
#include <cstdint>

// The input-state bits for raw joystick values: axes beyond half their range (the dead zone) give a
// direction; a hat gives one too; buttons 0..31 give states 4..35.
uint64_t JoystickStateBits(int axisX, int axisY, int hat, uint32_t buttons);

class TJoystick {
public:
    TJoystick() = default;
    ~TJoystick();
    TJoystick(const TJoystick&) = delete;
    TJoystick& operator=(const TJoystick&) = delete;

    // Opens joystick number `index` (0-based); closes any open one first. False when there is none.
    bool Open(int index);
    void Close();
    bool IsOpen() const { return FHandle != nullptr; }
    // The current state bits; 0 when no joystick is open.
    uint64_t Poll();

private:
    void* FHandle = nullptr;
    bool FSubsystem = false;
};
