#pragma once

#include <string>
#include <string_view>

namespace khv::platform {

// The program's own environment variables. The application names their common prefix once at start
// ("APP_" makes `get("DATA_DIR")` read APP_DATA_DIR); the engine asks for its settings by the rest of the
// name and never spells out whose program it runs in. Values are read from the process environment on
// every call, so a variable set later (a test) is seen. Main thread.
class Environment {
public:
    static void set_prefix(std::string prefix);
    static const std::string& prefix();
    // The value of prefix + `key`; empty when it is unset, empty, or no prefix was given.
    static std::string get(std::string_view key);
};

}  // namespace khv::platform
