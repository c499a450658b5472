// The keyboard as an input source: the game's keys (gameKeys) by scancode.
#include "app/Input.h"
#include "app/Keyboard.h"

namespace {

// NOTE: the held keys come from the keyboard's own snapshot, so the keys it polls and the
// order it polls them in stay the keyboard's; a game key it does not poll (Escape) is never
// held here and acts only by its key-down events.
ActionSet pollKeys() {
    keyboard.poll();
    ActionSet held = 0;
    for (const GameKey& key : gameKeys) {
        if (keyboard.isDown(key.scancode)) {
            held |= actionBit(key.action);
        }
    }
    return held;
}

// Pause is the one action taken as its key-down events arrive (while paused the game does not
// poll): every key-down, auto-repeats included.
ActionSet pressKeys(const SDL_Event& event) {
    if (event.type != SDL_KEYDOWN) {
        return 0;
    }
    ActionSet pressed = 0;
    for (const GameKey& key : gameKeys) {
        if (key.action == Action::pause && event.key.keysym.scancode == key.scancode) {
            pressed |= actionBit(key.action);
        }
    }
    return pressed;
}

}  // namespace

extern const InputSource keyboardInput;
const InputSource keyboardInput{&pressKeys, &pollKeys};
