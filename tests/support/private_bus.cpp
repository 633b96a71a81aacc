/*
 * Writes the service files and a bus configuration into a temporary folder, spawns dbus-daemon on
 * them and reads the address the daemon prints through a pipe. Any failure on the way leaves the
 * address empty rather than throwing. The destructor stops the daemon and waits for it.
 */
#include "support/private_bus.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace khv::testing {

namespace {

// A busy machine may take its time to start the daemon: this is a ceiling, not a wait.
constexpr auto START_CEILING = std::chrono::seconds(60);

constexpr const char* CONFIG =
    R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=/tmp</listen>
  <auth>EXTERNAL</auth>
  <servicedir>SERVICES</servicedir>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";

}  // namespace

PrivateBus::PrivateBus(const std::vector<std::pair<std::string, std::string>>& services) {
    const std::string folder = _folder / "services";
    std::filesystem::create_directory(folder);
    for (const auto& [name, content] : services) std::ofstream(folder + "/" + name) << content;
    std::string text = CONFIG;
    // The 8 is the length of the placeholder SERVICES, which gives way to the folder's path.
    text.replace(text.find("SERVICES"), 8, folder);
    const std::string config = _folder / "bus.conf";
    std::ofstream(config) << text;
    int fds[2];
    // Close-on-exec keeps both pipe ends out of the daemon. The copy that dup2 makes as its
    // standard output does not inherit the flag and stays open.
    if (::pipe2(fds, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    // Its complaints about limits it may not raise are no concern of the tests.
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> args = {"dbus-daemon", "--config-file=" + config, "--nofork", "--nopidfile",
                                     "--print-address"};
    // These pointers lead into the strings of `args`, which must stay unchanged until the spawn is
    // done.
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const int failed = ::posix_spawnp(&_pid, "dbus-daemon", &actions, nullptr, argv.data(), environ);
    // The parent's write end is closed right after this; while it stayed open, a daemon that died
    // would never show up as end of file in the read loop.
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (failed != 0) {
        // Tells the destructor that there is no process to signal.
        _pid = -1;
        ::close(fds[0]);
        return;
    }
    // The daemon writes its address as one line once it listens.
    std::string line;
    const auto until = std::chrono::steady_clock::now() + START_CEILING;
    // The address may arrive in pieces, so reading goes on until a newline. Each poll lasts at
    // most a second, which lets the deadline be looked at again, and end of file stops the loop at
    // once.
    while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < until) {
        pollfd waiting{fds[0], POLLIN, 0};
        if (::poll(&waiting, 1, 1000) <= 0) continue;
        char buffer[512];
        const ssize_t got = ::read(fds[0], buffer, sizeof buffer);
        if (got <= 0) break;
        line.append(buffer, static_cast<size_t>(got));
    }
    ::close(fds[0]);
    // Without a full line the address stays empty, but the process id is kept and the destructor
    // still ends the daemon.
    if (line.find('\n') != std::string::npos) _address = line.substr(0, line.find('\n'));
}

// The daemon is reaped in this body, before the members go, so its folder outlives it.
PrivateBus::~PrivateBus() {
    if (_pid <= 0) return;
    ::kill(_pid, SIGTERM);
    int status = 0;
    ::waitpid(_pid, &status, 0);
}

}  // namespace khv::testing
