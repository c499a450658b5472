// VirtualPad: attaching and detaching through SDL's virtual joystick driver.
#include "support/VirtualPad.h"

VirtualPad::VirtualPad(int buttons, int axes) {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.nbuttons = static_cast<Uint16>(buttons);
    desc.naxes = static_cast<Uint16>(axes);
    desc.name = "virtual pad";
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    joystick = index >= 0 ? SDL_JoystickOpen(index) : nullptr;
}

void VirtualPad::unplug() {
    if (joystick == nullptr) {
        return;
    }
    const SDL_JoystickID id = SDL_JoystickInstanceID(joystick);
    SDL_JoystickClose(joystick);
    joystick = nullptr;
    // NOTE: by instance, not by the index it was attached at: unplugging others moves indices.
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (SDL_JoystickGetDeviceInstanceID(i) == id) {
            SDL_JoystickDetachVirtual(i);
        }
    }
}
