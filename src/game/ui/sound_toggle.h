#pragma once

#include <string_view>

namespace khv::game {

// The mute state of all sound, read and set by the whole game through these operations. The state
// lives in the mixer ("SFX" and "Music" buses); nothing here keeps a copy.
//
// The button itself ("Звук: вкл" / "Звук: выкл") is built on these once the control toolkit exists;
// its texts are given here so the words live in one place.
class SoundToggle {
public:
    // True when the "SFX" bus exists and is muted.
    static bool is_muted();
    // Mutes or unmutes "SFX" and "Music", each only if the bus exists.
    static void set_muted(bool muted);
    // The button's text and tooltip for a state: Russian source texts, shown through tr().
    static std::string_view text_for(bool muted);
    static std::string_view tooltip_for(bool muted);
};

}  // namespace khv::game
