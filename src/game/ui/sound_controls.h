#pragma once

#include <string>
#include <string_view>

namespace khv::game {

// The bus volumes, read and set by the whole game through these operations, and the arithmetic of the
// sound dialog's two sliders (0 to 100 percent). The volumes live in the mixer; nothing here keeps a copy.
//
// The row of buttons and the dialog itself are built on these once the control toolkit exists.
class SoundControls {
public:
    // The bus's linear volume; 1.0 when there is no such bus.
    static double volume_for(std::string_view bus);
    // Sets the bus's linear volume, clamped to 0..1; nothing when there is no such bus.
    static void set_volume(std::string_view bus, double volume);

    // The figure beside a slider: "80%". Never looked up in the translations.
    static std::string percent_text(int value);
    // A slider's value under a finger at `x` (slider-local units): the grabber's half width `grabber_half`
    // is margin at both ends; right to left, the far left end is the maximum.
    static double value_from_finger(double x, double width, double grabber_half, double min, double max,
                                    bool right_to_left);
};

}  // namespace khv::game
