// Input: the game's actions (the move direction, camera mode, projection, pause, fullscreen),
// filled by every input device (keyboard, gamepads, the page's touch controls) and read by the
// game and the window.
#pragma once

#include <SDL_events.h>
#include <SDL_keycode.h>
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
    fullscreen,  // switch between the window and the whole screen
};
constexpr unsigned actionCount = 8;

// A set of actions, one bit each.
using ActionSet = unsigned;
constexpr ActionSet actionBit(Action action) { return 1u << static_cast<unsigned>(action); }
// The actions the window takes as their presses arrive, not from a poll: pause (the game is
// not updated, and so does not poll, while paused) and fullscreen.
constexpr ActionSet windowActions = actionBit(Action::pause) | actionBit(Action::fullscreen);

// The action's name, as the page calls it ("left", "cameraMode" ...); null for none.
const char* getActionName(Action action);

// The game's keys: the one list of them. Each is a place on the keyboard (an SDL scancode,
// whatever the layout), the modifier keys it needs held (any one of them), the action it gives,
// and the browser's name for that place (its DOM "code"), so that the page keeps the browser's
// own use of exactly these keys away from the game, and takes the fullscreen keys itself.
// NOTE: the keyboard also polls F1, F3 and F4 (Keyboard::polledKeys), which act on nothing.
struct GameKey {
    SDL_Scancode scancode;
    SDL_Keymod modifiers;  // one of these held with it; KMOD_NONE: none needed
    Action action;
    const char* domCode;
};
// clang-format off
inline constexpr GameKey gameKeys[] = {
    {SDL_SCANCODE_LEFT,   KMOD_NONE, Action::left,       "ArrowLeft"},
    {SDL_SCANCODE_RIGHT,  KMOD_NONE, Action::right,      "ArrowRight"},
    {SDL_SCANCODE_UP,     KMOD_NONE, Action::up,         "ArrowUp"},
    {SDL_SCANCODE_DOWN,   KMOD_NONE, Action::down,       "ArrowDown"},
    {SDL_SCANCODE_SPACE,  KMOD_NONE, Action::cameraMode, "Space"},
    {SDL_SCANCODE_F2,     KMOD_NONE, Action::projection, "F2"},
    {SDL_SCANCODE_ESCAPE, KMOD_NONE, Action::pause,      "Escape"},
    {SDL_SCANCODE_F11,    KMOD_NONE, Action::fullscreen, "F11"},
    {SDL_SCANCODE_RETURN, KMOD_ALT,  Action::fullscreen, "Enter"},
};
// clang-format on

// One device's part of the input, as plain functions; a device is one file (InputKeyboard.cpp,
// InputGamepad.cpp, InputTouch.cpp) that defines its source and keeps whatever state it needs,
// and one line of the list of sources in Input.cpp.
struct InputSource {
    // Once the window's video has started; null when the device needs nothing. A device that
    // cannot start says why in one line and stays silent.
    void (*start)();
    // An event from the window's message pump; the actions it pressed, usually none. Every
    // source sees every event, the window's focus changes among them: what a device holds when
    // the focus leaves counts as released.
    ActionSet (*handleEvent)(const SDL_Event& event);
    // The actions the device holds at this moment.
    ActionSet (*poll)();
};

class Input {
public:
    // Starts the devices that need it; the window calls it once its video is up.
    void start();

    // Hands one event of the window's message pump to every source; the actions it pressed.
    // The window takes the presses of windowActions: each pause press (every key-down of
    // Escape, auto-repeats included) flips its active flag, each fullscreen press switches
    // the window.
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

// The page's touch controls (InputTouch.cpp): the control standing for the game key with that
// DOM code ("ArrowLeft", "Space", "Escape"...) went down (down != 0) or up. Called by the page;
// the change reaches the game through the event queue, in order with every other event.
extern "C" void volk_touch(const char* domCode, int down);
