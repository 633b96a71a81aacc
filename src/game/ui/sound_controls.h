#pragma once

#include <string>
#include <string_view>

#include "platform/core/signal.h"
#include "platform/ui/box_container.h"

namespace khv::platform {
class AcceptDialog;
class Button;
class CanvasLayer;
class Label;
}  // namespace khv::platform

namespace khv::game {

class DesktopOptions;
class SoundToggle;
class VolumeSlider;

// The row of sound buttons (the mute toggle, which takes the spare width, the sound settings button
// "♫" and the desktop options button) and the sound settings dialog with a volume slider for each of
// the buses "Music" and "SFX". Also the operations with which the whole game reads and sets the bus
// volumes. The volumes live in the mixer; nothing here keeps a copy.
//
// Every change the row makes (the toggle's press, a slider moved) is reported by `settings_changed`;
// saving is the owner's. The desktop options report their own changes. The dialog keeps working while
// the game is paused.
class SoundControls : public platform::HBoxContainer {
public:
    explicit SoundControls(std::string name = "SoundControls");
    ~SoundControls() override;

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

    // Sets both sliders from the bus volumes (x 100) without reporting a change, opens the dialog
    // centred and focuses the music slider.
    void open_settings();
    // Gives the other two buttons the toggle's looks; runs on entering the tree, and again after the
    // toggle was dressed inside the tree.
    void match_toggle_looks();

    SoundToggle* toggle() const { return _toggle; }
    platform::Button* settings_button() const { return _settings_button; }
    DesktopOptions* desktop_options() const { return _desktop; }
    platform::AcceptDialog* dialog() const { return _dialog; }
    VolumeSlider* music_slider() const { return _music_slider; }
    VolumeSlider* effects_slider() const { return _effects_slider; }
    platform::Label* music_figure() const { return _music_figure; }
    platform::Label* effects_figure() const { return _effects_figure; }

    platform::Signal<> settings_changed;

protected:
    // The other two buttons take the toggle's looks (its owner may have dressed it since it was built).
    void _enter_tree() override;
    // While the dialog is open, keys that none of its controls took go no further.
    void _unhandled_input(platform::InputEvent& event) override;

private:
    VolumeSlider* add_slider_row(std::string_view caption, const char* bus, platform::Label*& figure);
    void update_figures();

    SoundToggle* _toggle = nullptr;
    platform::Button* _settings_button = nullptr;
    DesktopOptions* _desktop = nullptr;
    platform::CanvasLayer* _layer = nullptr;
    platform::AcceptDialog* _dialog = nullptr;
    VolumeSlider* _music_slider = nullptr;
    VolumeSlider* _effects_slider = nullptr;
    platform::Label* _music_figure = nullptr;
    platform::Label* _effects_figure = nullptr;
};

}  // namespace khv::game
