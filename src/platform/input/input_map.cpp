/*
 * Keeps a table from action names to the events bound to each, and tells whether an incoming event
 * belongs to an action. An action has to be added before events can be bound to it. Bindings are
 * stored as clones, and event_is_action runs the incoming event against them with events_match,
 * the same test that turns away duplicates when binding.
 */
#include "platform/input/input_map.h"

#include <algorithm>

namespace khv::platform {

InputMap& InputMap::singleton() {
    // Allocated on the first call and not deleted, so code running during static destruction can
    // still use the map.
    static InputMap* map = new InputMap();
    return *map;
}

bool InputMap::has_action(std::string_view action) const { return _actions.find(action) != _actions.end(); }

// try_emplace leaves an action that already exists, and its bindings, untouched.
void InputMap::add_action(const std::string& action) { _actions.try_emplace(action); }

void InputMap::erase_action(std::string_view action) {
    const auto it = _actions.find(action);
    if (it != _actions.end()) _actions.erase(it);
}

std::vector<std::string> InputMap::actions() const {
    std::vector<std::string> names;
    for (const auto& [name, events] : _actions) names.push_back(name);
    return names;
}

void InputMap::action_add_event(std::string_view action, const InputEvent& event) {
    const auto it = _actions.find(action);
    // An unknown action is ignored rather than created.
    if (it == _actions.end()) return;
    for (const auto& bound : it->second)
        if (events_match(*bound, event)) return;
    std::shared_ptr<InputEvent> copy = event.clone();
    // The binding starts unhandled even when it was cloned from an event that had already been
    // handled.
    copy->set_handled(false);
    it->second.push_back(std::move(copy));
}

void InputMap::action_erase_events(std::string_view action) {
    const auto it = _actions.find(action);
    if (it != _actions.end()) it->second.clear();
}

const std::vector<std::shared_ptr<const InputEvent>>& InputMap::action_events(std::string_view action) const {
    // Gives the returned reference something that outlives the call when the action is unknown.
    static const std::vector<std::shared_ptr<const InputEvent>> none;
    const auto it = _actions.find(action);
    return it == _actions.end() ? none : it->second;
}

// The binding's class picks the branch, and the event must be of that class too. The pressed state
// is not compared, so a release matches as well as a press. A binding to UNKNOWN, NONE or INVALID
// matches nothing, not even an equal one.
bool InputMap::events_match(const InputEvent& binding, const InputEvent& event) {
    if (const auto* bk = dynamic_cast<const InputEventKey*>(&binding)) {
        const auto* k = dynamic_cast<const InputEventKey*>(&event);
        return k != nullptr && bk->physical_key != Key::UNKNOWN && k->physical_key == bk->physical_key;
    }
    if (const auto* bb = dynamic_cast<const InputEventMouseButton*>(&binding)) {
        const auto* b = dynamic_cast<const InputEventMouseButton*>(&event);
        return b != nullptr && b->button == bb->button && bb->button != MouseButton::NONE;
    }
    if (const auto* bj = dynamic_cast<const InputEventJoypadButton*>(&binding)) {
        const auto* j = dynamic_cast<const InputEventJoypadButton*>(&event);
        return j != nullptr && j->button == bj->button && bj->button != JoyButton::INVALID;
    }
    return false;
}

bool InputMap::event_is_action(const InputEvent& event, std::string_view action) const {
    const auto& events = action_events(action);
    return std::any_of(events.begin(), events.end(),
                       [&](const std::shared_ptr<const InputEvent>& b) { return events_match(*b, event); });
}

std::unique_ptr<InputEventKey> InputMap::key_event(Key key) {
    auto e = std::make_unique<InputEventKey>();
    e->physical_key = key;
    e->pressed = true;
    return e;
}

std::unique_ptr<InputEventJoypadButton> InputMap::joy_button_event(JoyButton button) {
    auto e = std::make_unique<InputEventJoypadButton>();
    e->button = button;
    e->pressed = true;
    return e;
}

}  // namespace khv::platform
