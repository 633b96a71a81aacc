#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "platform/app/file_dialog_request.h"

namespace khv::platform {

// The desktop portal's file chooser (org.freedesktop.portal.FileChooser on the session bus): OpenFile or
// SaveFile, then the Request object's Response signal. The whole exchange runs on a thread of its own with
// its own bus connection, so the window keeps drawing; `poll` (once a frame, main thread) hands the
// outcome over. The portal counts as there when its name has an owner or the bus can start it; a portal
// that is not there, answers a call with an error or not within the timeout, or ends the request some
// other way than the player's choice or cancel is UNAVAILABLE, and the caller goes on to its next choice.
// A chosen address that is no local file (file:// only) is REFUSED and kept in `uri`.
class PortalFileDialog {
public:
    enum class State { IDLE, RUNNING, CHOSEN, CANCELLED, REFUSED, UNAVAILABLE };
    // The longest address taken from the portal.
    static constexpr size_t MAX_URI = 8192;
    // How long a call may go unanswered, in milliseconds, unless the caller says otherwise.
    static constexpr int DEFAULT_TIMEOUT_MS = 10000;

    PortalFileDialog() = default;
    PortalFileDialog(const PortalFileDialog&) = delete;
    PortalFileDialog& operator=(const PortalFileDialog&) = delete;
    // Cancels a request still running and waits for its thread.
    ~PortalFileDialog();

    // Asks the portal on the bus at `bus_address` (a D-Bus address; empty: no bus, UNAVAILABLE at once and
    // false). Each call of the exchange may take up to `timeout_ms`; the player's choosing has no limit.
    bool start(const FileDialogRequest& request, const std::string& bus_address,
               int timeout_ms = DEFAULT_TIMEOUT_MS);
    // The state after handing over whatever the thread has finished.
    State poll();
    State state() const { return _state; }
    // The chosen local path once CHOSEN.
    const std::string& path() const { return _path; }
    // The address the portal gave once CHOSEN or REFUSED.
    const std::string& uri() const { return _uri; }
    // Asks the portal to close its dialog, ends the thread and forgets the request (IDLE).
    void cancel();

    // The local path of a file:// address: an empty host or "localhost", then an absolute path whose %XX
    // escapes are decoded; nothing for any other scheme or host, a query or fragment, a bad escape, an
    // escaped NUL or slash, or an address longer than MAX_URI.
    static std::optional<std::string> path_from_uri(std::string_view uri);
    // The session bus of the environment: DBUS_SESSION_BUS_ADDRESS when set, else the user's bus socket
    // $XDG_RUNTIME_DIR/bus when there is one; empty for no session bus. Never starts a bus.
    static std::string session_bus_address();

    struct Job;

private:
    State _state = State::IDLE;
    std::string _path;
    std::string _uri;
    std::shared_ptr<Job> _job;
    std::thread _thread;
};

}  // namespace khv::platform
