/*
 * Keeps the subcommands in one list that static registrations fill and main searches by name.
 */
#include "cli/command.h"

#include <algorithm>

namespace khv::cli {

namespace {

std::vector<Command>& registry() {
    // Built on first use, so a registration may run before this file's own statics are set up.
    static std::vector<Command> commands;
    return commands;
}

}  // namespace

void register_command(const Command& command) { registry().push_back(command); }

std::vector<Command> commands() {
    std::vector<Command> sorted = registry();
    std::sort(sorted.begin(), sorted.end(),
              [](const Command& a, const Command& b) { return a.name < b.name; });
    return sorted;
}

const Command* find_command(std::string_view name) {
    for (const Command& c : registry())
        if (c.name == name) return &c;
    return nullptr;
}

}  // namespace khv::cli
