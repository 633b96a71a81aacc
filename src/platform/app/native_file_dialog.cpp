#include "platform/app/native_file_dialog.h"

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

// What zenity and kdialog exit with when the player closes the dialog without choosing.
constexpr int EXIT_CANCELLED = 1;

bool is_executable(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

}  // namespace

NativeFileDialog::~NativeFileDialog() { cancel(); }

std::string NativeFileDialog::find_program(std::string_view name) {
    if (name.empty() || name.find('/') != std::string_view::npos) return {};
    const char* path = std::getenv("PATH");
    if (path == nullptr) return {};
    std::string_view rest = path;
    while (true) {
        const size_t colon = rest.find(':');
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

std::vector<std::string> NativeFileDialog::zenity_arguments(const FileDialogRequest& request) {
    std::vector<std::string> args = {"zenity", "--file-selection", "--title=" + request.title};
    if (request.save) {
        args.push_back("--save");
        args.push_back("--confirm-overwrite");
        if (!request.proposed_name.empty()) args.push_back("--filename=" + request.proposed_name);
    }
    if (!request.filter_pattern.empty())
        args.push_back("--file-filter=" + request.filter_description + " | " + request.filter_pattern);
    return args;
}

std::vector<std::string> NativeFileDialog::kdialog_arguments(const FileDialogRequest& request) {
    const std::string filter = request.filter_pattern.empty()
                                   ? std::string()
                                   : request.filter_pattern + "|" + request.filter_description;
    return {"kdialog",
            "--title",
            request.title,
            request.save ? "--getsavefilename" : "--getopenfilename",
            request.save && !request.proposed_name.empty() ? request.proposed_name : std::string("."),
            filter};
}

bool NativeFileDialog::start(const FileDialogRequest& request) {
    cancel();
    for (const char* program : {"zenity", "kdialog"}) {
        const std::string found = find_program(program);
        if (found.empty()) continue;
        std::vector<std::string> args =
            std::string_view(program) == "zenity" ? zenity_arguments(request) : kdialog_arguments(request);
        args[0] = found;
        return start_program(args);
    }
    _state = State::UNAVAILABLE;
    return false;
}

bool NativeFileDialog::start_program(const std::vector<std::string>& arguments) {
    cancel();
    _state = State::UNAVAILABLE;
    if (arguments.empty()) return false;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    // A program named by path runs as given; nothing goes through a shell.
    const int failed = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (failed != 0) {
        ::close(fds[0]);
        return false;
    }
    ::fcntl(fds[0], F_SETFL, ::fcntl(fds[0], F_GETFL) | O_NONBLOCK);
    _pid = pid;
    _pipe = fds[0];
    _output.clear();
    _path.clear();
    _overflow = false;
    _state = State::RUNNING;
    return true;
}

NativeFileDialog::State NativeFileDialog::poll() {
    if (_state != State::RUNNING) return _state;
    char buffer[1024];
    while (true) {
        const ssize_t got = ::read(_pipe, buffer, sizeof buffer);
        if (got > 0) {
            if (_output.size() + static_cast<size_t>(got) > MAX_OUTPUT) {
                _overflow = true;
                ::kill(_pid, SIGTERM);
                break;
            }
            _output.append(buffer, static_cast<size_t>(got));
            continue;
        }
        if (got < 0 && errno == EINTR) continue;
        break;
    }
    int status = 0;
    const pid_t done = ::waitpid(_pid, &status, WNOHANG);
    if (done == _pid) finish(status);
    return _state;
}

void NativeFileDialog::finish(int status) {
    // Whatever is left in the pipe came before the end.
    char buffer[1024];
    ssize_t got = 0;
    while (!_overflow && (got = ::read(_pipe, buffer, sizeof buffer)) > 0) {
        if (_output.size() + static_cast<size_t>(got) > MAX_OUTPUT)
            _overflow = true;
        else
            _output.append(buffer, static_cast<size_t>(got));
    }
    ::close(_pipe);
    _pipe = -1;
    _pid = -1;
    while (!_output.empty() && (_output.back() == '\n' || _output.back() == '\r')) _output.pop_back();
    const bool exited = WIFEXITED(status);
    const int code = exited ? WEXITSTATUS(status) : -1;
    if (_overflow || !exited) {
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
}

void NativeFileDialog::cancel() {
    if (_pid > 0) {
        ::kill(_pid, SIGTERM);
        int status = 0;
        ::waitpid(_pid, &status, 0);
    }
    if (_pipe >= 0) ::close(_pipe);
    _pid = -1;
    _pipe = -1;
    _state = State::IDLE;
}

}  // namespace khv::platform
