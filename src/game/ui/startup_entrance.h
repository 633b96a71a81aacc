#pragma once

namespace khv::game {

// The screen that the start-up transition reveals (the campaign menu): it readies its entrance, then
// follows the reveal's progress from 0 to 1.
class StartupEntrance {
public:
    virtual ~StartupEntrance() = default;
    virtual void prepare_startup_entrance() = 0;
    virtual void set_startup_progress(double progress) = 0;
};

}  // namespace khv::game
