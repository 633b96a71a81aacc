#pragma once

#include <vector>

union SDL_Event;

namespace khv::platform {

// The game pads SDL knows as game controllers, opened as they are plugged in and closed as they are
// unplugged, so their buttons and axes arrive as SDL events (which SdlEventTranslator turns into input
// events). SDL announces the pads already plugged in when the subsystem starts. Main thread.
class SdlGamepads {
public:
    SdlGamepads() = default;
    ~SdlGamepads();
    SdlGamepads(const SdlGamepads&) = delete;
    SdlGamepads& operator=(const SdlGamepads&) = delete;

    // Starts SDL's game controller subsystem; false (the game plays on without pads) when it cannot.
    bool start();
    // Opens a pad on SDL_CONTROLLERDEVICEADDED and closes it on SDL_CONTROLLERDEVICEREMOVED; every other
    // event is left alone. A pad that cannot be opened is skipped.
    void handle(const SDL_Event& event);
    // The pads open now.
    int open_count() const { return static_cast<int>(_open.size()); }

private:
    struct Open {
        void* controller;  // SDL_GameController*
        int instance_id;
    };
    std::vector<Open> _open;
    bool _started = false;
};

}  // namespace khv::platform
