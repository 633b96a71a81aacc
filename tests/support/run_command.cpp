/*
 * Runs the program through the shell with its three standard streams redirected to files in a
 * temporary folder, then reads the output back. The environment and folder helpers undo their work
 * in their destructors.
 */
#include "support/run_command.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/wait.h>
#include <unistd.h>

namespace khv::testing {

namespace {

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace

CommandResult run_khvostoboi(const std::string& args, const std::string& input) {
    TempDir io;
    const std::string in_path = io.path() + "/in", out_path = io.path() + "/out",
                      err_path = io.path() + "/err";
    // The temporary stream closes at the end of this statement, so the input is on disk before the
    // command opens it.
    std::ofstream(in_path, std::ios::binary) << input;
    // The paths are quoted but `args` goes in as it is, so the shell splits it and honours its
    // quoting.
    const std::string command = std::string("'") + KHV_BINARY + "' " + args + " <'" + in_path + "' >'" +
                                out_path + "' 2>'" + err_path + "'";
    const int status = std::system(command.c_str());
    CommandResult result;
    // Stays -1 when the shell did not exit normally.
    result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = slurp(out_path);
    result.err = slurp(err_path);
    return result;
}

ScopedEnv::ScopedEnv(std::string name, const std::string& value) : _name(std::move(name)) {
    if (const char* old = std::getenv(_name.c_str())) {
        // Keeps a variable that was set but empty apart from one that was not set, which the
        // destructor removes again.
        _had = true;
        _old = old;
    }
    setenv(_name.c_str(), value.c_str(), 1);
}

ScopedEnv::~ScopedEnv() {
    if (_had)
        setenv(_name.c_str(), _old.c_str(), 1);
    else
        unsetenv(_name.c_str());
}

TempDir::TempDir() {
    // mkdtemp replaces the X's in place. If it fails the path stays empty, and the destructor
    // removes nothing.
    std::string pattern = (std::filesystem::temp_directory_path() / "khv-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) _path = pattern;
}

TempDir::~TempDir() {
    std::error_code ec;
    if (!_path.empty()) std::filesystem::remove_all(_path, ec);
}

}  // namespace khv::testing
