#pragma once

#include <array>
#include <string>
#include <string_view>

#include "game/data/desktop_preferences.h"
#include "game/ui/key_capture.h"
#include "platform/core/signal.h"
#include "platform/text/translation_server.h"
#include "platform/ui/button.h"

namespace khv::platform {
class AcceptDialog;
class CanvasLayer;
class CheckButton;
class Label;
}  // namespace khv::platform

namespace khv::game {

// The button "ПК" (hidden on mobile devices) and the desktop settings dialog it opens: the keys of the
// four input actions, fullscreen, camera shake, reduced particles and the materials' patterns. It edits a
// DesktopPreferences in place: a default one of its own until the owner hands it the profile's
// (`set_preferences`).
//
// The dialog sees every key before its controls (the key capture) and keeps working while the game is
// paused. Every change is reported by `settings_changed`; saving and applying are the owner's.
class DesktopOptions : public platform::Button {
public:
    static constexpr platform::Vec2 MINIMUM_SIZE{56, 56};
    static constexpr std::string_view HELP = platform::tr_noop(
        "Мышь: потяни рогатку и отпусти. Колесо: масштаб. Esc: пауза или отмена выбора клавиши.");
    // What the owner shows in the status line when saving a change failed.
    static constexpr std::string_view SAVE_FAILED =
        platform::tr_noop("Не удалось сохранить настройки. Повтори изменение.");

    explicit DesktopOptions(std::string name = "DesktopOptions");
    ~DesktopOptions() override;

    DesktopPreferences& preferences() const { return *_preferences; }
    // Edits `preferences` from now on (the object itself, not a copy; it must outlive this control or
    // be replaced first). Ends any capture and refreshes the dialog.
    void set_preferences(DesktopPreferences& preferences);

    // Ends any capture, refreshes every control from the preferences, opens the dialog centred and
    // focuses the first binding button.
    void open_settings();
    // Closes the dialog (which ends any capture).
    void close_settings();
    bool is_dialog_open() const;
    // Ends any capture and puts the controls and the normal status back as the preferences say.
    void refresh();
    // Shows a Russian source text (through tr()) in the status line until the next refresh.
    void show_status(std::string_view source_text);

    platform::AcceptDialog* dialog() const { return _dialog; }
    const std::array<platform::Button*, 4>& binding_buttons() const { return _binding_buttons; }
    platform::CheckButton* fullscreen_toggle() const { return _fullscreen; }
    platform::CheckButton* shake_toggle() const { return _shake; }
    platform::CheckButton* particles_toggle() const { return _particles; }
    platform::CheckButton* patterns_toggle() const { return _patterns; }
    platform::Button* reset_button() const { return _reset; }
    platform::Label* status() const { return _status; }
    // Index of the action whose key is being captured, -1 for none.
    int listening() const { return _capture.listening(); }

    platform::Signal<> settings_changed;

protected:
    // The key capture: runs before the controls see a key.
    void _input(platform::InputEvent& event) override;
    // While the dialog is open, keys that none of its controls took go no further (not to the game
    // under the dialog).
    void _unhandled_input(platform::InputEvent& event) override;

private:
    void build_dialog();
    void start_capture(int index);
    // Sets the texts and switches from the preferences and the capture, emitting nothing.
    void update_controls();

    DesktopPreferences _own_preferences;
    DesktopPreferences* _preferences = &_own_preferences;
    KeyCapture _capture{_own_preferences};
    platform::CanvasLayer* _layer = nullptr;
    platform::AcceptDialog* _dialog = nullptr;
    std::array<platform::Button*, 4> _binding_buttons{};
    platform::CheckButton* _fullscreen = nullptr;
    platform::CheckButton* _shake = nullptr;
    platform::CheckButton* _particles = nullptr;
    platform::CheckButton* _patterns = nullptr;
    platform::Button* _reset = nullptr;
    platform::Label* _status = nullptr;
};

}  // namespace khv::game
