/*
 * Builds the level file picker on first use, keeps it for later requests, and turns its two
 * signals into one answer callback.
 */
#include "game/editor/hosted_file_picker.h"

#include <memory>
#include <string>

#include "game/editor/level_exchange_services.h"
#include "game/editor/level_file_picker.h"

namespace khv::game {

HostedFilePicker::HostedFilePicker(platform::Control& host, Answer answer)
    : _host(host), _answer(std::move(answer)) {}

HostedFilePicker::~HostedFilePicker() {
    if (_picker == nullptr) return;
    // Both handlers capture `this` but are connected on the host's behalf, so they go first:
    // closing must not call into an object being destroyed.
    _picker->chosen.disconnect_all();
    _picker->cancelled.disconnect_all();
    if (_picker->is_open()) _picker->close();
}

void HostedFilePicker::open(const platform::FileDialogRequest& request) {
    if (_picker == nullptr) {
        _picker = _host.add_child(std::make_unique<LevelFilePicker>());
        _picker->chosen.connect(&_host,
                                [this](const std::string& path) { _answer(FileChoice::chosen(path)); });
        _picker->cancelled.connect(&_host, [this] { _answer(FileChoice::cancelled()); });
    }
    _picker->open(request);
}

}  // namespace khv::game
