/*
 * Runs one file request through the portal, zenity and kdialog in turn until one of them gives an
 * outcome. start() enters the chain at its head, and poll() copies the running choice's result or,
 * when that choice proves unavailable, calls start_after() to move on. The caller therefore sees
 * RUNNING across a handover and UNAVAILABLE only when the chain is used up.
 */
#include "platform/app/native_file_dialog.h"

#include <cstdlib>

namespace khv::platform {

namespace {

// The order in which the choices are tried.
constexpr NativeFileDialog::Kind ORDER[] = {NativeFileDialog::Kind::PORTAL, NativeFileDialog::Kind::ZENITY,
                                            NativeFileDialog::Kind::KDIALOG};

}  // namespace

bool NativeFileDialog::start(const FileDialogRequest& request) {
    cancel();
    // The request is kept because a later poll() may need it to start the next choice.
    _request = request;
    start_after(Kind::NONE);
    return _state == State::RUNNING;
}

void NativeFileDialog::start_after(Kind after) {
    // Entries up to and including `after` are skipped: after ZENITY, PORTAL is passed over, ZENITY
    // sets `past`, and KDIALOG is the first one tried. After KDIALOG nothing is left, and the loop
    // falls through to UNAVAILABLE.
    bool past = after == Kind::NONE;
    for (const Kind kind : ORDER) {
        if (!past) {
            past = kind == after;
            continue;
        }
        _kind = kind;
        _state = State::RUNNING;
        if (kind == Kind::PORTAL) {
            const std::string address =
                _options.bus_address ? *_options.bus_address : PortalFileDialog::session_bus_address();
            // Success here means only that the exchange has begun; a missing bus or portal shows
            // up later, in poll().
            if (_portal.start(_request, address, _options.portal_timeout_ms)) return;
            continue;
        }
        const char* path = std::getenv("PATH");
        const std::string folders =
            _options.program_path ? *_options.program_path : std::string(path ? path : "");
        const FileDialogProgram::Program program =
            kind == Kind::ZENITY ? FileDialogProgram::Program::ZENITY : FileDialogProgram::Program::KDIALOG;
        if (_program.start(program, _request, folders)) return;
    }
    _kind = Kind::NONE;
    _state = State::UNAVAILABLE;
}

NativeFileDialog::State NativeFileDialog::poll() {
    if (_state != State::RUNNING) return _state;
    if (_kind == Kind::PORTAL) {
        switch (_portal.poll()) {
            case PortalFileDialog::State::CHOSEN:
                _path = _portal.path();
                _state = State::CHOSEN;
                break;
            case PortalFileDialog::State::CANCELLED:
                _state = State::CANCELLED;
                break;
            case PortalFileDialog::State::REFUSED:
                _refused = _portal.uri();
                _state = State::REFUSED;
                break;
            case PortalFileDialog::State::UNAVAILABLE:
                // This sets _state anew, to RUNNING when another choice starts, so the return
                // below reports the handover's result.
                start_after(Kind::PORTAL);
                break;
            default:
                break;
        }
        return _state;
    }
    switch (_program.poll()) {
        case FileDialogProgram::State::CHOSEN:
            _path = _program.path();
            _state = State::CHOSEN;
            break;
        case FileDialogProgram::State::CANCELLED:
            _state = State::CANCELLED;
            break;
        case FileDialogProgram::State::UNAVAILABLE:
            start_after(_kind);
            break;
        default:
            break;
    }
    return _state;
}

void NativeFileDialog::cancel() {
    _portal.cancel();
    _program.cancel();
    _path.clear();
    _refused.clear();
    _kind = Kind::NONE;
    _state = State::IDLE;
}

}  // namespace khv::platform
