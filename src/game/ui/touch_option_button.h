#pragma once
#include <string>

#include "platform/ui/option_button.h"

namespace khv::game {

// An option button whose drop-down list can be used with a finger: while the list is open, one followed
// finger's press, drag and release reach the list as left-button mouse input marked as emulated from
// touch; every other touch meanwhile is swallowed. Losing application focus closes the list.
class TouchOptionButton : public platform::OptionButton {
public:
    explicit TouchOptionButton(std::string name = {});

    // The finger being followed, -1 when none.
    int followed_finger() const;

protected:
    void _notification(int what) override;

private:
    class TouchBridge;
    TouchBridge* _bridge = nullptr;
};

}  // namespace khv::game
