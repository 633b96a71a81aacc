/*
 * Builds the row of sound buttons and a dialog whose two sliders write straight to the mixer's
 * buses. The constructor makes every control, so the dialog exists from the start and is only
 * shown later. A slider's position is just a view of its bus: open_settings reads the bus volumes
 * into the sliders and figures, and from then on a moved slider sets its bus, rewrites its figure
 * and emits settings_changed, in that order.
 */
#include "game/ui/sound_controls.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/ui/desktop_options.h"
#include "game/ui/sound_toggle.h"
#include "game/ui/volume_slider.h"
#include "platform/audio/audio_server.h"
#include "platform/core/scene_tree.h"
#include "platform/input/input_event.h"
#include "platform/render/canvas_layer.h"
#include "platform/text/translation_server.h"
#include "platform/ui/accept_dialog.h"
#include "platform/ui/button.h"
#include "platform/ui/gui_manager.h"
#include "platform/ui/label.h"

namespace khv::game {

using namespace platform;

namespace {

// Ten below the popup layer, so anything shown on that layer stays above the dialog.
constexpr int DIALOG_LAYER = GuiManager::POPUP_LAYER - 10;

// The looks a button takes from another: every style box, text colour and font setting a Button has.
void copy_button_looks(const Button& from, Button& to) {
    // The overrides are taken at the moment of the call. Dressing `from` differently later does
    // not reach `to` until this runs again.
    for (const char* box : {"normal", "hover", "pressed", "disabled", "focus"})
        to.add_theme_stylebox_override(box, from.theme_stylebox(box));
    for (const char* color : {"font_color", "font_hover_color", "font_pressed_color", "font_disabled_color"})
        to.add_theme_color_override(color, from.theme_color(color));
    to.add_theme_font_size_override("font_size", from.theme_font_size("font_size"));
    to.add_theme_font_weight_override("font", from.theme_font_weight("font"));
}

}  // namespace

SoundControls::SoundControls(std::string name) : HBoxContainer(std::move(name)) {
    add_theme_constant_override("separation", 8);
    set_process_mode(ProcessMode::ALWAYS);
    set_process_unhandled_input(true);
    _toggle = create_child<SoundToggle>();
    _toggle->set_h_size_flags(SIZE_EXPAND_FILL);
    // The toggle's own press handler was connected in its constructor, so the mute state has
    // already changed when this one reports it.
    _toggle->pressed.connect(this, [this] { settings_changed.emit(); });
    _settings_button = create_child<Button>("♫", "SoundSettings");
    _settings_button->set_tooltip_text(tr("Настройки звука"));
    _settings_button->set_custom_minimum_size({56, 56});
    _settings_button->pressed.connect(this, [this] { open_settings(); });
    _desktop = create_child<DesktopOptions>();

    // The layer gets its dialog while still owned here; add_child then takes ownership and hands
    // back the plain pointer that _layer keeps.
    auto layer = std::make_unique<CanvasLayer>("DialogLayer");
    layer->set_layer(DIALOG_LAYER);
    _dialog = layer->create_child<AcceptDialog>("SoundDialog");
    _layer = add_child(std::move(layer));
    _dialog->set_title(tr("Настройки звука"));
    _dialog->set_ok_button_text(tr("Закрыть"));
    _dialog->set_text({});
    _dialog->content()->add_theme_constant_override("separation", 12);
    // The caption goes in as source text because add_slider_row looks it up itself, for the label
    // and again for the tooltip. The last argument is the field that receives the row's figure
    // label.
    _music_slider = add_slider_row(tr_noop("Музыка"), AudioServer::MUSIC_BUS, _music_figure);
    _effects_slider = add_slider_row(tr_noop("Эффекты"), AudioServer::SFX_BUS, _effects_figure);
    auto* hint = _dialog->content()->create_child<Label>(tr("Громкость сохраняется автоматически"), "Hint");
    hint->set_autowrap(true);
    hint->add_theme_font_size_override("font_size", 15);
    // A finger still down when the dialog closes may never send its release here, so both sliders
    // drop the finger they follow.
    _dialog->visibility_changed.connect(this, [this] {
        _music_slider->forget_finger();
        _effects_slider->forget_finger();
    });
}

SoundControls::~SoundControls() = default;

// Needs _dialog to exist already. Node names come from the bus: "Music" gives MusicRow,
// MusicSlider and MusicFigure.
VolumeSlider* SoundControls::add_slider_row(std::string_view caption, const char* bus, Label*& figure) {
    auto* row = _dialog->content()->create_child<HBoxContainer>(std::string(bus) + "Row");
    row->add_theme_constant_override("separation", 12);
    auto* label = row->create_child<Label>(tr(caption));
    label->set_custom_minimum_size({110, 0});
    label->set_vertical_alignment(VerticalAlignment::CENTER);
    auto* slider = row->create_child<VolumeSlider>(std::string(bus) + "Slider");
    // Whole percents on the slider, 0..1 in the mixer: a value of 80 is set as 0.8.
    slider->set_range(0, 100, 1);
    slider->set_h_size_flags(SIZE_EXPAND_FILL);
    slider->set_custom_minimum_size({220, 44});
    slider->set_tooltip_text(tr(caption));
    figure = row->create_child<Label>(percent_text(0), std::string(bus) + "Figure");
    figure->set_custom_minimum_size({58, 0});
    figure->set_vertical_alignment(VerticalAlignment::CENTER);
    figure->set_horizontal_alignment(HorizontalAlignment::END);
    // A figure is digits and a sign, whatever the reading direction of the language.
    figure->set_text_direction(TextDirection::LTR);
    // The handler below outlives this call, so it holds its own copies of the bus name and the
    // label pointer.
    Label* shown = figure;
    slider->value_changed.connect(this, [this, bus = std::string(bus), shown](double value) {
        set_volume(bus, value / 100.0);
        shown->set_text(percent_text(static_cast<int>(std::lround(value))));
        settings_changed.emit();
    });
    return slider;
}

double SoundControls::volume_for(std::string_view bus) {
    const AudioServer& server = AudioServer::get();
    const int index = server.get_bus_index(bus);
    // With no such bus the slider opens at 100.
    return index >= 0 ? server.bus_volume_linear(index) : 1.0;
}

void SoundControls::set_volume(std::string_view bus, double volume) {
    AudioServer& server = AudioServer::get();
    const int index = server.get_bus_index(bus);
    if (index < 0) return;
    // 1.7 becomes 1.0 and -0.2 becomes 0.0. NaN would pass through std::clamp unchanged, so
    // non-finite input is caught first and means full volume.
    server.set_bus_volume_linear(index, std::isfinite(volume) ? std::clamp(volume, 0.0, 1.0) : 1.0);
}

std::string SoundControls::percent_text(int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%d%%", value);
    return text;
}

double SoundControls::value_from_finger(double x, double width, double grabber_half, double min, double max,
                                        bool right_to_left) {
    // Non-finite input gives the minimum in both reading directions.
    if (!std::isfinite(x)) return min;
    // For width 220, half width 10 and range 0..100, the track is 200 long: x = 60 gives 50 / 200
    // = 0.25, so 25, or 75 right to left. The floor of 1 keeps the divisor positive when the
    // slider is narrower than its grabber.
    const double ratio = std::clamp((x - grabber_half) / std::max(width - 2.0 * grabber_half, 1.0), 0.0, 1.0);
    return min + (max - min) * (right_to_left ? 1.0 - ratio : ratio);
}

void SoundControls::update_figures() {
    _music_figure->set_text(percent_text(static_cast<int>(std::lround(_music_slider->value()))));
    _effects_figure->set_text(percent_text(static_cast<int>(std::lround(_effects_slider->value()))));
}

void SoundControls::open_settings() {
    // Set silently, so opening the dialog neither writes the volumes back nor emits
    // settings_changed. The value_changed handler therefore does not run, and update_figures has
    // to follow.
    _music_slider->set_value(volume_for(AudioServer::MUSIC_BUS) * 100.0, true);
    _effects_slider->set_value(volume_for(AudioServer::SFX_BUS) * 100.0, true);
    update_figures();
    _dialog->popup_centered({520, 0});
    if (SceneTree* t = tree()) GuiManager::of(*t).set_focus(_music_slider, true);
}

void SoundControls::match_toggle_looks() {
    copy_button_looks(*_toggle, *_settings_button);
    copy_button_looks(*_toggle, *_desktop);
}

void SoundControls::_enter_tree() {
    HBoxContainer::_enter_tree();
    match_toggle_looks();
}

void SoundControls::_unhandled_input(InputEvent& event) {
    // Only key events stop here; other kinds of input pass on even while the dialog is open.
    if (_dialog->is_open() && dynamic_cast<InputEventKey*>(&event) != nullptr) event.set_handled();
}

}  // namespace khv::game
