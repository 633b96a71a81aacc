#pragma once

#include <optional>
#include <string>

#include "platform/app/file_dialog_program.h"
#include "platform/app/file_dialog_request.h"
#include "platform/app/portal_file_dialog.h"

namespace khv::platform {

// The desktop's own file dialog, tried in order: the desktop portal where it answers, else zenity, else
// kdialog. A choice that turns out not to be there (no bus, no portal, a program missing or unable to
// show its window) hands over to the next one within the same request; only when none is left is the
// request UNAVAILABLE, and the caller shows its own picker. The player's cancel ends the request in
// whichever dialog showed. Main thread only; `poll` once a frame while RUNNING.
class NativeFileDialog {
public:
    enum class State { IDLE, RUNNING, CHOSEN, CANCELLED, REFUSED, UNAVAILABLE };
    enum class Kind { NONE, PORTAL, ZENITY, KDIALOG };

    // Where to look for each choice; unset fields take the environment's.
    struct Options {
        // The session bus's address; empty for no bus.
        std::optional<std::string> bus_address;
        // The folders searched for zenity and kdialog, as PATH lists them.
        std::optional<std::string> program_path;
        int portal_timeout_ms = PortalFileDialog::DEFAULT_TIMEOUT_MS;
    };

    NativeFileDialog() = default;
    explicit NativeFileDialog(Options options) : _options(std::move(options)) {}
    NativeFileDialog(const NativeFileDialog&) = delete;
    NativeFileDialog& operator=(const NativeFileDialog&) = delete;

    // Starts with the first choice that can start; false and UNAVAILABLE when none can.
    bool start(const FileDialogRequest& request);
    // Hands over the running choice's outcome, going on to the next choice when it was not there.
    State poll();
    State state() const { return _state; }
    // The choice running now, or the one that gave the outcome.
    Kind kind() const { return _kind; }
    // The chosen local path once CHOSEN.
    const std::string& path() const { return _path; }
    // The address that was no local file once REFUSED.
    const std::string& refused_uri() const { return _refused; }
    // Closes whatever dialog is showing and forgets the request.
    void cancel();

private:
    // Starts the first choice after `after` that can start.
    void start_after(Kind after);

    Options _options;
    FileDialogRequest _request;
    PortalFileDialog _portal;
    FileDialogProgram _program;
    State _state = State::IDLE;
    Kind _kind = Kind::NONE;
    std::string _path;
    std::string _refused;
};

}  // namespace khv::platform
