#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/input_event.h"

namespace khv::platform {

// Named input actions ("ability", "pause", ...) and the events bound to each. Key events match by
// physical key (modifiers and auto-repeat are for the handler to judge); mouse button events match by
// button; game pad button events match by button, on any pad. One map serves the whole process.
class InputMap {
public:
    static InputMap& singleton();

    bool has_action(std::string_view action) const;
    void add_action(const std::string& action);
    void erase_action(std::string_view action);
    std::vector<std::string> actions() const;

    // Binds a copy of `event` (a key, mouse button or pad button event); an equal binding is not added twice.
    void action_add_event(std::string_view action, const InputEvent& event);
    void action_erase_events(std::string_view action);
    // The bound events in binding order (empty for an unknown action).
    const std::vector<std::shared_ptr<const InputEvent>>& action_events(std::string_view action) const;

    // Whether `event` is a press or release of something bound to `action`.
    bool event_is_action(const InputEvent& event, std::string_view action) const;
    // Whether two binding events name the same key or button.
    static bool events_match(const InputEvent& binding, const InputEvent& event);

    // A key binding event for `key`.
    static std::unique_ptr<InputEventKey> key_event(Key key);
    // A pad button binding event for `button`.
    static std::unique_ptr<InputEventJoypadButton> joy_button_event(JoyButton button);

private:
    std::map<std::string, std::vector<std::shared_ptr<const InputEvent>>, std::less<>> _actions;
};

}  // namespace khv::platform
