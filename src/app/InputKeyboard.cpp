// The keyboard as an input source: the game's keys (gameKeys) by scancode.
#include "app/Input.h"
#include "app/Keyboard.h"

namespace {

// NOTE: the held keys come from the keyboard's own snapshot, so the keys it polls and the
// order it polls them in stay the keyboard's; a game key it does not poll (Escape, F11) is
// never held here and acts only by its key-down events. SDL lets go of every key when the
// window loses the focus.
ActionSet pollKeys() {
    keyboard.poll();
    ActionSet held = 0;
    for (const GameKey& key : gameKeys) {
        if (key.modifiers == KMOD_NONE && keyboard.isDown(key.scancode)) {
            held |= actionBit(key.action);
        }
    }
    return held;
}

// The window's actions are taken as their key-downs arrive. Pause on every key-down,
// auto-repeats included, as the game has always paused; fullscreen on the first only, or a
// held key would flip the window back and forth.
ActionSet pressKeys(const SDL_Event& event) {
    if (event.type != SDL_KEYDOWN) {
        return 0;
    }
    ActionSet pressed = 0;
    for (const GameKey& key : gameKeys) {
        const ActionSet action = actionBit(key.action);
        if ((action & windowActions) == 0 || event.key.keysym.scancode != key.scancode ||
            (key.modifiers != KMOD_NONE && (event.key.keysym.mod & key.modifiers) == 0) ||
            (key.action == Action::fullscreen && event.key.repeat != 0)) {
            continue;
        }
        pressed |= action;
    }
    return pressed;
}

}  // namespace

extern const InputSource keyboardInput;
const InputSource keyboardInput{nullptr, &pressKeys, &pollKeys};
