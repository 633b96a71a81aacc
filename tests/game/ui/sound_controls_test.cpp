/*
 * Sends taps, finger drags and keys to the sound controls and the desktop options dialog, then
 * checks the result in the mixer's buses or in a preferences object. SoundRow and DesktopDialog
 * build the two setups and count settings_changed, which lets a test tell a reported change from a
 * quiet refresh. The mixer is shared by the whole process, so its buses are reset around the tests
 * that use it. The last test finds the same controls inside the pause panel of the game's HUD and
 * checks that an open dialog keeps keys from the round.
 */
#include "game/ui/sound_controls.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../../platform/ui/ui_fixture.h"
#include "game/ui/desktop_options.h"
#include "game/ui/game_hud.h"
#include "game/ui/sound_toggle.h"
#include "game/ui/volume_slider.h"
#include "platform/audio/audio_server.h"
#include "platform/ui/accept_dialog.h"
#include "platform/ui/box_container.h"
#include "platform/ui/check_button.h"
#include "platform/ui/label.h"

namespace khv::game {
namespace {

using namespace platform;
using platform::testing::UiFixture;

// In global coordinates, as the pushed events need, and right only after a frame has laid the
// control out.
Vec2 centre_of(const Control* c) { return c->global_rect().center(); }

// Pushes one touch event and runs no frame, so its effect can be read at once. The index tells
// fingers apart, and pressed set to false is the lift.
void finger(UiFixture& ui, int index, Vec2 at, bool pressed, bool canceled = false) {
    InputEventScreenTouch t;
    t.index = index;
    t.position = at;
    t.pressed = pressed;
    t.canceled = canceled;
    ui.push(t);
}

// Fills in just the finger and its new position, which is enough for a slider that sets its value
// by where the finger is.
void drag(UiFixture& ui, int index, Vec2 at) {
    InputEventScreenDrag d;
    d.index = index;
    d.position = at;
    ui.push(d);
}

// A silent mixer with both buses and a row of sound controls at the top left of the view.
struct SoundRow {
    UiFixture ui;
    SoundControls* controls = nullptr;
    int changes = 0;

    SoundRow() {
        // The mixer outlives each test, so a mute or volume left by an earlier one would change
        // the texts and values expected here. Both buses start from their defaults.
        AudioServer::get().set_forced_silent(true);
        AudioServer::get().reset_buses();
        controls = ui.tree.root()->create_child<SoundControls>();
        controls->set_anchors_preset(LayoutPreset::TOP_LEFT);
        controls->set_offset(Side::LEFT, 40);
        controls->set_offset(Side::TOP, 40);
        controls->set_offset(Side::RIGHT, 480);
        controls->set_offset(Side::BOTTOM, 100);
        controls->settings_changed.connect([this] { ++changes; });
        ui.frames();
    }
    // Leaves default buses for the next test. The forced silence stays on.
    ~SoundRow() { AudioServer::get().reset_buses(); }
    void tap(const Control* c) {
        ui.tap(centre_of(c));
        ui.frames();
    }
};

TEST(SoundControls, TheToggleMutesBeforeTheOtherListenersOfItsPressAndReportsTheChange) {
    SoundRow row;
    SoundToggle* toggle = row.controls->toggle();
    EXPECT_EQ(toggle->text(), "Звук: вкл");
    EXPECT_EQ(toggle->tooltip_text(), "Выключить звуки");
    EXPECT_GE(toggle->size().x, SoundToggle::MINIMUM_SIZE.x);
    // What a save connected to the press would store.
    std::vector<bool> seen;
    toggle->pressed.connect([&] { seen.push_back(SoundToggle::is_muted()); });
    row.tap(toggle);
    EXPECT_TRUE(SoundToggle::is_muted());
    EXPECT_EQ(toggle->text(), "Звук: выкл");
    EXPECT_EQ(toggle->tooltip_text(), "Включить звуки");
    row.tap(toggle);
    // Had the toggle muted only after its other listeners, this would read false, true: each save
    // would store the state before the press.
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
    // The row passes each press of the toggle on as its own settings_changed.
    EXPECT_EQ(row.changes, 2);
    // The toggle takes the spare width; the other two keep their square.
    EXPECT_GT(toggle->size().x, row.controls->settings_button()->size().x);

    // A toggle built or shown after the mixer changed reads the mixer, not its last text.
    SoundToggle::set_muted(true);
    auto* bare = row.ui.tree.root()->create_child<SoundToggle>();
    EXPECT_EQ(bare->text(), "Звук: выкл");
}

TEST(SoundControls, TheDialogReadsTheBusesQuietlyAndItsSlidersSetThemAndReport) {
    SoundRow row;
    // Bus volumes are fractions and slider values are whole per cents: 0.8 has to show as 80 and
    // 0.35 as 35.
    SoundControls::set_volume("Music", 0.8);
    SoundControls::set_volume("SFX", 0.35);
    // Paused: the dialog keeps working.
    row.ui.tree.set_paused(true);
    row.tap(row.controls->settings_button());
    ASSERT_TRUE(row.controls->dialog()->is_open());
    EXPECT_EQ(row.controls->music_slider()->value(), 80);
    EXPECT_EQ(row.controls->effects_slider()->value(), 35);
    EXPECT_EQ(row.controls->music_figure()->text(), "80%");
    EXPECT_EQ(row.controls->effects_figure()->text(), "35%");
    // Filling the sliders from the buses on opening must not count as a change, or merely looking
    // at the dialog would ask for a save.
    EXPECT_EQ(row.changes, 0);
    // The arrow key below goes to whatever has the focus, so the dialog has to give it to the
    // music slider by itself.
    EXPECT_TRUE(row.controls->music_slider()->has_focus());

    // One press is one step of one per cent: 80 becomes 81, the bus gets 0.81, and one change is
    // reported.
    row.ui.key(Key::RIGHT);
    EXPECT_EQ(row.controls->music_slider()->value(), 81);
    EXPECT_DOUBLE_EQ(SoundControls::volume_for("Music"), 0.81);
    EXPECT_EQ(row.controls->music_figure()->text(), "81%");
    EXPECT_EQ(row.changes, 1);
    // A value set from code reports too, unlike the refresh on opening.
    row.controls->effects_slider()->set_value(0);
    EXPECT_DOUBLE_EQ(SoundControls::volume_for("SFX"), 0.0);
    EXPECT_EQ(row.controls->effects_figure()->text(), "0%");
    EXPECT_EQ(row.changes, 2);

    // Escape closes the dialog; nothing under it hears the key.
    EXPECT_TRUE(row.ui.key(Key::ESCAPE));
    row.ui.frames();
    EXPECT_FALSE(row.controls->dialog()->is_open());
    // Opening again refreshes the sliders from the mixer, which someone else may have changed.
    SoundControls::set_volume("SFX", 0.5);
    row.controls->open_settings();
    EXPECT_EQ(row.controls->effects_slider()->value(), 50);
    EXPECT_EQ(row.controls->effects_figure()->text(), "50%");
    // Still 2: neither the outside change to the bus nor the refresh was reported.
    EXPECT_EQ(row.changes, 2);
}

TEST(SoundControls, ASliderFollowsOneFingerAndMirrorsRightToLeft) {
    for (const char* locale : {"ru", "ar"}) {
        SoundRow row;
        // The row already exists when the locale changes, so the slider has to take up the new
        // direction while running.
        TranslationServer::singleton().set_locale(locale);
        const bool rtl = std::string(locale) == "ar";
        row.controls->open_settings();
        row.ui.frames();
        VolumeSlider* slider = row.controls->music_slider();
        // Opening the dialog focused this slider. Clearing that makes the focus check below prove
        // that the touch itself takes it.
        row.ui.gui().set_focus(nullptr);
        const Rect2 r = slider->global_rect();
        const float y = r.center().y;
        // Dragged to the right end: full volume, or silence right to left.
        finger(row.ui, 0, {r.position.x + r.size.x / 2, y}, true);
        EXPECT_EQ(slider->followed_finger(), 0) << locale;
        EXPECT_TRUE(slider->has_focus()) << locale;
        // The value jumps to the touched spot before any drag. The middle is 50 in both
        // directions, so it needs no case for the locale.
        EXPECT_EQ(slider->value(), 50) << locale;
        // Two units short of the edge already gives the full 100, or 0 when mirrored, so a finger
        // need not hit the very end.
        drag(row.ui, 0, {r.position.x + r.size.x - 2, y});
        EXPECT_EQ(slider->value(), rtl ? 0 : 100) << locale;
        EXPECT_DOUBLE_EQ(SoundControls::volume_for("Music"), rtl ? 0.0 : 1.0) << locale;
        // A second finger is neither followed nor able to move it.
        finger(row.ui, 1, {r.position.x + 30, y}, true);
        // This spot is near the left end, far from the value just set, so a slider that listened
        // to finger 1 would visibly move.
        drag(row.ui, 1, {r.position.x + 60, y});
        EXPECT_EQ(slider->followed_finger(), 0) << locale;
        EXPECT_EQ(slider->value(), rtl ? 0 : 100) << locale;
        finger(row.ui, 1, {r.position.x + 60, y}, false);
        finger(row.ui, 0, {r.position.x + r.size.x - 2, y}, false);
        // -1 stands for no finger followed.
        EXPECT_EQ(slider->followed_finger(), -1) << locale;
        // A cancelled touch does not start following; closing the dialog forgets a finger.
        finger(row.ui, 2, {r.position.x + 30, y}, true, true);
        EXPECT_EQ(slider->followed_finger(), -1) << locale;
        finger(row.ui, 3, {r.position.x + 30, y}, true);
        EXPECT_EQ(slider->followed_finger(), 3) << locale;
        // Losing the application's focus drops the finger as well, since its lift may not arrive.
        // The late lift of finger 3 sent next must do no harm: finger 4 is then followed as usual.
        row.ui.tree.notify_application(NOTIFICATION_APPLICATION_FOCUS_OUT);
        EXPECT_EQ(slider->followed_finger(), -1) << locale;
        finger(row.ui, 3, {r.position.x + 30, y}, false);
        finger(row.ui, 4, {r.position.x + 30, y}, true);
        EXPECT_EQ(slider->followed_finger(), 4) << locale;
        row.controls->dialog()->close();
        EXPECT_EQ(slider->followed_finger(), -1) << locale;
    }
}

// Records the keys that reach the game under the controls.
class KeyProbe : public Node {
public:
    // Unhandled input comes only after the controls have had their turn, so a key taken by a
    // dialog does not show up here.
    KeyProbe() { set_process_unhandled_input(true); }
    std::vector<Key> keys;

protected:
    void _unhandled_input(InputEvent& event) override {
        // Only presses are recorded, so a key pressed and released counts once.
        if (auto* k = dynamic_cast<InputEventKey*>(&event); k != nullptr && k->pressed)
            keys.push_back(k->physical_key);
    }
};

struct DesktopDialog {
    UiFixture ui;
    DesktopPreferences prefs;
    DesktopOptions* options = nullptr;
    KeyProbe* probe = nullptr;
    int changes = 0;

    DesktopDialog() {
        probe = ui.tree.root()->create_child<KeyProbe>();
        // The tree is paused below. A probe that paused with it would hear nothing, and its empty
        // list would prove nothing.
        probe->set_process_mode(ProcessMode::ALWAYS);
        options = ui.tree.root()->create_child<DesktopOptions>();
        options->set_anchors_preset(LayoutPreset::TOP_LEFT);
        options->set_offset(Side::LEFT, 40);
        options->set_offset(Side::TOP, 40);
        // Until set_preferences is called, the options work on preferences of their own.
        // Afterwards they read and write this struct's prefs directly, which is what lets the
        // tests check and change its fields.
        EXPECT_NE(&options->preferences(), &prefs);
        options->set_preferences(prefs);
        options->settings_changed.connect([this] { ++changes; });
        // The round is paused under the dialog.
        ui.tree.set_paused(true);
        ui.frames();
        // Opens the dialog by a real tap, so each test starts with it open.
        ui.tap(centre_of(options));
        ui.frames();
    }
    std::string status() const { return options->status()->text(); }
    std::string button_text(int i) const {
        return options->binding_buttons()[static_cast<size_t>(i)]->text();
    }
    // Starts listening for a new key on row i, by tapping its button. The rows are in the order of
    // prefs.keys.
    void capture(int i) {
        ui.tap(centre_of(options->binding_buttons()[static_cast<size_t>(i)]));
        ui.frames();
    }
};

TEST(DesktopOptions, OpensOnItsButtonShowingTheKeysAndCapturesFromTheFocusedRow) {
    DesktopDialog d;
    ASSERT_TRUE(d.options->is_dialog_open());
    EXPECT_EQ(d.options->text(), "ПК");
    EXPECT_EQ(d.options->tooltip_text(), "Управление и экран");
    for (int i = 0; i < 4; ++i) EXPECT_EQ(d.button_text(i), d.prefs.key_name(i));
    EXPECT_EQ(d.status(), "Настройки сохраняются автоматически");
    EXPECT_TRUE(d.options->binding_buttons()[0]->has_focus());
    // Without a capture, Space is the focused button's: it starts the capture of the first row.
    d.ui.key(Key::SPACE);
    // listening gives the row that waits for a key, or -1 when none does.
    EXPECT_EQ(d.options->listening(), 0);
    EXPECT_EQ(d.button_text(0), "Нажми клавишу…");
    EXPECT_EQ(d.status(), "Нажми новую клавишу. Esc — отмена.");

    // Shift+Q is refused and the capture goes on.
    EXPECT_TRUE(d.ui.key(Key::Q, KeyModifiers{.shift = true}));
    EXPECT_EQ(d.status(), "Выбери одну клавишу без Ctrl, Alt или Shift.");
    EXPECT_EQ(d.options->listening(), 0);
    // R belongs to restart.
    d.ui.key(Key::R);
    EXPECT_EQ(d.status(), "Эта клавиша занята или недоступна.");
    // Neither refused key touched the bindings, and nothing was reported.
    EXPECT_EQ(d.prefs.keys, DesktopPreferences::DEFAULT_KEYS);
    EXPECT_EQ(d.changes, 0);

    // Another row's button moves the capture; pause takes P and frees Space.
    d.capture(2);
    EXPECT_EQ(d.options->listening(), 2);
    // The row that lost the capture shows its key again instead of the prompt.
    EXPECT_EQ(d.button_text(0), d.prefs.key_name(0));
    d.ui.key(Key::P);
    // Keys are stored as plain integers, hence the cast.
    EXPECT_EQ(d.prefs.keys[2], static_cast<int>(Key::P));
    EXPECT_EQ(d.options->listening(), -1);
    EXPECT_EQ(d.changes, 1);

    // Space while capturing binds Space instead of pressing the focused button.
    d.capture(0);
    // With the focus on this button, Space could also press it. That would start another capture,
    // and listening would then be 0 instead of -1.
    d.ui.gui().set_focus(d.options->binding_buttons()[0], true);
    d.ui.key(Key::SPACE);
    EXPECT_EQ(d.prefs.keys[0], static_cast<int>(Key::SPACE));
    EXPECT_EQ(d.options->listening(), -1);
    EXPECT_EQ(d.button_text(0), d.prefs.key_name(0));
    EXPECT_EQ(d.status(), "Настройки сохраняются автоматически");
    EXPECT_EQ(d.changes, 2);
    EXPECT_TRUE(d.probe->keys.empty()) << "no key reaches the game under the dialog";
}

TEST(DesktopOptions, EscapeCancelsTheCaptureThenClosesAndClosingEndsAnyCapture) {
    DesktopDialog d;
    d.capture(3);
    // Escape works from the inside out: the first press ends the capture and leaves the dialog
    // open, the second closes the dialog. Neither gets through to the probe.
    EXPECT_TRUE(d.ui.key(Key::ESCAPE));
    EXPECT_EQ(d.options->listening(), -1);
    EXPECT_EQ(d.button_text(3), d.prefs.key_name(3));
    EXPECT_TRUE(d.options->is_dialog_open());
    EXPECT_TRUE(d.ui.key(Key::ESCAPE));
    EXPECT_FALSE(d.options->is_dialog_open());
    EXPECT_TRUE(d.probe->keys.empty());
    // Once it is closed, keys go on to the game.
    d.ui.key(Key::R);
    // Exactly one key: the Escape that closed the dialog was not passed on either.
    EXPECT_EQ(d.probe->keys, std::vector<Key>{Key::R});

    // The close button ends a capture too; the next opening starts idle.
    d.options->open_settings();
    d.capture(1);
    d.ui.tap(centre_of(d.options->dialog()->ok_button()));
    EXPECT_FALSE(d.options->is_dialog_open());
    EXPECT_EQ(d.options->listening(), -1);
    d.options->open_settings();
    EXPECT_EQ(d.button_text(1), d.prefs.key_name(1));
    // The captures were all given up before a key was bound, so there is nothing to report and the
    // defaults still stand.
    EXPECT_EQ(d.changes, 0);
    EXPECT_EQ(d.prefs.keys, DesktopPreferences::DEFAULT_KEYS);
}

TEST(DesktopOptions, SwitchesWriteTheirFieldsAndResetRestoresTheKeys) {
    DesktopDialog d;
    // Without a real display there is no fullscreen to switch.
    EXPECT_TRUE(d.options->fullscreen_toggle()->is_disabled());
    EXPECT_TRUE(d.options->shake_toggle()->is_pressed());
    // Each switch writes its field at once and reports once, with no separate confirmation.
    d.ui.tap(centre_of(d.options->shake_toggle()));
    EXPECT_FALSE(d.prefs.screen_shake);
    EXPECT_EQ(d.changes, 1);
    d.ui.tap(centre_of(d.options->particles_toggle()));
    EXPECT_TRUE(d.prefs.reduced_particles);
    EXPECT_EQ(d.changes, 2);
    EXPECT_FALSE(d.options->patterns_toggle()->is_pressed());
    d.ui.tap(centre_of(d.options->patterns_toggle()));
    EXPECT_TRUE(d.prefs.material_patterns);
    EXPECT_EQ(d.changes, 3);

    // Opening refreshes the switches from the preferences without reporting anything.
    d.prefs.reduced_particles = false;
    d.prefs.screen_shake = true;
    d.prefs.material_patterns = false;
    d.options->open_settings();
    EXPECT_FALSE(d.options->particles_toggle()->is_pressed());
    EXPECT_TRUE(d.options->shake_toggle()->is_pressed());
    EXPECT_FALSE(d.options->patterns_toggle()->is_pressed());
    EXPECT_EQ(d.changes, 3);

    d.capture(0);
    d.ui.key(Key::Q);
    ASSERT_EQ(d.prefs.keys[0], static_cast<int>(Key::Q));
    // Leaves a capture running and then a failure message showing, so that the reset has three
    // things to undo: the Q binding, the capture and the status line.
    d.capture(1);
    d.options->show_status(DesktopOptions::SAVE_FAILED);
    EXPECT_EQ(d.status(), "Не удалось сохранить настройки. Повтори изменение.");
    d.ui.tap(centre_of(d.options->reset_button()));
    EXPECT_EQ(d.prefs.keys, DesktopPreferences::DEFAULT_KEYS);
    EXPECT_EQ(d.options->listening(), -1);
    EXPECT_EQ(d.button_text(0), d.prefs.key_name(0));
    EXPECT_EQ(d.status(), "Настройки сохраняются автоматически");
    // Three switches, the Q binding and the reset make 5; the capture that was given up and the
    // message add nothing.
    EXPECT_EQ(d.changes, 5);
}

TEST(SoundControls, ThePausePanelHoldsTheRowAndTheShellCanFindItsControls) {
    UiFixture ui;
    AudioServer::get().set_forced_silent(true);
    AudioServer::get().reset_buses();
    auto* hud = ui.tree.root()->add_child(std::make_unique<GameHUD>());
    ui.tree.set_paused(true);
    hud->show_pause(true);
    ui.frames();
    // Found as the shell finds them: by type, anywhere under the screen.
    std::vector<SoundControls*> rows;
    std::vector<SoundToggle*> toggles;
    std::vector<DesktopOptions*> desktops;
    // A walk over the whole tree under the HUD with an explicit stack. The order of visits does
    // not matter, because each type must turn up exactly once.
    std::vector<Node*> stack{hud};
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        if (auto* r = dynamic_cast<SoundControls*>(n)) rows.push_back(r);
        if (auto* t = dynamic_cast<SoundToggle*>(n)) toggles.push_back(t);
        if (auto* o = dynamic_cast<DesktopOptions*>(n)) desktops.push_back(o);
        for (Node* c : n->children()) stack.push_back(c);
    }
    // Assertions rather than expectations, since the lines below index the first element of each
    // list.
    ASSERT_EQ(rows.size(), 1u);
    ASSERT_EQ(toggles.size(), 1u);
    ASSERT_EQ(desktops.size(), 1u);
    EXPECT_EQ(rows[0]->parent(), hud->sound_row());
    EXPECT_EQ(toggles[0]->parent(), rows[0]);
    EXPECT_TRUE(rows[0]->is_visible_in_tree());
    // The other buttons took the toggle's looks.
    EXPECT_EQ(rows[0]->settings_button()->theme_stylebox("normal").bg_color,
              toggles[0]->theme_stylebox("normal").bg_color);
    int changes = 0;
    rows[0]->settings_changed.connect([&] { ++changes; });
    ui.tap(centre_of(toggles[0]));
    EXPECT_TRUE(SoundToggle::is_muted());
    // The row inside the panel reports the toggle's press just as a free-standing one does.
    EXPECT_EQ(changes, 1);

    // While a settings dialog is open the round's keys do nothing; once it closes they work again.
    DesktopPreferences().apply_input();
    int restarts = 0;
    hud->restart_requested.connect([&] { ++restarts; });
    // The plus sign turns each lambda, which captures nothing, into a plain function pointer. Two
    // lambdas have different types, and the list needs one common type.
    for (auto open : {+[](SoundControls& c) { c.open_settings(); },
                      +[](SoundControls& c) { c.desktop_options()->open_settings(); }}) {
        open(*rows[0]);
        ui.frames();
        ui.key(Key::R);
        EXPECT_EQ(restarts, 0);
        // Escape closes whichever of the two dialogs this pass opened; both are checked, so
        // neither may stay behind.
        ui.key(Key::ESCAPE);
        ui.frames();
        EXPECT_FALSE(rows[0]->dialog()->is_open());
        EXPECT_FALSE(rows[0]->desktop_options()->is_dialog_open());
    }
    ui.key(Key::R);
    // One restart in all: the two presses made under the dialogs were neither acted on nor saved
    // up for later.
    EXPECT_EQ(restarts, 1);
    // There is no SoundRow here to do this, and the tap above left the mixer muted.
    AudioServer::get().reset_buses();
}

}  // namespace
}  // namespace khv::game
