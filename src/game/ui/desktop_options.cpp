/*
 * Builds the settings dialog once, on a layer of its own, and then keeps it in step with a
 * preferences object that it edits in place. A switch writes its field directly, while key presses
 * go through the key capture, whose outcome decides what happens next. State flows back to the
 * screen through one function, update_controls, which reads both the preferences and the capture.
 * These two must refer to the same object, so they are replaced together. Where a change needs a
 * redraw, the redraw comes before settings_changed is emitted.
 */
#include "game/ui/desktop_options.h"

#include "platform/app/display_server.h"
#include "platform/app/platform_info.h"
#include "platform/core/scene_tree.h"
#include "platform/input/input_event.h"
#include "platform/render/canvas_layer.h"
#include "platform/ui/accept_dialog.h"
#include "platform/ui/box_container.h"
#include "platform/ui/check_button.h"
#include "platform/ui/grid_container.h"
#include "platform/ui/gui_manager.h"
#include "platform/ui/label.h"

namespace khv::game {

using namespace platform;

namespace {

// The settings dialogs sit above every screen layer and below the toolkit's pop-ups and tooltips.
constexpr int DIALOG_LAYER = GuiManager::POPUP_LAYER - 10;

}  // namespace

// The order is fixed: build_dialog creates the controls that update_controls then fills without
// null checks. On mobile devices the button is hidden but the dialog is still built, so the
// accessors return real controls there too.
DesktopOptions::DesktopOptions(std::string name) : Button(tr("ПК"), std::move(name)) {
    set_tooltip_text(tr("Управление и экран"));
    set_custom_minimum_size(MINIMUM_SIZE);
    set_cursor_shape(CursorShape::POINTING_HAND);
    // The dialog and its key capture work while the game is paused.
    set_process_mode(ProcessMode::ALWAYS);
    set_process_input(true);
    set_process_unhandled_input(true);
    if (PlatformInfo::is_mobile()) hide();
    build_dialog();
    pressed.connect(this, [this] { open_settings(); });
    update_controls();
}

DesktopOptions::~DesktopOptions() = default;

// Runs once, from the constructor. The control tree owns what is created here; the members are
// plain pointers into it.
void DesktopOptions::build_dialog() {
    auto layer = std::make_unique<CanvasLayer>("DialogLayer");
    layer->set_layer(DIALOG_LAYER);
    _dialog = layer->create_child<AcceptDialog>("DesktopDialog");
    // Moving the unique_ptr hands over ownership without moving the layer itself, so the `_dialog`
    // pointer taken above stays valid.
    _layer = add_child(std::move(layer));
    _dialog->set_title(tr("Настройки ПК"));
    _dialog->set_ok_button_text(tr("Закрыть"));
    _dialog->set_text({});
    VBoxContainer* content = _dialog->content();
    content->add_theme_constant_override("separation", 10);

    auto* keys = content->create_child<GridContainer>("Bindings");
    keys->set_columns(2);
    keys->add_theme_constant_override("h_separation", 16);
    keys->add_theme_constant_override("v_separation", 8);
    // One index ties together the title, the action, the button and the capture, so these arrays
    // must keep the same order. The buttons start without text; update_controls writes the key
    // names.
    for (size_t i = 0; i < _binding_buttons.size(); ++i) {
        auto* caption = keys->create_child<Label>(tr(DesktopPreferences::TITLES[i]));
        caption->set_h_size_flags(SIZE_EXPAND_FILL);
        caption->set_vertical_alignment(VerticalAlignment::CENTER);
        auto* button =
            keys->create_child<Button>(std::string{}, "Bind_" + std::string(DesktopPreferences::ACTIONS[i]));
        button->set_custom_minimum_size({190, 44});
        button->pressed.connect(this, [this, i] { start_capture(static_cast<int>(i)); });
        _binding_buttons[i] = button;
    }

    // Makes a switch for one bool, chosen by pointer to member. The handler reads `_preferences`
    // at the time of the click, so after set_preferences it writes to the new object without being
    // connected again.
    auto make_switch = [&](std::string_view text, const char* name, bool DesktopPreferences::*field) {
        auto* toggle = content->create_child<CheckButton>(tr(text), name);
        toggle->set_text_alignment(HorizontalAlignment::START);
        toggle->toggled.connect(this, [this, field](bool on) {
            _preferences->*field = on;
            settings_changed.emit();
        });
        return toggle;
    };
    _fullscreen = make_switch(tr_noop("Полный экран"), "Fullscreen", &DesktopPreferences::fullscreen);
    // Decided once, at build time: the switch is shown but cannot be changed on the web or without
    // a real display.
    _fullscreen->set_disabled(PlatformInfo::is_web() || DisplayServer::main().is_headless());
    _shake = make_switch(tr_noop("Тряска камеры"), "ScreenShake", &DesktopPreferences::screen_shake);
    _particles =
        make_switch(tr_noop("Меньше частиц"), "ReducedParticles", &DesktopPreferences::reduced_particles);
    _patterns =
        make_switch(tr_noop("Узоры материалов"), "MaterialPatterns", &DesktopPreferences::material_patterns);

    auto* help = content->create_child<Label>(tr(HELP), "Help");
    help->set_autowrap(true);
    help->add_theme_font_size_override("font_size", 15);
    _status = content->create_child<Label>(std::string{}, "Status");
    _status->set_autowrap(true);
    _status->add_theme_font_weight_override("font", 700);

    _reset = content->create_child<Button>(tr("Сбросить клавиши"), "ResetKeys");
    // At the start of the reading direction (a column does not mirror its children's alignment).
    _reset->set_h_size_flags(TranslationServer::singleton().is_layout_rtl() ? SIZE_SHRINK_END
                                                                            : SIZE_SHRINK_BEGIN);
    _reset->set_custom_minimum_size({0, 44});
    // The redraw comes before the signal, so a message that a listener puts up with show_status is
    // not overwritten by it.
    _reset->pressed.connect(this, [this] {
        _capture.reset_keys();
        update_controls();
        settings_changed.emit();
    });

    // Closing the dialog, by any means, ends the capture.
    _dialog->visibility_changed.connect(this, [this] {
        // Acts only when the dialog has gone away during a capture. Opening it, or closing it with
        // no capture running, leaves the controls and the status line alone.
        if (!_dialog->is_visible() && _capture.listening() >= 0) refresh();
    });
}

// Both references change together; otherwise the switches and the key capture would edit different
// objects. Nothing is emitted, since handing over preferences is not a change made by the player.
void DesktopOptions::set_preferences(DesktopPreferences& preferences) {
    _preferences = &preferences;
    _capture.set_preferences(preferences);
    refresh();
}

void DesktopOptions::open_settings() {
    refresh();
    _dialog->popup_centered({560, 0});
    // Outside a scene tree there is no GUI manager to ask, so the focus step is skipped.
    if (SceneTree* t = tree()) GuiManager::of(*t).set_focus(_binding_buttons[0], true);
}

void DesktopOptions::close_settings() { _dialog->close(); }

bool DesktopOptions::is_dialog_open() const { return _dialog->is_open(); }

// The capture has to stop first, or update_controls would still show the prompt on the listening
// button.
void DesktopOptions::refresh() {
    _capture.stop();
    update_controls();
}

// Bypasses the capture's own status, so any later update_controls replaces this text.
void DesktopOptions::show_status(std::string_view source_text) { _status->set_text(tr(source_text)); }

void DesktopOptions::start_capture(int index) {
    _capture.start(index);
    update_controls();
}

// The `true` passed to set_pressed keeps the switches from emitting `toggled`. With the signal, a
// mere redraw would be reported as a changed setting. A listening index of -1 matches no button,
// so all of them then show their key names.
void DesktopOptions::update_controls() {
    for (size_t i = 0; i < _binding_buttons.size(); ++i) {
        const bool capturing = _capture.listening() == static_cast<int>(i);
        _binding_buttons[i]->set_text(capturing ? tr(KeyCapture::PRESS_A_KEY)
                                                : _preferences->key_name(static_cast<int>(i)));
    }
    _fullscreen->set_pressed(_preferences->fullscreen, true);
    _shake->set_pressed(_preferences->screen_shake, true);
    _particles->set_pressed(_preferences->reduced_particles, true);
    _patterns->set_pressed(_preferences->material_patterns, true);
    _status->set_text(tr(_capture.status()));
}

// An ignored key returns early and stays available to the dialog's controls. The other outcomes
// reach set_handled at the end, so a key such as Space, pressed to be bound, does not also press
// the focused button.
void DesktopOptions::_input(InputEvent& event) {
    auto* key = dynamic_cast<InputEventKey*>(&event);
    if (key == nullptr) return;
    switch (_capture.handle_key(*key, is_dialog_open())) {
        case KeyCapture::Outcome::IGNORED:
            return;
        case KeyCapture::Outcome::CONSUMED:
            update_controls();
            break;
        case KeyCapture::Outcome::CANCELLED:
            update_controls();
            break;
        case KeyCapture::Outcome::CLOSE_REQUESTED:
            close_settings();
            break;
        case KeyCapture::Outcome::BOUND:
            // Redraw first, then report: a listener that fails to save can call show_status and
            // its message stays visible.
            update_controls();
            settings_changed.emit();
            break;
    }
    event.set_handled();
}

void DesktopOptions::_unhandled_input(InputEvent& event) {
    if (is_dialog_open() && dynamic_cast<InputEventKey*>(&event) != nullptr) event.set_handled();
}

}  // namespace khv::game
