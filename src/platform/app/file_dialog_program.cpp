/*
 * Runs zenity or kdialog as a child process and turns its exit code and output into a chosen path,
 * a cancel or a failure. start() looks the program up and builds its arguments; start_program()
 * spawns it with its output and error output on two pipes and enters RUNNING. While that lasts,
 * poll() empties both pipes without blocking and checks whether the child has ended, upon which
 * finish() settles the final state. Both starting methods call cancel() first, which stops and
 * reaps a running child, so one object holds one child at most.
 */
#include "platform/app/file_dialog_program.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace khv::platform {

namespace {

// What zenity and kdialog exit with when the player closes the dialog without choosing; a toolkit that
// cannot open the display exits with it too, after saying so on its error output.
constexpr int EXIT_CANCELLED = 1;

bool is_executable(const std::string& path) {
    struct stat info {};
    // The regular-file test matters because a folder usually passes X_OK as well; stat follows
    // links, so a link to a program counts.
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

}  // namespace

FileDialogProgram::~FileDialogProgram() { cancel(); }

std::string FileDialogProgram::find_program(std::string_view name, std::string_view search_path) {
    // A name with a slash would reach outside the listed folders, so it finds nothing.
    if (name.empty() || name.find('/') != std::string_view::npos) return {};
    std::string_view rest = search_path;
    while (true) {
        const size_t colon = rest.find(':');
        // With "/usr/bin::/bin" the rounds see "/usr/bin", "" and "/bin". On the last one colon is
        // npos, so substr takes all that is left.
        const std::string_view folder = rest.substr(0, colon);
        // An empty entry is the working folder, which is no place to pick a program from.
        if (!folder.empty()) {
            std::string candidate = std::string(folder) + "/" + std::string(name);
            if (is_executable(candidate)) return candidate;
        }
        if (colon == std::string_view::npos) break;
        rest.remove_prefix(colon + 1);
    }
    return {};
}

std::string FileDialogProgram::find_program(std::string_view name) {
    const char* path = std::getenv("PATH");
    return path == nullptr ? std::string() : find_program(name, path);
}

bool FileDialogProgram::failed_to_show(int code, std::string_view errors) {
    // Exit code 1 alone is ambiguous, so the error text decides: 1 with "cannot open display" is a
    // failure to show, 1 with other text or none stays a cancel.
    if (code != EXIT_CANCELLED) return false;
    std::string lower(errors);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // GTK says "cannot open display", Qt "could not connect to display".
    return lower.find("open display") != std::string::npos ||
           lower.find("connect to display") != std::string::npos;
}

std::vector<std::string> FileDialogProgram::zenity_arguments(const FileDialogRequest& request) {
    // The first entry is only a placeholder, which start() replaces with the full path. Joining a
    // value to its option with "=" keeps a title that begins with a dash from being read as an
    // option.
    std::vector<std::string> args = {"zenity", "--file-selection", "--title=" + request.title};
    if (request.save) {
        args.push_back("--save");
        args.push_back("--confirm-overwrite");
        if (!request.proposed_name.empty()) args.push_back("--filename=" + request.proposed_name);
    }
    // Zenity takes the description first, as in "Maps | *.ext"; kdialog below takes the pattern
    // first.
    if (!request.filter_pattern.empty())
        args.push_back("--file-filter=" + request.filter_description + " | " + request.filter_pattern);
    return args;
}

std::vector<std::string> FileDialogProgram::kdialog_arguments(const FileDialogRequest& request) {
    const std::string filter = request.filter_pattern.empty()
                                   ? std::string()
                                   : request.filter_pattern + "|" + request.filter_description;
    // The start location and the filter go by position, so "." fills the location's place when no
    // name is proposed; otherwise the filter would be taken for it.
    return {"kdialog",
            "--title",
            request.title,
            request.save ? "--getsavefilename" : "--getopenfilename",
            request.save && !request.proposed_name.empty() ? request.proposed_name : std::string("."),
            filter};
}

bool FileDialogProgram::start(Program program, const FileDialogRequest& request,
                              std::string_view search_path) {
    cancel();
    const char* name = program == Program::ZENITY ? "zenity" : "kdialog";
    const std::string found = find_program(name, search_path);
    if (found.empty()) {
        _state = State::UNAVAILABLE;
        return false;
    }
    std::vector<std::string> args =
        program == Program::ZENITY ? zenity_arguments(request) : kdialog_arguments(request);
    // The list begins with the bare program name; start_program() needs the path that was found.
    args[0] = found;
    return start_program(args);
}

bool FileDialogProgram::start_program(const std::vector<std::string>& arguments) {
    cancel();
    // Set ahead of the work, so that each early return below leaves UNAVAILABLE behind.
    _state = State::UNAVAILABLE;
    if (arguments.empty()) return false;
    int out[2];
    int err[2];
    // O_CLOEXEC keeps the four pipe ends from leaking into the child; the copies made by dup2 as 1
    // and 2 do not carry the flag and stay open there.
    if (::pipe2(out, O_CLOEXEC) != 0) return false;
    if (::pipe2(err, O_CLOEXEC) != 0) {
        ::close(out[0]);
        ::close(out[1]);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    std::vector<char*> argv;
    // The pointers borrow from `arguments`, which outlives the spawn call; the list must end in a
    // null pointer.
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    // A program named by path runs as given; nothing goes through a shell.
    const int failed = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    // The parent's write ends are closed whether or not the spawn worked, since the child has its
    // own copies as 1 and 2.
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    ::close(err[1]);
    if (failed != 0) {
        ::close(out[0]);
        ::close(err[0]);
        return false;
    }
    // Without O_NONBLOCK the read in drain() would hold up the main loop whenever the dialog is
    // open and silent.
    for (int fd : {out[0], err[0]}) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    _pid = pid;
    _pipe = out[0];
    _error_pipe = err[0];
    _output.clear();
    _errors.clear();
    _path.clear();
    _overflow = false;
    _state = State::RUNNING;
    return true;
}

void FileDialogProgram::drain(int fd, std::string& into, bool stop_on_overflow) {
    char buffer[1024];
    while (fd >= 0) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got > 0) {
            // With 8000 bytes held, room is 192: a read of 1024 appends 192 and counts as
            // overflow. The inner min keeps the unsigned subtraction from wrapping.
            const size_t room = MAX_OUTPUT - std::min(MAX_OUTPUT, into.size());
            if (static_cast<size_t>(got) > room) {
                into.append(buffer, room);
                // Too long a path is no path; too long an error output is only cut.
                if (stop_on_overflow) {
                    _overflow = true;
                    if (_pid > 0) ::kill(_pid, SIGTERM);
                    return;
                }
                // Reading goes on with the surplus thrown away, because a full error pipe would
                // block the program.
                continue;
            }
            into.append(buffer, static_cast<size_t>(got));
            continue;
        }
        if (got < 0 && errno == EINTR) continue;
        // Zero is the end of the output and a negative result mostly means nothing to read yet;
        // either way poll() carries on from here.
        return;
    }
}

FileDialogProgram::State FileDialogProgram::poll() {
    if (_state != State::RUNNING) return _state;
    // Draining comes before the wait, so a program that fills a pipe can go on writing and reach
    // its end. After an overflow the path output is left alone, since its result is already
    // settled.
    if (!_overflow) drain(_pipe, _output, true);
    drain(_error_pipe, _errors, false);
    int status = 0;
    const pid_t done = ::waitpid(_pid, &status, WNOHANG);
    if (done == _pid) finish(status);
    return _state;
}

void FileDialogProgram::finish(int status) {
    // Whatever is left in the pipes came before the end.
    if (!_overflow) drain(_pipe, _output, true);
    // The program may have written between poll()'s reads and its exit, so both pipes are read
    // once more before they close.
    drain(_error_pipe, _errors, false);
    close_pipes();
    _pid = -1;
    while (!_output.empty() && (_output.back() == '\n' || _output.back() == '\r')) _output.pop_back();
    const bool exited = WIFEXITED(status);
    const int code = exited ? WEXITSTATUS(status) : -1;
    // These cases are tested before the exit code, so a missing display, which also exits with 1,
    // is not reported as the player's cancel. A program ended by a signal has no exit code and
    // counts as unavailable too.
    if (_overflow || !exited || failed_to_show(code, _errors)) {
        _state = State::UNAVAILABLE;
    } else if (code == 0 && !_output.empty() && _output.find('\n') == std::string::npos &&
               _output.find('\0') == std::string::npos) {
        _path = _output;
        _state = State::CHOSEN;
    } else if (code == EXIT_CANCELLED) {
        _state = State::CANCELLED;
    } else {
        _state = State::UNAVAILABLE;
    }
    _output.clear();
    _errors.clear();
}

void FileDialogProgram::close_pipes() {
    if (_pipe >= 0) ::close(_pipe);
    if (_error_pipe >= 0) ::close(_error_pipe);
    _pipe = -1;
    _error_pipe = -1;
}

void FileDialogProgram::cancel() {
    if (_pid > 0) {
        ::kill(_pid, SIGTERM);
        // Waiting after the signal reaps the child, which would otherwise remain as a zombie
        // process.
        int status = 0;
        ::waitpid(_pid, &status, 0);
    }
    close_pipes();
    _pid = -1;
    _state = State::IDLE;
}

}  // namespace khv::platform
