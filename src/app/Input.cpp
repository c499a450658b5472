// Input: every device's events and held actions, and the direction the held arrows make.
#include "app/Input.h"

// The devices, each defined in a file of its own.
extern const InputSource keyboardInput;  // InputKeyboard.cpp
extern const InputSource gamepadInput;   // InputGamepad.cpp
extern const InputSource touchInput;     // InputTouch.cpp

namespace {
// Every call below walks the sources in this order, and each source sees every event or poll.
const InputSource* const sources[] = {&keyboardInput, &gamepadInput, &touchInput};

// Indexed by each Action's value, so the names must stay in the enum's order.
const char* const actionNames[actionCount] = {
    "left", "right", "up", "down", "cameraMode", "projection", "pause", "fullscreen",
};
}  // namespace

Input input;

const char* getActionName(Action action) {
    const auto index = static_cast<unsigned>(action);
    // A value outside the enum gives nullptr instead of reading past the table.
    return index < actionCount ? actionNames[index] : nullptr;
}

void Input::start() {
    for (const InputSource* source : sources) {
        // The keyboard and touch sources have no start and are skipped here.
        if (source->start != nullptr) {
            source->start();
        }
    }
}

ActionSet Input::handleEvent(const SDL_Event& event) {
    ActionSet pressed = 0;
    for (const InputSource* source : sources) {
        pressed |= source->handleEvent(event);
    }
    return pressed;
}

void Input::poll() {
    // Rebuilt from zero each poll, so an action no source reports any longer drops out.
    held = 0;
    for (const InputSource* source : sources) {
        held |= source->poll();
    }
    // Left wins over right and up over down: holding left and right together gives x = -1.
    if (isHeld(Action::left)) {
        direction.x = -1.0f;
    } else if (isHeld(Action::right)) {
        direction.x = 1.0f;
    } else {
        direction.x = 0.0f;
    }
    if (isHeld(Action::up)) {
        direction.y = 1.0f;
    } else if (isHeld(Action::down)) {
        direction.y = -1.0f;
    } else {
        direction.y = 0.0f;
    }
}
