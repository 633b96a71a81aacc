#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace khv::cli {

// A subcommand of the khvostoboi executable. `run` gets the words after the subcommand's name and
// returns the process exit code.
struct Command {
    std::string_view name;
    std::string_view usage;    // e.g. "level validate FILE"
    std::string_view summary;  // one line for `khvostoboi help`
    int (*run)(std::span<const std::string> args);
};

void register_command(const Command& command);
// Every registered command, sorted by name.
std::vector<Command> commands();
const Command* find_command(std::string_view name);

struct CommandRegistration {
    explicit CommandRegistration(const Command& command) { register_command(command); }
};

}  // namespace khv::cli

// Registers a subcommand from its own source file: KHV_COMMAND(help, "help", "Lists the subcommands",
// run_help).
#define KHV_COMMAND(id, usage, summary, fn) \
    static const ::khv::cli::CommandRegistration khv_command_##id({#id, usage, summary, fn})
