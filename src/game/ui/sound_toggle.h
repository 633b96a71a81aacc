#pragma once

#include <string>
#include <string_view>

#include "platform/ui/button.h"

namespace khv::game {

// The button that mutes or unmutes all sound ("Звук: вкл" / "Звук: выкл"), and the operations with
// which the whole game reads and sets the mute state. The state lives in the mixer ("SFX" and
// "Music" buses); the button keeps no copy and refreshes its text and tooltip from the mixer.
//
// The button handles its own press before any other listener of `pressed` (it connects first, when it
// is built), so a save made on the press stores the new state.
class SoundToggle : public platform::Button {
public:
    static constexpr platform::Vec2 MINIMUM_SIZE{158, 56};

    explicit SoundToggle(std::string name = "SoundToggle");

    // True when the "SFX" bus exists and is muted.
    static bool is_muted();
    // Mutes or unmutes "SFX" and "Music", each only if the bus exists.
    static void set_muted(bool muted);
    // The button's text and tooltip for a state: Russian source texts, shown through tr().
    static std::string_view text_for(bool muted);
    static std::string_view tooltip_for(bool muted);

    // Reads the mute state from the mixer into the text and tooltip.
    void refresh();

protected:
    void _enter_tree() override;
    void _notification(int what) override;
};

}  // namespace khv::game
