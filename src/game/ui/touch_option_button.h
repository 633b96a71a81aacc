#pragma once
#include <string>

#include "platform/ui/option_button.h"

namespace khv::game {

// An option button whose drop-down list can be used with a finger: while the list is open, one followed
// finger's press, drag and release reach the list as left-button mouse input marked as emulated from
// touch; every other touch meanwhile is swallowed. Losing application focus closes the list. A list
// opened by a finger has rows at least FINGER_ROW_HEIGHT units tall; the mouse and the keyboard open it
// with the toolkit's rows.
class TouchOptionButton : public platform::OptionButton {
public:
    explicit TouchOptionButton(std::string name = {});

    static constexpr float FINGER_ROW_HEIGHT = 46.0f;

    // The finger being followed, -1 when none.
    int followed_finger() const;

protected:
    void _notification(int what) override;
    void _gui_input(platform::InputEvent& event) override;

private:
    class TouchBridge;
    // Sets the list's row spacing for a finger or for the mouse and keyboard; runs before it opens.
    void use_finger_rows(bool finger);

    TouchBridge* _bridge = nullptr;
    int _desktop_separation = -1;  // the list's own row spacing, read before it is first changed
};

}  // namespace khv::game
