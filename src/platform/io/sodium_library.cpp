#include "platform/io/sodium_library.h"

#include <sodium.h>

namespace khv::platform {

bool SodiumLibrary::ensure_initialized() {
    // A function-local static runs sodium_init exactly once, even if the engine ever grows threads.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

}  // namespace khv::platform
