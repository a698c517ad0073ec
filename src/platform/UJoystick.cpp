/*
 * Reads one SDL joystick and packs its state into a bit mask. Open starts the joystick subsystem
 * and the device, Poll samples the first two axes, the first hat and the buttons, and
 * JoystickStateBits turns them into bits.
 */
#include "UJoystick.h"

#include <SDL.h>

uint64_t JoystickStateBits(int axisX, int axisY, int hat, uint32_t buttons) {
    constexpr int DeadZone = 16384;  // half of the axis range
    uint64_t bits = 0;
    // SDL's vertical axis grows downwards, so negative is up. Stick and hat are combined, so
    // opposite directions can both be set.
    if (axisY < -DeadZone || (hat & SDL_HAT_UP)) bits |= 1u << 0;
    if (axisY > DeadZone || (hat & SDL_HAT_DOWN)) bits |= 1u << 1;
    if (axisX < -DeadZone || (hat & SDL_HAT_LEFT)) bits |= 1u << 2;
    if (axisX > DeadZone || (hat & SDL_HAT_RIGHT)) bits |= 1u << 3;
    // Button 31 lands on bit 35, which is why the shifted one must be 64 bits wide.
    for (int b = 0; b < 32; ++b)
        if (buttons & (1u << b)) bits |= uint64_t{1} << (4 + b);
    return bits;
}

TJoystick::~TJoystick() { Close(); }

bool TJoystick::Open(int index) {
    // This also shuts the subsystem down, so it is started afresh below.
    Close();
    if (!FSubsystem) {
        if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) return false;
        FSubsystem = true;
    }
    if (index < 0 || index >= SDL_NumJoysticks()) return false;
    FHandle = SDL_JoystickOpen(index);
    return FHandle != nullptr;
}

void TJoystick::Close() {
    if (FHandle) SDL_JoystickClose(static_cast<SDL_Joystick*>(FHandle));
    FHandle = nullptr;
    if (FSubsystem) SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    FSubsystem = false;
}

uint64_t TJoystick::Poll() {
    if (!FHandle) return 0;
    auto* j = static_cast<SDL_Joystick*>(FHandle);
    SDL_JoystickUpdate();
    int x = SDL_JoystickNumAxes(j) > 0 ? SDL_JoystickGetAxis(j, 0) : 0;
    int y = SDL_JoystickNumAxes(j) > 1 ? SDL_JoystickGetAxis(j, 1) : 0;
    int hat = SDL_JoystickNumHats(j) > 0 ? SDL_JoystickGetHat(j, 0) : 0;
    uint32_t buttons = 0;
    int n = SDL_JoystickNumButtons(j);
    for (int b = 0; b < n && b < 32; ++b)
        if (SDL_JoystickGetButton(j, b)) buttons |= 1u << b;
    return JoystickStateBits(x, y, hat, buttons);
}
