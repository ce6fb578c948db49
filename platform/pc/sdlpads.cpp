// The pads on the desktop: SDL2's game controllers, opened as they arrive
// (hot-plugged, and those there at the first look), each in the lowest free
// slot of the pad table while it stays.
#include "platform/pc/sdlpads.h"

#include "platform/pc/padstate.h"
#include "platform/pc/window.h"

namespace qvg::platform {

namespace {

struct Opened {
    SDL_GameController* controller = nullptr;
    SDL_JoystickID id = -1;
};

Opened opened[PAD_SLOTS];
bool started = false;
bool failed = false;  // no game controllers on this system: no pads, no further tries

int slotof(SDL_JoystickID id) {
    for (int slot = 0; slot < PAD_SLOTS; ++slot)
        if (opened[slot].controller && opened[slot].id == id) return slot;
    return -1;
}

void added(int device) {
    const int slot = padfreeslot();
    if (slot < 0) return;  // more pads than slots: this one waits for a free one (removed)
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(device);
    if (slotof(id) >= 0) return;  // told twice (there at the start, and added)
    SDL_GameController* controller = SDL_GameControllerOpen(device);
    if (!controller) return;
    opened[slot] = {controller, id};
    padconnect(slot);  // what it holds as it comes is pressed now
    for (int button = 0; button < PAD_BUTTON_COUNT; ++button)
        if (SDL_GameControllerGetButton(controller, static_cast<SDL_GameControllerButton>(button)))
            padbutton(slot, button, true);
    for (int axis = 0; axis < PAD_AXIS_COUNT; ++axis)
        padaxis(slot, axis, SDL_GameControllerGetAxis(controller, static_cast<SDL_GameControllerAxis>(axis)));
}

void removed(SDL_JoystickID id) {
    const int slot = slotof(id);
    if (slot < 0) return;
    SDL_GameControllerClose(opened[slot].controller);
    opened[slot] = {};
    paddisconnect(slot);
    for (int device = 0; device < SDL_NumJoysticks(); ++device)  // one that waited takes the slot
        if (SDL_IsGameController(device) && SDL_JoystickGetDeviceInstanceID(device) != id) added(device);
}

void start() {
    started = true;
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // Ctrl-C stays the program's
    failed = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0;
}

}  // namespace

void sdlpadevent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_CONTROLLERDEVICEADDED:
            added(event.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            removed(event.cdevice.which);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            padbutton(slotof(event.cbutton.which), event.cbutton.button, event.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        case SDL_CONTROLLERAXISMOTION:
            padaxis(slotof(event.caxis.which), event.caxis.axis, event.caxis.value);
            break;
        default:
            break;
    }
}

// The window takes every event, the pads' among them; without one the pads'
// events are taken here and the joystick layer's own, which no one reads, dropped.
void padlook() {
    if (!started) start();
    if (failed) return;
    if (windowisopen()) {
        windowshow(SHOW_AT_POLL);
        return;
    }
    SDL_PumpEvents();
    SDL_Event events[16];
    int count = 0;
    while ((count = SDL_PeepEvents(events, 16, SDL_GETEVENT, SDL_CONTROLLERAXISMOTION, SDL_CONTROLLERSENSORUPDATE)) > 0)
        for (int i = 0; i < count; ++i) sdlpadevent(events[i]);
    SDL_FlushEvents(SDL_JOYAXISMOTION, SDL_JOYBATTERYUPDATED);
}

}  // namespace qvg::platform
