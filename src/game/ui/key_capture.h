#pragma once

#include <string_view>

#include "platform/text/translation_server.h"

namespace khv::platform {
class InputEventKey;
}

namespace khv::game {

class DesktopPreferences;

// The key capture of the desktop settings dialog: which action's key is being captured, the status
// line, and what a key press does while the dialog is open. It edits the preferences in place; the
// dialog acts on the outcome (refresh, close, report the change). Status texts are Russian source
// texts, shown through tr().
class KeyCapture {
public:
    enum class Outcome {
        IGNORED,          // left to the dialog's controls
        CONSUMED,         // taken, nothing else to do (an auto-repeat, a refused key)
        CANCELLED,        // Escape ended the capture: refresh
        CLOSE_REQUESTED,  // Escape with nothing captured: close the dialog
        BOUND,            // a key was bound: refresh and report the change
    };

    static constexpr std::string_view STATUS_NORMAL =
        platform::tr_noop("Настройки сохраняются автоматически");
    static constexpr std::string_view STATUS_LISTENING =
        platform::tr_noop("Нажми новую клавишу. Esc — отмена.");
    static constexpr std::string_view STATUS_MODIFIER =
        platform::tr_noop("Выбери одну клавишу без Ctrl, Alt или Shift.");
    static constexpr std::string_view STATUS_REFUSED =
        platform::tr_noop("Эта клавиша занята или недоступна.");
    // A binding button's text while its row captures.
    static constexpr std::string_view PRESS_A_KEY = platform::tr_noop("Нажми клавишу…");

    explicit KeyCapture(DesktopPreferences& preferences) : _preferences(&preferences) {}

    void set_preferences(DesktopPreferences& preferences) { _preferences = &preferences; }

    // Starts capturing for action `index` (0..3; another row's capture moves here).
    void start(int index);
    // Ends any capture and puts the normal status back (the dialog's refresh).
    void stop();
    // Index of the action being captured, -1 for none.
    int listening() const { return _listening; }
    std::string_view status() const { return _status; }
    void set_status(std::string_view status) { _status = status; }

    // What a key event does, given whether the dialog is open. Acts only on presses.
    Outcome handle_key(const platform::InputEventKey& event, bool dialog_open);
    // Restores the default keys and ends any capture.
    void reset_keys();

private:
    DesktopPreferences* _preferences;
    int _listening = -1;
    std::string_view _status = STATUS_NORMAL;
};

}  // namespace khv::game
