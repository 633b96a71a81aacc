#pragma once

namespace khv::platform {

// The base of every input event (mouse, touch, key, action). A handler marks it handled to stop
// the passes that come after it.
class InputEvent {
public:
    virtual ~InputEvent() = default;

    bool is_handled() const { return _handled; }
    void set_handled(bool handled = true) { _handled = handled; }

private:
    bool _handled = false;
};

}  // namespace khv::platform
