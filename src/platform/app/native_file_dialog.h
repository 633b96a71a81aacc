#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace khv::platform {

// What a file dialog asks for: a file to open or a place to save, with one filter.
struct FileDialogRequest {
    bool save = false;
    std::string title;
    std::string filter_pattern;      // "*.khblevel"
    std::string filter_description;  // shown beside the pattern
    std::string media_type;          // "application/json"
    std::string proposed_name;       // saving only: the name offered
};

// The desktop's own file dialog, run as an outside program (zenity, else kdialog) beside the main loop:
// `start` launches it without a shell, its arguments as a list, and `poll` (once a frame) collects the
// chosen path from its output, read without blocking and bounded to MAX_OUTPUT bytes. No program, a
// program that cannot start or one that ends with a failure counts as no native dialog, so the caller
// can fall back to its own. Main thread only.
class NativeFileDialog {
public:
    enum class State { IDLE, RUNNING, CHOSEN, CANCELLED, UNAVAILABLE };
    // A path longer than this is no path: the program is stopped and the dialog unavailable.
    static constexpr size_t MAX_OUTPUT = 8192;

    NativeFileDialog() = default;
    NativeFileDialog(const NativeFileDialog&) = delete;
    NativeFileDialog& operator=(const NativeFileDialog&) = delete;
    // Stops a program still running.
    ~NativeFileDialog();

    // Starts the first dialog program found on PATH; UNAVAILABLE (and false) when there is none or it
    // cannot start.
    bool start(const FileDialogRequest& request);
    // Runs one program: `arguments[0]` is its full path, the rest its arguments.
    bool start_program(const std::vector<std::string>& arguments);
    // Reads what the program wrote and whether it ended; the state after.
    State poll();
    State state() const { return _state; }
    // The chosen path once CHOSEN.
    const std::string& path() const { return _path; }
    // Stops the program and forgets the request.
    void cancel();

    // The argument lists of the two programs for a request.
    static std::vector<std::string> zenity_arguments(const FileDialogRequest& request);
    static std::vector<std::string> kdialog_arguments(const FileDialogRequest& request);
    // The full path of an executable `name` on PATH; empty when there is none.
    static std::string find_program(std::string_view name);

private:
    void finish(int status);

    State _state = State::IDLE;
    int _pid = -1;
    int _pipe = -1;
    std::string _output;
    std::string _path;
    bool _overflow = false;
};

}  // namespace khv::platform
