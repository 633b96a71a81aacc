#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/app/file_dialog_request.h"

namespace khv::platform {

// One of the desktop's file dialog programs (zenity or kdialog) run beside the main loop: `start` launches
// it without a shell, its arguments as a list, and `poll` (once a frame) collects the chosen path from its
// output, read without blocking and bounded to MAX_OUTPUT bytes. CANCELLED is only the player closing the
// dialog: a program that is missing, cannot start, cannot reach the display or ends any other way is
// UNAVAILABLE, so the caller goes on to its next choice. Main thread only.
class FileDialogProgram {
public:
    enum class State { IDLE, RUNNING, CHOSEN, CANCELLED, UNAVAILABLE };
    enum class Program { ZENITY, KDIALOG };
    // A path longer than this is no path: the program is stopped and the dialog unavailable. What the
    // program writes to its error output is kept up to this length too.
    static constexpr size_t MAX_OUTPUT = 8192;

    FileDialogProgram() = default;
    FileDialogProgram(const FileDialogProgram&) = delete;
    FileDialogProgram& operator=(const FileDialogProgram&) = delete;
    // Stops a program still running.
    ~FileDialogProgram();

    // Starts `program` for `request`, found on `search_path` (a PATH-like list of folders); false and
    // UNAVAILABLE when it is not there or cannot start.
    bool start(Program program, const FileDialogRequest& request, std::string_view search_path);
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
    // The full path of an executable `name` in one of the folders of `search_path`; empty when there is
    // none.
    static std::string find_program(std::string_view name, std::string_view search_path);
    // The same on the environment's PATH.
    static std::string find_program(std::string_view name);
    // Whether a program that exited with `code` after writing `errors` could not show its window at all
    // (no display to open), which is no choice of the player's.
    static bool failed_to_show(int code, std::string_view errors);

private:
    void drain(int fd, std::string& into, bool stop_on_overflow);
    void finish(int status);
    void close_pipes();

    State _state = State::IDLE;
    int _pid = -1;
    int _pipe = -1;
    int _error_pipe = -1;
    std::string _output;
    std::string _errors;
    std::string _path;
    bool _overflow = false;
};

}  // namespace khv::platform
