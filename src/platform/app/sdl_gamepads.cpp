#include "platform/app/sdl_gamepads.h"

#include <algorithm>

#include <SDL.h>

namespace khv::platform {

SdlGamepads::~SdlGamepads() {
    for (const Open& pad : _open) SDL_GameControllerClose(static_cast<SDL_GameController*>(pad.controller));
    _open.clear();
    if (_started) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool SdlGamepads::start() {
    if (_started) return true;
    _started = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    return _started;
}

void SdlGamepads::handle(const SDL_Event& ev) {
    if (ev.type == SDL_CONTROLLERDEVICEADDED) {
        // `which` is the device index here; the pad's events name its instance id.
        SDL_GameController* controller = SDL_GameControllerOpen(ev.cdevice.which);
        if (controller == nullptr) return;
        const int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
        if (std::any_of(_open.begin(), _open.end(),
                        [id](const Open& pad) { return pad.instance_id == id; })) {
            // Opened twice (announced at start and again): SDL counts opens, so give this one back.
            SDL_GameControllerClose(controller);
            return;
        }
        _open.push_back({controller, id});
    } else if (ev.type == SDL_CONTROLLERDEVICEREMOVED) {
        const auto it = std::find_if(_open.begin(), _open.end(),
                                     [&](const Open& pad) { return pad.instance_id == ev.cdevice.which; });
        if (it == _open.end()) return;
        SDL_GameControllerClose(static_cast<SDL_GameController*>(it->controller));
        _open.erase(it);
    }
}

}  // namespace khv::platform
