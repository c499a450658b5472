// VirtualPad: one SDL virtual joystick of the game controller type, for tests: attached,
// pressed and pulled out through SDL's own event path, as a real pad is.
#pragma once

#include <SDL.h>

// One virtual pad. Its buttons and axes are numbered as SDL's game controller's (A, B, X, Y,
// Back, Guide, Start, ...; left x, left y, ...), which is how SDL maps a virtual pad.
class VirtualPad {
public:
    // Needs SDL's game controllers started (Input::start does it).
    explicit VirtualPad(int buttons = SDL_CONTROLLER_BUTTON_MAX,
                        int axes = SDL_CONTROLLER_AXIS_MAX);
    ~VirtualPad() { unplug(); }
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    bool isPlugged() const { return joystick != nullptr; }
    void press(SDL_GameControllerButton button, bool down = true) {
        SDL_JoystickSetVirtualButton(joystick, button, down ? 1 : 0);
    }
    void tilt(SDL_GameControllerAxis axis, Sint16 value) {
        SDL_JoystickSetVirtualAxis(joystick, axis, value);
    }
    void unplug();

private:
    SDL_Joystick* joystick = nullptr;
};
