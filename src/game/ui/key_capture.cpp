/*
 * Decides what a key press means while the settings dialog is open: Escape is tested first, then
 * whether a row is capturing, then repeats and modifiers, and last the binding itself. A refused
 * key changes only the status text, so the row goes on listening and the next press is another
 * try.
 */
#include "game/ui/key_capture.h"

#include "game/data/desktop_preferences.h"
#include "platform/input/input_event.h"
#include "platform/input/key.h"
#include "platform/io/error_code.h"

namespace khv::game {

namespace {

// The layout's code for Escape: its control character, whatever the layout.
constexpr int32_t ESCAPE_KEY_CODE = 0x1B;

}  // namespace

void KeyCapture::start(int index) {
    if (index < 0 || index >= static_cast<int>(DesktopPreferences::ACTIONS.size())) return;
    _listening = index;
    _status = STATUS_LISTENING;
}

void KeyCapture::stop() {
    _listening = -1;
    _status = STATUS_NORMAL;
}

KeyCapture::Outcome KeyCapture::handle_key(const platform::InputEventKey& event, bool dialog_open) {
    if (!dialog_open || !event.pressed) return Outcome::IGNORED;
    const bool escape = event.physical_key == platform::Key::ESCAPE || event.key == ESCAPE_KEY_CODE;
    if (escape) {
        // Without this a held Escape would cancel the capture and then, on its next repeat, close
        // the dialog too.
        if (event.echo) return Outcome::CONSUMED;
        if (_listening >= 0) {
            stop();
            return Outcome::CANCELLED;
        }
        return Outcome::CLOSE_REQUESTED;
    }
    if (_listening < 0) return Outcome::IGNORED;
    if (event.echo) return Outcome::CONSUMED;
    if (event.modifiers.any()) {
        _status = STATUS_MODIFIER;
        return Outcome::CONSUMED;
    }
    // The physical key is preferred, so a binding follows the key's place; the layout's code
    // serves only when that place is unknown.
    const long long code = event.physical_key != platform::Key::UNKNOWN
                               ? static_cast<long long>(event.physical_key)
                               : static_cast<long long>(event.key);
    if (_preferences->bind_key(_listening, code) != platform::ErrorCode::SUCCESS) {
        _status = STATUS_REFUSED;
        return Outcome::CONSUMED;
    }
    stop();
    return Outcome::BOUND;
}

void KeyCapture::reset_keys() {
    _preferences->keys = DesktopPreferences::DEFAULT_KEYS;
    stop();
}

}  // namespace khv::game
