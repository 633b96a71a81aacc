#pragma once

#include <cstdint>
#include <string>

namespace khv::cli {

// `khvostoboi play --headless --script FILE [--size WxH] [--locale L]`: the game under its shell with
// the player's profile, played by the script in FILE (ScriptDriver) in fixed steps, without a window.
// Prints "first_interactive_ms: N" (wall time from `started_us` to the end of the first frame in which
// the first screen takes input), then whatever the script prints. Exit 0 when every command passed,
// 1 when one failed or the script cannot be read.
struct PlayScriptOptions {
    std::string script_path;
    int width = 1280;
    int height = 720;
    std::string locale;       // empty: the profile's
    uint64_t started_us = 0;  // platform::monotonic_usec() when the command started
};

int run_play_script(const PlayScriptOptions& options);

}  // namespace khv::cli
