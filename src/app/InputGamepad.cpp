// Gamepads as an input source, through SDL's game controller API (on Linux, Windows, and in the
// page, where the browser's Gamepad API feeds SDL): every pad plugged in, before or while the
// game runs, up to maxPads at once.
#include <SDL.h>

#include <cmath>

#include "app/Diagnostics.h"
#include "app/Input.h"

namespace {

constexpr int maxPads = 8;
// Of the stick's travel: a worn stick rests a few percent off centre.
constexpr float deadZone = 0.3f;
// tan(22.5 degrees): the stick gives one of the eight directions the arrow keys make, each
// owning the 45 degrees around it.
constexpr float sectorSlope = 0.41421356f;

struct Pad {
    SDL_GameController* controller = nullptr;
    SDL_JoystickID id = -1;
    ActionSet ignored = 0;  // held when the focus left: released until let go of
};
Pad pads[maxPads];
bool started = false;

void startPads() {
    // NOTE: the pads already plugged in arrive as added events, as any later one does.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        writeDiagnostic(stderr, "Gamepads are not available: %s", SDL_GetError());
        return;
    }
    started = true;
}

Pad* findPad(SDL_JoystickID id) {
    for (Pad& pad : pads) {
        if (pad.controller != nullptr && pad.id == id) {
            return &pad;
        }
    }
    return nullptr;
}

void openPad(int deviceIndex) {
    if (findPad(SDL_JoystickGetDeviceInstanceID(deviceIndex)) != nullptr) {
        return;  // SDL may announce a pad twice
    }
    Pad* slot = nullptr;
    for (Pad& pad : pads) {
        if (pad.controller == nullptr) {
            slot = &pad;
            break;
        }
    }
    if (slot == nullptr) {
        writeDiagnostic(stderr, "Gamepad %s: more than %d at once, not used",
                        SDL_GameControllerNameForIndex(deviceIndex), maxPads);
        return;
    }
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (controller == nullptr) {
        writeDiagnostic(stderr, "Gamepad %d cannot be opened: %s", deviceIndex, SDL_GetError());
        return;
    }
    *slot = Pad{controller, SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller)), 0};
}

void closePad(SDL_JoystickID id) {
    if (Pad* pad = findPad(id)) {
        SDL_GameControllerClose(pad->controller);
        *pad = Pad{};
    }
}

float stick(SDL_GameController* controller, SDL_GameControllerAxis axis) {
    const float value = static_cast<float>(SDL_GameControllerGetAxis(controller, axis)) / 32767.0f;
    return value < -1.0f ? -1.0f : value;
}

ActionSet readPad(SDL_GameController* controller) {
    // clang-format off
    static const struct {
        SDL_GameControllerButton button;
        Action action;
    } buttons[] = {
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT,  Action::left},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, Action::right},
        {SDL_CONTROLLER_BUTTON_DPAD_UP,    Action::up},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN,  Action::down},
        {SDL_CONTROLLER_BUTTON_A,          Action::cameraMode},  // south
        {SDL_CONTROLLER_BUTTON_Y,          Action::projection},  // north
        {SDL_CONTROLLER_BUTTON_START,      Action::pause},
    };
    // clang-format on
    ActionSet held = 0;
    for (const auto& b : buttons) {
        if (SDL_GameControllerGetButton(controller, b.button) != 0) {
            held |= actionBit(b.action);
        }
    }
    // The left stick, past its dead zone, as the arrow keys: one of eight directions.
    const float x = stick(controller, SDL_CONTROLLER_AXIS_LEFTX);
    const float y = -stick(controller, SDL_CONTROLLER_AXIS_LEFTY);  // SDL's y grows downwards
    if (x * x + y * y > deadZone * deadZone) {
        if (std::fabs(x) > sectorSlope * std::fabs(y)) {
            held |= actionBit(x > 0.0f ? Action::right : Action::left);
        }
        if (std::fabs(y) > sectorSlope * std::fabs(x)) {
            held |= actionBit(y > 0.0f ? Action::up : Action::down);
        }
    }
    return held;
}

ActionSet handlePadEvent(const SDL_Event& event) {
    if (!started) {
        return 0;
    }
    switch (event.type) {
        case SDL_CONTROLLERDEVICEADDED:
            openPad(event.cdevice.which);
            return 0;
        case SDL_CONTROLLERDEVICEREMOVED:
            closePad(event.cdevice.which);
            return 0;
        case SDL_CONTROLLERBUTTONDOWN:
            // Start pauses as Escape does: as the press arrives, also while paused.
            return event.cbutton.button == SDL_CONTROLLER_BUTTON_START &&
                           findPad(event.cbutton.which) != nullptr
                       ? actionBit(Action::pause)
                       : 0;
        case SDL_WINDOWEVENT:
            // NOTE: as the keyboard's keys are let go of when the focus leaves, what a pad
            // holds then counts as released until it is let go of and pressed again.
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                for (Pad& pad : pads) {
                    if (pad.controller != nullptr) {
                        pad.ignored = readPad(pad.controller);
                    }
                }
            }
            return 0;
        default:
            return 0;
    }
}

ActionSet pollPads() {
    ActionSet held = 0;
    for (Pad& pad : pads) {
        if (pad.controller == nullptr) {
            continue;
        }
        const ActionSet now = readPad(pad.controller);
        pad.ignored &= now;
        held |= now & ~pad.ignored;
    }
    return held;
}

}  // namespace

extern const InputSource gamepadInput;
const InputSource gamepadInput{&startPads, &handlePadEvent, &pollPads};
