/*
 * Looks up environment variables by joining one process-wide prefix to the key asked for.
 */
#include "platform/core/environment.h"

#include <cstdlib>

namespace khv::platform {

namespace {
// Built on first use, so it is ready even when called during another file's static initialisation.
std::string& prefix_text() {
    static std::string prefix;
    return prefix;
}
}  // namespace

void Environment::set_prefix(std::string prefix) { prefix_text() = std::move(prefix); }

const std::string& Environment::prefix() { return prefix_text(); }

std::string Environment::get(std::string_view key) {
    if (prefix_text().empty()) return {};
    const std::string name = prefix_text() + std::string(key);
    const char* value = std::getenv(name.c_str());
    return value != nullptr ? std::string(value) : std::string();
}

}  // namespace khv::platform
