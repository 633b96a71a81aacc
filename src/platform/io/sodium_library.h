#pragma once

namespace khv::platform {

// libsodium must be initialised once before use; every user in the engine calls this first. Safe to call
// any number of times; returns false only when the library could not be initialised.
class SodiumLibrary {
public:
    static bool ensure_initialized();
};

}  // namespace khv::platform
