#include "game/editor/level_exchange_services.h"

#include <memory>

#include "game/editor/level_file_picker.h"
#include "platform/app/display_server.h"
#include "platform/ui/control.h"

namespace khv::game {

using namespace platform;

DesktopExchangeServices::DesktopExchangeServices(Control& host) : _host(host) {}

DesktopExchangeServices::~DesktopExchangeServices() = default;

bool DesktopExchangeServices::has_clipboard() const { return DisplayServer::main().has_clipboard(); }

std::optional<std::string> DesktopExchangeServices::clipboard_text() const {
    const DisplayServer& display = DisplayServer::main();
    if (!display.has_clipboard() || !display.clipboard_has()) return std::nullopt;
    return display.clipboard_get();
}

void DesktopExchangeServices::set_clipboard_text(const std::string& text) {
    DisplayServer::main().clipboard_set(text);
}

void DesktopExchangeServices::choose_file(const FileDialogRequest& request, FileChosen done) {
    // One choice at a time: a new request ends the one before as cancelled.
    if (_done) deliver(std::nullopt);
    _done = std::move(done);
    _last_request = request;
    if (!DisplayServer::main().is_headless() && _native.start(request)) return;
    open_picker(request);
}

void DesktopExchangeServices::poll() {
    if (_native.state() != NativeFileDialog::State::RUNNING) return;
    switch (_native.poll()) {
        case NativeFileDialog::State::CHOSEN:
            deliver(_native.path());
            break;
        case NativeFileDialog::State::CANCELLED:
            deliver(std::nullopt);
            break;
        case NativeFileDialog::State::UNAVAILABLE: {
            // The program could not show a dialog after all: the game's own picker takes over.
            open_picker(_last_request);
            break;
        }
        default:
            break;
    }
}

void DesktopExchangeServices::open_picker(const FileDialogRequest& request) {
    if (_picker == nullptr) {
        _picker = _host.add_child(std::make_unique<LevelFilePicker>());
        _picker->chosen.connect(&_host, [this](const std::string& path) { deliver(path); });
        _picker->cancelled.connect(&_host, [this] { deliver(std::nullopt); });
    }
    _picker->open(request);
}

void DesktopExchangeServices::deliver(std::optional<std::string> path) {
    FileChosen done = std::move(_done);
    _done = nullptr;
    if (done) done(std::move(path));
}

}  // namespace khv::game
