// The page's touch controls as an input source. Each control stands for one of the game's
// keys, named by its DOM code; the page says when a finger goes down on a control and when the
// last one comes off (volk_touch), and that change reaches the game through SDL's event queue.
#include <SDL.h>

#include <cstdint>
#include <cstring>

#include "app/Diagnostics.h"
#include "app/Input.h"

namespace {

Uint32 touchEventType = 0;  // SDL's user event type for a control's change; 0 until the first
ActionSet down = 0;         // the controls a finger is on
ActionSet tapped = 0;       // went down since the last poll

ActionSet handleTouchEvent(const SDL_Event& event) {
    if (touchEventType != 0 && event.type == touchEventType) {
        const ActionSet action = actionBit(static_cast<Action>(event.user.code));
        if (event.user.data1 == nullptr) {
            down &= ~action;
            return 0;
        }
        down |= action;
        tapped |= action;
        return action & windowActions;
    }
    // NOTE: as the keyboard's keys are let go of when the focus leaves (another tab, another
    // window), a finger on a control then counts as lifted.
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        down = 0;
        tapped = 0;
    }
    return 0;
}

// NOTE: a tap shorter than a frame went down and up between two polls; it still counts as
// held for the one poll after it, so that a quick tap on the mode button is never lost.
ActionSet pollTouch() {
    const ActionSet held = down | tapped;
    tapped = 0;
    return held;
}

}  // namespace

extern const InputSource touchInput;
const InputSource touchInput{nullptr, &handleTouchEvent, &pollTouch};

extern "C" void volk_touch(const char* domCode, int isDown) {
    const GameKey* key = nullptr;
    for (const GameKey& k : gameKeys) {
        if (key == nullptr && domCode != nullptr && std::strcmp(k.domCode, domCode) == 0) {
            key = &k;
        }
    }
    if (key == nullptr) {
        writeDiagnostic(stderr, "Touch control for no game key: %s",
                        domCode != nullptr ? domCode : "(none)");
        return;
    }
    if (touchEventType == 0) {
        const Uint32 type = SDL_RegisterEvents(1);
        if (type == static_cast<Uint32>(-1)) {
            writeDiagnostic(stderr, "Touch controls are off: SDL has no user event left");
            return;
        }
        touchEventType = type;
    }
    SDL_Event event{};
    event.type = touchEventType;
    event.user.code = static_cast<Sint32>(key->action);
    // NOTE: a pointer that is null or not carries up or down; nothing is pointed at.
    event.user.data1 = isDown != 0 ? &touchEventType : nullptr;
    SDL_PushEvent(&event);
}
