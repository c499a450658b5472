// Input: the game's actions (the move direction, camera mode, projection, pause), filled by
// every input device and read by the game.
#pragma once

#include <SDL_events.h>
#include <SDL_scancode.h>

#include "math/Vector2.h"

enum class Action : unsigned {
    left,  // the four arrows: a direction while held
    right,
    up,
    down,
    cameraMode,  // cycle what the arrows do (pan, orbit, zoom)
    projection,  // switch perspective / orthographic
    pause,       // pause and resume
};

// A set of actions, one bit each.
using ActionSet = unsigned;
constexpr ActionSet actionBit(Action action) { return 1u << static_cast<unsigned>(action); }

// The game's keys: the one list of them. Each is a place on the keyboard (an SDL scancode,
// whatever the layout), the action it gives, and the browser's name for that place (its DOM
// "code"), so that the page keeps the browser's own use of exactly these keys away from them.
// NOTE: the keyboard also polls F1, F3 and F4 (Keyboard::polledKeys), which act on nothing.
struct GameKey {
    SDL_Scancode scancode;
    Action action;
    const char* domCode;
};
// clang-format off
inline constexpr GameKey gameKeys[] = {
    {SDL_SCANCODE_LEFT,   Action::left,       "ArrowLeft"},
    {SDL_SCANCODE_RIGHT,  Action::right,      "ArrowRight"},
    {SDL_SCANCODE_UP,     Action::up,         "ArrowUp"},
    {SDL_SCANCODE_DOWN,   Action::down,       "ArrowDown"},
    {SDL_SCANCODE_SPACE,  Action::cameraMode, "Space"},
    {SDL_SCANCODE_F2,     Action::projection, "F2"},
    {SDL_SCANCODE_ESCAPE, Action::pause,      "Escape"},
};
// clang-format on

// One device's part of the input, as plain functions; a device is one file (InputKeyboard.cpp)
// that defines its source and keeps whatever state it needs, and one line of the list of
// sources in Input.cpp.
struct InputSource {
    // An event from the window's message pump; the actions it pressed, usually none.
    ActionSet (*handleEvent)(const SDL_Event& event);
    // The actions the device holds at this moment.
    ActionSet (*poll)();
};

class Input {
public:
    // Hands one event of the window's message pump to every source; the actions it pressed.
    // The window toggles its active flag on each pause press: every key-down of Escape,
    // auto-repeats included, since the game does not update (and so does not poll) while
    // paused.
    ActionSet handleEvent(const SDL_Event& event);

    // Once per update, as the game's first step: what every source holds now. The game keeps
    // its own latches for presses; here there is no history.
    void poll();
    bool isHeld(Action action) const { return (held & actionBit(action)) != 0; }
    ActionSet getHeld() const { return held; }
    // From the held arrows, whichever source holds them: x -1 left, +1 right, 0; y +1 up, -1
    // down, 0. Left wins over right and up over down; a diagonal is (+-1, +-1), not unit length.
    const Vector2& getDirection() const { return direction; }

private:
    ActionSet held = 0;
    Vector2 direction;
};

// The one input of the process.
extern Input input;
