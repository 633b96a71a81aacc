/*
 * Gives the level editor its clipboard and file choice, with browser services on a web page and
 * desktop ones elsewhere. On the desktop, clipboard calls answer before they return, while a file
 * choice keeps its callback in `_done`. The answer comes from the desktop's dialog, which `poll`
 * watches, or from the game's own picker; both end in `deliver`.
 */
#include "game/editor/level_exchange_services.h"

#include <memory>
#include <utility>

#include "game/editor/level_file_picker.h"
#include "game/editor/web_exchange_services.h"
#include "platform/app/display_server.h"
#include "platform/app/web_page.h"
#include "platform/ui/control.h"

namespace khv::game {

using namespace platform;

std::unique_ptr<LevelExchangeServices> platform_exchange_services(Control& host) {
    if (WebPage::is_available()) return std::make_unique<WebExchangeServices>(host);
    return std::make_unique<DesktopExchangeServices>(host);
}

DesktopExchangeServices::DesktopExchangeServices(Control& host)
    : DesktopExchangeServices(host, !DisplayServer::main().is_headless(), {}) {}

// The picker's callback holds `this`, so the object must stay where it was built. `_picker` is
// declared last and so destroyed first, while `_done` still exists.
DesktopExchangeServices::DesktopExchangeServices(Control& host, bool desktop_dialogs,
                                                 NativeFileDialog::Options options)
    : _desktop_dialogs(desktop_dialogs),
      _native(std::move(options)),
      _picker(host, [this](const FileChoice& choice) { deliver(choice); }) {}

DesktopExchangeServices::~DesktopExchangeServices() = default;

bool DesktopExchangeServices::has_clipboard() const { return DisplayServer::main().has_clipboard(); }

void DesktopExchangeServices::read_clipboard(ClipboardTextRead done) {
    const DisplayServer& display = DisplayServer::main();
    ClipboardRead read;
    if (display.has_clipboard() && display.clipboard_has()) read.text = display.clipboard_get();
    done(std::move(read));
}

void DesktopExchangeServices::write_clipboard(const std::string& text, ClipboardWritten done) {
    DisplayServer& display = DisplayServer::main();
    display.clipboard_set(text);
    done(display.has_clipboard());
}

void DesktopExchangeServices::choose_file(const FileDialogRequest& request, FileChosen done) {
    // One choice at a time: a new request ends the one before as cancelled.
    if (_done) {
        // The dialog is stopped before the old callback runs, so that a late answer from it is not
        // taken for one to the new request.
        _native.cancel();
        deliver(FileChoice::cancelled());
    }
    _done = std::move(done);
    _last_request = request;
    // The desktop keeps its dialog above the game's window.
    if (_last_request.parent_window.empty())
        _last_request.parent_window = DisplayServer::main().portal_window_handle();
    if (_desktop_dialogs && _native.start(_last_request)) return;
    _picker.open(request);
}

void DesktopExchangeServices::poll() {
    if (_native.state() != NativeFileDialog::State::RUNNING) return;
    switch (_native.poll()) {
        case NativeFileDialog::State::CHOSEN:
            deliver(FileChoice::chosen(_native.path()));
            break;
        case NativeFileDialog::State::CANCELLED:
            deliver(FileChoice::cancelled());
            break;
        case NativeFileDialog::State::REFUSED:
            deliver(FileChoice::refused());
            break;
        // `_done` stays set here, so `is_waiting` remains true until the picker answers.
        case NativeFileDialog::State::UNAVAILABLE:
            // None of the desktop's dialogs could show after all: the game's own picker takes over.
            _picker.open(_last_request);
            break;
        default:
            break;
    }
}

void DesktopExchangeServices::deliver(const FileChoice& choice) {
    // The callback is taken out before it runs, so that it may call `choose_file` again without
    // cancelling itself or losing the new callback. A moved-from function has unspecified content,
    // hence the explicit null.
    FileChosen done = std::move(_done);
    _done = nullptr;
    if (done) done(choice);
}

}  // namespace khv::game
