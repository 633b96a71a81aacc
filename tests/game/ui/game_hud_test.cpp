/*
 * Drives the in-round HUD through its setters and through pushed input events, then compares label
 * texts, visibility, enabled state and emitted signals with tables of expected values. The HUD
 * decides nothing about the round: the tests play the part of the game, telling it the mode,
 * flight, loadout and result, and counting the requests it sends back. Key bindings, the current
 * locale and the last kind of input live in process-wide objects outside the HUD. Order therefore
 * matters: such state is set first, and then a HUD is built or a setter called so that the texts
 * are made from it. Expected texts are Russian unless a test switches the locale.
 */
#include "game/ui/game_hud.h"

#include <set>
#include <tuple>

#include <gtest/gtest.h>

#include "../../platform/ui/ui_fixture.h"
#include "game/data/character_catalog.h"
#include "game/data/desktop_preferences.h"
#include "game/levels/reward_catalog.h"
#include "game/ui/character_portrait.h"
#include "game/ui/result_celebration.h"
#include "game/ui/result_stars.h"
#include "platform/input/input.h"
#include "platform/input/input_map.h"
#include "platform/ui/box_container.h"
#include "platform/ui/button.h"
#include "platform/ui/gui_manager.h"
#include "platform/ui/label.h"

namespace khv::game {
namespace {

using namespace platform;
using platform::testing::UiFixture;

// A HUD in a running tree with the default key bindings; the bindings are put back afterwards.
class HudTest : public ::testing::Test {
protected:
    // The bindings go in before the HUD exists, so its first key names come from the defaults.
    // Touch wording is then switched off explicitly, since a new HUD takes its wording from the
    // last input seen, and the frames let the tree settle before a test reads it.
    void SetUp() override {
        DesktopPreferences().apply_input();
        hud = ui.tree.root()->add_child(std::make_unique<GameHUD>());
        hud->set_touch_ui(false);
        ui.frames();
    }
    void TearDown() override { DesktopPreferences().apply_input(); }
    // Index 0 is the ability's binding, as the key hint test confirms by the button text. The
    // change reaches the input map through apply_input but not the HUD's labels, so callers follow
    // it with refresh_desktop_help. A failed ASSERT here leaves this helper, not the calling test.
    void rebind_ability(Key key) {
        DesktopPreferences prefs;
        ASSERT_EQ(prefs.bind_key(0, static_cast<int>(key)), ErrorCode::SUCCESS);
        prefs.apply_input();
    }
    const CharacterDefinition& cat(std::string_view id) { return CharacterCatalog::find_cat(id); }
    const CharacterDefinition& dog() { return CharacterCatalog::DOGS().front(); }

    UiFixture ui;
    // Borrowed: the tree inside ui owns the HUD. Each test gets its own fixture object from
    // GoogleTest, so the pointer never outlives its tree or carries state into the next test.
    GameHUD* hud = nullptr;
};

// A cat whose ability works by itself (nothing to trigger).
CharacterDefinition cat_without_ability() {
    // A copy of the catalog's first cat, so clearing the action leaves the shared catalog entry as
    // it was for the other tests.
    CharacterDefinition c = CharacterCatalog::CATS().front();
    c.ability_action.clear();
    return c;
}

// Picks a cat by what it has rather than by id, so changes to the catalog's order or names don't
// matter here. The result is null if no cat has an ability; several tests dereference it directly
// and so rely on the catalog holding at least one.
const CharacterDefinition* cat_with_ability() {
    for (const CharacterDefinition& c : CharacterCatalog::CATS())
        if (!c.ability_action.empty()) return &c;
    return nullptr;
}

// One HUD goes through all the rows, so the last row also shows that an empty queue hides a label
// that was visible a moment before. Its text is not compared then, as nobody sees it.
TEST_F(HudTest, QueueLineNamesTheCatsByFlightState) {
    struct Case {
        std::vector<std::string> names;
        bool flying;
        std::string text;
        bool visible;
    };
    const std::vector<Case> cases = {
        {{"Рыжик", "Фитиль", "Снежок"}, false, "Отряд: Рыжик → Фитиль → Снежок", true},
        {{"Фитиль", "Снежок"}, true, "Далее: Фитиль → Снежок", true},
        {{"Снежок"}, true, "Далее: Снежок", true},
        {{}, true, "", false},
    };
    for (const Case& c : cases) {
        hud->set_queue(c.names, c.flying);
        EXPECT_EQ(hud->queue_label()->is_visible(), c.visible);
        if (c.visible) {
            EXPECT_EQ(hud->queue_label()->text(), c.text);
        }
    }
}

TEST_F(HudTest, QueueArrowsPointTheWayTheLineReads) {
    // Two names are needed, since the arrow is a separator and a single cat would show none.
    const std::vector<std::string> names = {std::string(cat("classic").display_name),
                                            std::string(cat("bomb").display_name)};
    for (const auto& [locale, arrow, other] :
         {std::tuple{"ru", " → ", " ← "}, std::tuple{"en", " → ", " ← "}, std::tuple{"ar", " ← ", " → "},
          std::tuple{"ur", " ← ", " → "}}) {
        // The locale is set before the queue, because set_queue is the call that builds the text.
        // Arabic and Urdu read right to left and expect the left arrow. The search for the other
        // arrow makes sure the two are not mixed in one line.
        TranslationServer::singleton().set_locale(locale);
        hud->set_queue(names, true);
        EXPECT_NE(hud->queue_label()->text().find(arrow), std::string::npos)
            << locale << ": " << hud->queue_label()->text();
        EXPECT_EQ(hud->queue_label()->text().find(other), std::string::npos) << locale;
    }
}

TEST_F(HudTest, StatusLinesAndDefaultHintFollowModeAndFlight) {
    struct Case {
        bool editor, campaign, flying;
        std::string level, hint;
    };
    const std::string drag = "Потяни кошку назад и отпусти — мышью или пальцем";
    const std::vector<Case> cases = {
        {false, false, false, "Двор", drag},
        {false, false, true, "Двор", ""},
        {false, true, false, "Двор", ""},
        {true, false, false, "Проба  /  Двор", drag},
    };
    for (const Case& c : cases) {
        // A new HUD for each row, outside any tree, so a mode set by one row cannot leak into the
        // next. The default hint needs a round that is neither a campaign nor in flight: with
        // editor, campaign and flying all false the drag hint shows, and setting either of the
        // last two leaves it empty.
        GameHUD fresh;
        fresh.set_touch_ui(false);
        fresh.set_editor_preview(c.editor);
        fresh.set_campaign(c.campaign, false, 0);
        fresh.update_status("Двор", 3, 2, c.flying);
        EXPECT_EQ(fresh.level_label()->text(), c.level);
        EXPECT_EQ(fresh.counts_label()->text(), "Кошки: 3   •   Собаки: 2    ");
        EXPECT_EQ(fresh.hint_label()->text(), c.hint);
    }
}

// A tutorial hint outranks both the default hint and the empty hint of a flight. Status updates
// must not wipe it, since they arrive during the lesson; clearing the hint itself is what lets the
// default back in.
TEST_F(HudTest, TutorialHintWinsOverDefaultAndSurvivesStatusUpdates) {
    hud->update_status("Двор", 3, 2, false);
    hud->set_tutorial_hint("Шаг 1/2. Потяни кошку назад и отпусти.");
    EXPECT_EQ(hud->hint_label()->text(), "Шаг 1/2. Потяни кошку назад и отпусти.");
    hud->update_status("Двор", 2, 2, true);
    EXPECT_EQ(hud->hint_label()->text(), "Шаг 1/2. Потяни кошку назад и отпусти.");
    hud->set_tutorial_hint("");
    hud->update_status("Двор", 2, 2, false);
    EXPECT_EQ(hud->hint_label()->text(), "Потяни кошку назад и отпусти — мышью или пальцем");
}

// The status text follows the state alone, and of the six states READY is the one that enables the
// button. A cat with an ability is required, since without one the button is hidden and the state
// is AUTOMATIC.
TEST_F(HudTest, AbilityStatesSetStatusAndEnableOnlyWhenReady) {
    const CharacterDefinition* hero = cat_with_ability();
    ASSERT_NE(hero, nullptr);
    hud->set_loadout(*hero, dog());
    EXPECT_EQ(hud->ability_state(), AbilityState::BEFORE_LAUNCH);
    EXPECT_TRUE(hud->ability_button()->is_visible());
    const std::vector<std::pair<AbilityState, std::string>> cases = {
        {AbilityState::BEFORE_LAUNCH, "Запусти кота"},
        {AbilityState::READY, "Готово"},
        {AbilityState::USED, "Использовано"},
        {AbilityState::CONTACTED, "После удара недоступно"},
        {AbilityState::AUTOMATIC, "Автоматически"},
        {AbilityState::WAITING, "Подождём, пока всё уляжется…"},
    };
    for (const auto& [state, text] : cases) {
        hud->set_ability_state(state);
        EXPECT_EQ(hud->status_label()->text(), text);
        EXPECT_EQ(hud->ability_button()->is_disabled(), state != AbilityState::READY);
    }
}

TEST_F(HudTest, CatWithoutAbilityHasNoButtonAndIsAutomatic) {
    hud->set_loadout(cat_without_ability(), dog());
    EXPECT_FALSE(hud->ability_button()->is_visible());
    EXPECT_EQ(hud->ability_state(), AbilityState::AUTOMATIC);
    EXPECT_EQ(hud->status_label()->text(), "Автоматически");
}

TEST_F(HudTest, LoadoutFillsCardsAndClosesHelp) {
    const CharacterDefinition& hero = *cat_with_ability();
    // The help button is a toggle, so closing the card has to release the button too. If it stayed
    // pressed, the next press would switch it off and the card would not open.
    hud->help_button()->press();
    EXPECT_TRUE(hud->help_card()->is_visible());
    hud->set_loadout(hero, dog());
    EXPECT_FALSE(hud->help_card()->is_visible());
    EXPECT_FALSE(hud->help_button()->is_pressed());
    EXPECT_EQ(hud->now_label()->text(), "Сейчас: " + hero.display_name);
    EXPECT_EQ(hud->help_name_label()->text(), hero.display_name);
    ASSERT_TRUE(hud->cat_portrait()->definition().has_value());
    EXPECT_EQ(hud->cat_portrait()->definition()->id, hero.id);
    EXPECT_EQ(hud->help_portrait()->definition()->id, hero.id);
    // A flight beginning closes the card as well.
    hud->update_status("Двор", 3, 1, false);
    // Opened between a status without a flight and one with it, so the closing can only come from
    // the change to flying.
    hud->help_button()->press();
    hud->update_status("Двор", 3, 1, true);
    EXPECT_FALSE(hud->help_card()->is_visible());
}

TEST_F(HudTest, KeyHintsFollowTheReboundKeyAndTouch) {
    const CharacterDefinition& hero = *cat_with_ability();
    hud->set_loadout(hero, dog());
    EXPECT_EQ(hud->ability_button()->text(), hero.ability_action + "  ·  E");
    EXPECT_EQ(hud->help_ability_label()->text(), hero.display_name + ": " + hero.ability_hint);
    EXPECT_EQ(hud->camera_hint_label()->text(), "Колесо мыши: приблизить или отдалить двор.");
    // ABILITY_STEP is a message the HUD recognizes, not just text to show. With the default key it
    // appears word for word, with another key it is rebuilt around that key's name, and with touch
    // it becomes ABILITY_STEP_TOUCH.
    hud->set_tutorial_hint(std::string(GameHUD::ABILITY_STEP));
    EXPECT_EQ(hud->hint_label()->text(), GameHUD::ABILITY_STEP);

    rebind_ability(Key::Q);
    // Rebuilds the texts from the input map, so it has to come after the new binding was applied.
    // The tutorial hint set earlier is reworded as well, without being set again.
    hud->refresh_desktop_help();
    const std::string rebound = "Способность: " + key_display_name(Key::Q) + " — в полёте, до удара.";
    EXPECT_EQ(hud->ability_button()->text(), hero.ability_action + "  ·  " + key_display_name(Key::Q));
    EXPECT_EQ(hud->help_ability_label()->text(), hero.display_name + ": " + rebound);
    EXPECT_EQ(hud->hint_label()->text(), rebound);

    // Touch wording wins over the rebound key: Q disappears from the button, the help line and the
    // hint, and the camera hint speaks of fingers instead of the wheel.
    hud->set_touch_ui(true);
    EXPECT_EQ(hud->ability_button()->text(), hero.ability_action);
    EXPECT_EQ(hud->help_ability_label()->text(),
              hero.display_name + ": Нажми кнопку способности в полёте, до удара.");
    EXPECT_EQ(hud->hint_label()->text(), GameHUD::ABILITY_STEP_TOUCH);
    EXPECT_EQ(hud->camera_hint_label()->text(), "Два пальца: масштаб и перемещение двора.");
}

TEST_F(HudTest, HelpLineJoinsNameAndHintAsEachLanguageWrites) {
    const CharacterDefinition& hero = *cat_with_ability();
    for (const auto& [locale, colon] :
         {std::pair{"fr", " : "}, std::pair{"ja", "："}, std::pair{"zh_CN", "："}, std::pair{"de", ": "}}) {
        TranslationServer::singleton().set_locale(locale);
        // The loadout is set again after each change of locale because this call composes the
        // line. French puts a space before the colon, while Japanese and Chinese use the
        // full-width colon with no space after it, so the separator has to come from the language
        // rather than be a fixed ": ".
        hud->set_loadout(hero, dog());
        EXPECT_EQ(hud->help_ability_label()->text(), tr(hero.display_name) + colon + tr(hero.ability_hint))
            << locale;
    }
    TranslationServer::singleton().set_locale("ru");
}

// The steps run on one HUD and each starts from the wording the one before left, so their order is
// part of the test. The emulated click has to follow a touch: it must leave the touch wording on,
// and after a real mouse click it would prove nothing.
TEST_F(HudTest, LastKindOfInputDecidesTouchWording) {
    struct Step {
        const char* what;
        bool touch_after;
    };
    const std::vector<Step> steps = {
        {"touch", true}, {"emulated", true}, {"mouse", false}, {"touch", true}, {"key", false}};
    for (const Step& s : steps) {
        const std::string what = s.what;
        if (what == "touch") {
            InputEventScreenTouch t;
            t.position = {640, 360};
            t.pressed = true;
            ui.push(t);
            InputEventScreenTouch up = t;
            up.pressed = false;
            ui.push(up);
        } else if (what == "emulated") {
            // The last argument marks the click as emulated from a touch. Counted as a mouse, it
            // would flip the wording back to the desktop's after each tap.
            ui.click({640, 360}, true, true);
            ui.click({640, 360}, false, true);
        } else if (what == "mouse") {
            ui.click({640, 360}, true);
            ui.click({640, 360}, false);
        } else {
            ui.key(Key::A);
        }
        EXPECT_EQ(hud->is_touch_ui(), s.touch_after) << what;
    }
}

// No loadout or ability state is set here, and the ability key still emits its signal: the HUD
// passes the request on, and whether the ability can be used is for the receiver to decide.
TEST_F(HudTest, ActionKeysEmitInOrderAndModifiedOrRepeatedKeysDoNothing) {
    int restart = 0, pause = 0, ability = 0, camera = 0;
    hud->restart_requested.connect([&] { ++restart; });
    hud->pause_requested.connect([&] { ++pause; });
    hud->ability_requested.connect([&] { ++ability; });
    hud->camera_reset_requested.connect([&] { ++camera; });
    struct Case {
        Key key;
        KeyModifiers mods;
        bool echo;
        int restart, pause, ability, camera;
    };
    KeyModifiers shift;
    shift.shift = true;
    KeyModifiers ctrl;
    ctrl.ctrl = true;
    // Space and Escape both ask for the pause. R with Shift, E with Ctrl and a repeated E match a
    // bound key but must emit nothing, so a held key does not trigger its action over and over.
    const std::vector<Case> cases = {
        {Key::R, {}, false, 1, 0, 0, 0},      {Key::SPACE, {}, false, 0, 1, 0, 0},
        {Key::ESCAPE, {}, false, 0, 1, 0, 0}, {Key::E, {}, false, 0, 0, 1, 0},
        {Key::HOME, {}, false, 0, 0, 0, 1},   {Key::R, shift, false, 0, 0, 0, 0},
        {Key::E, ctrl, false, 0, 0, 0, 0},    {Key::E, {}, true, 0, 0, 0, 0},
        {Key::A, {}, false, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // Cleared for each row so that the counts can be compared as absolute numbers, which also
        // catches one key setting off two signals.
        restart = pause = ability = camera = 0;
        InputEventKey e;
        e.physical_key = c.key;
        e.pressed = true;
        e.echo = c.echo;
        e.modifiers = c.mods;
        ui.push(e);
        const bool matched = c.restart + c.pause + c.ability + c.camera > 0;
        // The handled mark is read back from the same event object that was pushed. It must be set
        // exactly when a signal is expected; an ignored key, such as A or Ctrl+E, has to stay free
        // for whoever comes next.
        EXPECT_EQ(e.is_handled(), matched) << static_cast<int>(c.key);
        EXPECT_EQ(restart, c.restart);
        EXPECT_EQ(pause, c.pause);
        EXPECT_EQ(ability, c.ability);
        EXPECT_EQ(camera, c.camera);
    }
    // With the action gone from the map, Home must do nothing, which shows that keys are looked up
    // when the event arrives and that a missing action is tolerated. TearDown applies the default
    // bindings again.
    InputMap::singleton().erase_action("camera_reset");
    camera = 0;
    ui.key(Key::HOME);
    EXPECT_EQ(camera, 0);
}

// --- Game pads ---

void push_pad_button(UiFixture& ui, JoyButton button, bool pressed = true) {
    InputEventJoypadButton e;
    e.button = button;
    e.pressed = pressed;
    ui.push(e);
}

TEST_F(HudTest, ThePadsWordingLastsUntilAnotherKindOfInput) {
    struct Step {
        const char* what;
        bool pad_after, touch_after;
    };
    // Pad and touch wording exclude each other, and mouse or key input ends both. The row at rest
    // follows a mouse click on purpose: a motion of 0 must leave the pad wording off, and the lean
    // of 0.1 right after it must switch it on, so even a slight tilt counts.
    const std::vector<Step> steps = {
        {"pad", true, false},   {"mouse", false, false}, {"rest", false, false}, {"lean", true, false},
        {"touch", false, true}, {"pad", true, false},    {"key", false, false},
    };
    for (const Step& s : steps) {
        const std::string what = s.what;
        if (what == "pad") {
            push_pad_button(ui, JoyButton::DPAD_LEFT);
            push_pad_button(ui, JoyButton::DPAD_LEFT, false);
        } else if (what == "rest" || what == "lean") {
            // A stick reads 0 only at rest: that is no input of the player's.
            InputEventJoypadMotion m;
            m.axis = JoyAxis::RIGHT_Y;
            m.value = what == "lean" ? 0.1f : 0.0f;
            ui.push(m);
        } else if (what == "mouse") {
            ui.click({640, 360}, true);
            ui.click({640, 360}, false);
        } else if (what == "touch") {
            InputEventScreenTouch t;
            t.position = {640, 360};
            t.pressed = true;
            ui.push(t);
        } else {
            ui.key(Key::A);
        }
        EXPECT_EQ(hud->is_pad_ui(), s.pad_after) << what;
        EXPECT_EQ(hud->is_touch_ui(), s.touch_after) << what;
    }
}

// A new HUD has seen no events of its own, so it has to take the last kind of input from
// Input::main(). That is why the events are fed there before the HUD is built, and why no tree or
// fixture is needed.
TEST(HudStart, AHudMadeAfterPadInputSpeaksOfThePadFromTheStart) {
    DesktopPreferences().apply_input();
    for (const bool pad : {true, false}) {
        // Drops what the previous pass fed, so that each pass starts with no input history.
        Input::main().reset();
        InputEventJoypadButton a;
        a.button = JoyButton::A;
        a.pressed = true;
        InputEventKey key;
        key.physical_key = Key::ENTER;
        key.pressed = true;
        Input::main().feed(a);
        // In the second pass the key comes after the pad button. The later event decides, so the
        // HUD must start with the keyboard's wording and show E instead of X.
        if (!pad) Input::main().feed(key);
        GameHUD hud;
        hud.set_loadout(*cat_with_ability(), CharacterCatalog::DOGS().front());
        EXPECT_EQ(hud.is_pad_ui(), pad);
        EXPECT_EQ(hud.ability_button()->text(),
                  cat_with_ability()->ability_action + (pad ? "  ·  X" : "  ·  E"));
    }
    // Both fed events are presses without a release, so the shared input state is cleared for the
    // tests that run after this one.
    Input::main().reset();
}

TEST_F(HudTest, PadHintsNameTheButtonsThatDoIt) {
    const CharacterDefinition& hero = *cat_with_ability();
    hud->set_loadout(hero, dog());
    hud->update_status("Двор", 3, 2, false);
    push_pad_button(ui, JoyButton::Y, false);  // a release says nothing of the player's hands
    ASSERT_FALSE(hud->is_pad_ui());
    // A button with no HUD action is enough to change the wording: what counts is that the pad was
    // pressed, not which button it was.
    push_pad_button(ui, JoyButton::DPAD_DOWN);
    ASSERT_TRUE(hud->is_pad_ui());

    const std::string ability = "Способность: X — в полёте, до удара.";
    EXPECT_EQ(hud->ability_button()->text(), hero.ability_action + "  ·  X");
    EXPECT_EQ(hud->help_ability_label()->text(), hero.display_name + ": " + ability);
    EXPECT_EQ(hud->camera_hint_label()->text(), "Y: показать весь двор.");
    EXPECT_EQ(hud->hint_label()->text(), "Левый стик — натянуть рогатку, A — запустить");
    // The first three messages are known to the HUD and are replaced by a version that names
    // sticks and buttons. The last is not tied to any kind of input and must come through
    // unchanged.
    const struct {
        std::string_view message;
        std::string shown;
    } lessons[] = {
        {RoundHud::AIM_GRAB, "Шаг 1/2. Отведи левый стик, чтобы натянуть рогатку."},
        {RoundHud::AIM_PULL, "Шаг 2/2. Наведи точки стиком на собаку и нажми A."},
        {GameHUD::ABILITY_STEP, ability},
        {"Шаг 1/2. Запусти кота в сторону собаки.", "Шаг 1/2. Запусти кота в сторону собаки."},
    };
    for (const auto& l : lessons) {
        hud->set_tutorial_hint(std::string(l.message));
        EXPECT_EQ(hud->hint_label()->text(), l.shown) << l.message;
    }
    // In flight and in a campaign there is no default hint, for the pad neither.
    hud->set_tutorial_hint("");
    hud->update_status("Двор", 3, 2, true);
    EXPECT_EQ(hud->hint_label()->text(), "");

    // Each language fills in the same button names.
    TranslationServer::singleton().set_locale("en");
    hud->update_status("Yard", 3, 2, false);
    hud->set_tutorial_hint(std::string(RoundHud::AIM_PULL));
    EXPECT_EQ(hud->hint_label()->text(), "Step 2/2. Aim the dots at the dog with the stick and press A.");
    // Clearing the lesson brings the default hint back at once, with no new status, because the
    // last status reported no flight.
    hud->set_tutorial_hint("");
    EXPECT_EQ(hud->hint_label()->text(), "Left stick: pull the slingshot back, A: launch");
    // Done before the key press below, since that press makes the HUD rebuild its texts and they
    // are compared with the Russian ones.
    TranslationServer::singleton().set_locale("ru");

    // A key press brings the keyboard's wording back, with the key's name.
    ui.key(Key::A);
    // The lesson's own text is already the wording for mouse and keyboard, so here it is expected
    // exactly as passed in.
    hud->set_tutorial_hint(std::string(RoundHud::AIM_GRAB));
    EXPECT_EQ(hud->ability_button()->text(), hero.ability_action + "  ·  E");
    EXPECT_EQ(hud->hint_label()->text(), RoundHud::AIM_GRAB);
    EXPECT_EQ(hud->camera_hint_label()->text(), "Колесо мыши: приблизить или отдалить двор.");
}

TEST_F(HudTest, PadButtonsAskForTheActionsBoundToThem) {
    int restart = 0, pause = 0, ability = 0, camera = 0;
    hud->restart_requested.connect([&] { ++restart; });
    hud->pause_requested.connect([&] { ++pause; });
    hud->ability_requested.connect([&] { ++ability; });
    hud->camera_reset_requested.connect([&] { ++camera; });
    const struct {
        JoyButton button;
        bool pressed;
        // A release of X asks for nothing, so one tap makes one request. B and the left shoulder
        // have no action here and must stay unhandled.
        int restart, pause, ability, camera;
    } cases[] = {
        {JoyButton::X, true, 0, 0, 1, 0},
        {JoyButton::START, true, 0, 1, 0, 0},
        {JoyButton::BACK, true, 1, 0, 0, 0},
        {JoyButton::Y, true, 0, 0, 0, 1},
        {JoyButton::X, false, 0, 0, 0, 0},
        {JoyButton::B, true, 0, 0, 0, 0},
        {JoyButton::LEFT_SHOULDER, true, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        restart = pause = ability = camera = 0;
        InputEventJoypadButton e;
        // A device number other than 0, so a binding that listens to one particular pad would fail
        // here.
        e.device = 2;
        e.button = c.button;
        e.pressed = c.pressed;
        ui.push(e);
        EXPECT_EQ(e.is_handled(), c.restart + c.pause + c.ability + c.camera > 0)
            << joy_button_display_name(c.button);
        EXPECT_EQ(restart, c.restart) << joy_button_display_name(c.button);
        EXPECT_EQ(pause, c.pause) << joy_button_display_name(c.button);
        EXPECT_EQ(ability, c.ability) << joy_button_display_name(c.button);
        EXPECT_EQ(camera, c.camera) << joy_button_display_name(c.button);
    }
}

TEST_F(HudTest, ScoreThresholdsAndResultDetailByPar) {
    // The last argument is the par. Three stars need at most par shots and two stars at most par +
    // 1, so par 2 gives the limits 2 and 3, and any win is worth one star. The three shots passed
    // to show_result below are over 2 but within 3, which agrees with the two stars passed with
    // them.
    hud->set_campaign(true, true, 2);
    EXPECT_TRUE(hud->score_label()->is_visible());
    const std::string score = "★★★ ≤ 2 выстр.  ·  ★★ ≤ 3 выстр.  ·  ★ за победу";
    EXPECT_EQ(hud->score_label()->text(), score);
    hud->show_result(true, 3, 2);
    // The rating is drawn large of its own, above the celebration and the detail.
    EXPECT_TRUE(hud->stars()->is_visible());
    EXPECT_EQ(hud->stars()->text(), "★★☆");
    EXPECT_EQ(hud->detail_label()->text(), "Выстрелов: 3\n" + score);
    EXPECT_EQ(hud->title_label()->text(), "Победа за кошками!");

    // A loss shows no stars but still lists the thresholds, so the player can see what to aim for.
    GameHUD lost;
    lost.set_campaign(true, true, 2);
    lost.show_result(false, 4, 0);
    EXPECT_FALSE(lost.stars()->is_visible());
    EXPECT_EQ(lost.detail_label()->text(), "Выстрелов: 4\n" + score);
    EXPECT_EQ(lost.title_label()->text(), "Ещё одна попытка?");

    GameHUD plain;
    plain.set_campaign(false, false, 0);
    EXPECT_FALSE(plain.score_label()->is_visible());
    // Three stars are passed in, yet none are shown: without a par there is nothing to rate
    // against, and the detail falls back to a plain sentence.
    plain.show_result(true, 1, 3);
    EXPECT_FALSE(plain.stars()->is_visible()) << "no rating without a par";
    EXPECT_EQ(plain.detail_label()->text(), "Все собаки выбиты. Отличный бросок!");
    // Neither the mode nor the shots are given, so this covers the HUD's defaults: a round outside
    // a campaign with the plain text for a loss.
    GameHUD plain_lost;
    plain_lost.show_result(false);
    EXPECT_EQ(plain_lost.detail_label()->text(), "Кошки закончились. Попробуй другую траекторию.");
}

TEST_F(HudTest, ScoreThresholdsTakeEachCountsOwnPluralForm) {
    // Par 1 puts a singular next to a plural; Arabic has a dual for 2 and a plural for 3 to 10.
    struct Case {
        const char* locale;
        int par;
        std::string score;
    };
    // Each row checks two counts, par and par + 1, since each number takes its own word form.
    // Arabic with par 10 gives 10 and 11: 10 still takes the plural, while 11 goes back to the
    // form used for 1.
    const Case cases[] = {
        {"en", 1, "★★★ ≤ 1 shot  ·  ★★ ≤ 2 shots  ·  ★ for a win"},
        {"en", 3, "★★★ ≤ 3 shots  ·  ★★ ≤ 4 shots  ·  ★ for a win"},
        {"de", 1, "★★★ ≤ 1 Wurf  ·  ★★ ≤ 2 Würfe  ·  ★ für den Sieg"},
        {"fr", 1, "★★★ ≤ 1 tir  ·  ★★ ≤ 2 tirs  ·  ★ pour la victoire"},
        {"ar", 1, "★★★ ≤ 1 رمية  ·  ★★ ≤ 2 رميتان  ·  ★ للفوز"},
        {"ar", 2, "★★★ ≤ 2 رميتان  ·  ★★ ≤ 3 رميات  ·  ★ للفوز"},
        {"ar", 10, "★★★ ≤ 10 رميات  ·  ★★ ≤ 11 رمية  ·  ★ للفوز"},
        {"ru", 1, "★★★ ≤ 1 выстр.  ·  ★★ ≤ 2 выстр.  ·  ★ за победу"},
    };
    for (const Case& c : cases) {
        TranslationServer::singleton().set_locale(c.locale);
        // Built after the locale is set, so that its texts are made in that language from the
        // start.
        GameHUD round;
        round.set_campaign(true, true, c.par);
        EXPECT_EQ(round.score_label()->text(), c.score) << c.locale << " par " << c.par;
    }
    TranslationServer::singleton().set_locale("ru");
}

TEST_F(HudTest, ResultPanelByRoundKind) {
    struct Case {
        const char* kind;
        bool editor, campaign, has_next, won;
        bool next_visible;
        std::string title, menu;
    };
    // The next button needs a campaign win with a level to follow; a loss or the last level hides
    // it. Winning with no next level also changes the title. The menu button depends on the mode
    // alone, not on the outcome.
    const std::vector<Case> cases = {
        {"sandbox win", false, false, false, true, false, "Победа за кошками!", "К песочнице"},
        {"sandbox loss", false, false, false, false, false, "Ещё одна попытка?", "К песочнице"},
        {"campaign win", false, true, true, true, true, "Победа за кошками!", "В главное меню"},
        {"campaign loss", false, true, true, false, false, "Ещё одна попытка?", "В главное меню"},
        {"last level won", false, true, false, true, false, "Все уровни пройдены!", "В главное меню"},
        {"editor test", true, false, false, true, false, "Победа за кошками!", "Вернуться в редактор"},
    };
    for (const Case& c : cases) {
        GameHUD r;
        r.set_loadout(*cat_with_ability(), dog());
        r.set_editor_preview(c.editor);
        r.set_campaign(c.campaign, c.has_next, 0);
        r.show_result(c.won, 2, c.won ? 3 : 0);
        EXPECT_EQ(r.next_button()->is_visible(), c.next_visible) << c.kind;
        EXPECT_EQ(r.title_label()->text(), c.title) << c.kind;
        EXPECT_EQ(r.menu_button()->text(), c.menu) << c.kind;
        EXPECT_TRUE(r.restart_button()->is_visible()) << c.kind;
        EXPECT_TRUE(r.overlay()->is_visible());
        // From here on the expectations are the same for every row: the controls of the pause
        // panel and of the running round give way to the result, whatever the kind of round. The
        // celebration alone depends on winning.
        EXPECT_FALSE(r.continue_button()->is_visible());
        EXPECT_FALSE(r.sound_row()->is_visible());
        EXPECT_TRUE(r.pause_button()->is_disabled());
        EXPECT_FALSE(r.cat_card()->is_visible());
        EXPECT_FALSE(r.camera_button()->is_visible());
        EXPECT_EQ(r.celebration()->is_visible(), c.won) << c.kind;
    }
}

TEST_F(HudTest, PausePanelShowsDetailsAndSoundRow) {
    hud->set_campaign(true, true, 2);
    hud->set_queue({"Рыжик"}, false);
    // The queue and the thresholds were filled in before the pause, and the panel must show them.
    // The detail line belongs to the result and stays hidden, although both panels share one
    // overlay.
    hud->show_pause(true);
    EXPECT_TRUE(hud->overlay()->is_visible());
    EXPECT_EQ(hud->title_label()->text(), "Передышка");
    EXPECT_TRUE(hud->continue_button()->is_visible());
    EXPECT_TRUE(hud->pause_details()->is_visible());
    EXPECT_TRUE(hud->queue_label()->is_visible());
    EXPECT_TRUE(hud->score_label()->is_visible());
    EXPECT_TRUE(hud->sound_row()->is_visible());
    EXPECT_FALSE(hud->next_button()->is_visible());
    EXPECT_FALSE(hud->detail_label()->is_visible());
    EXPECT_EQ(hud->pause_button()->text(), "Продолжить");
    int pauses = 0;
    hud->pause_requested.connect([&] { ++pauses; });
    // Continue sends the same signal as the pause keys, so the receiver treats it as a toggle. It
    // then answers with show_pause(false), which the test calls by hand below.
    hud->continue_button()->press();
    EXPECT_EQ(pauses, 1);
    hud->show_pause(false);
    EXPECT_FALSE(hud->overlay()->is_visible());
    EXPECT_EQ(hud->pause_button()->text(), "Пауза");
}

TEST_F(HudTest, BothPanelsOfferTheReplayOnceAShotWasTaken) {
    int replays = 0;
    hud->replay_requested.connect([&] { ++replays; });
    struct Case {
        bool available;
        bool result;
    };
    for (const Case c : {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
        // A second HUD next to the fixture's, new for each combination, so the offer and the panel
        // kind are tested from a clean start.
        GameHUD* h = ui.tree.root()->add_child(std::make_unique<GameHUD>("HUD2"));
        h->replay_requested.connect([&] { ++replays; });
        h->set_replay_available(c.available);
        if (c.result)
            h->show_result(true, 1, 3);
        else
            h->show_pause(true);
        EXPECT_EQ(h->replay_button()->is_visible(), c.available) << c.available << c.result;
        EXPECT_EQ(h->replay_button()->text(), "Повтор броска");
        // remove_child hands back ownership, and the reset destroys the HUD right away, before the
        // next one is added under the same name.
        ui.tree.root()->remove_child(h).reset();
    }
    // The button follows the offer while the panel shows.
    hud->show_pause(true);
    EXPECT_FALSE(hud->replay_button()->is_visible());
    hud->set_replay_available(true);
    EXPECT_TRUE(hud->replay_button()->is_visible());
    hud->replay_button()->press();
    // The handlers on the temporary HUDs share this counter, but their buttons were never pressed,
    // so the single count comes from the fixture's HUD.
    EXPECT_EQ(replays, 1);
    hud->show_pause(false);
}

TEST_F(HudTest, AReplayShowsItsBannerAndSlowMotionSwitchInsteadOfPauseAndAbility) {
    const CharacterDefinition* c = cat_with_ability();
    ASSERT_NE(c, nullptr);
    hud->set_loadout(*c, dog());
    hud->set_tutorial_hint("Шаг 1/2. Запусти кота в сторону собаки.");
    std::vector<bool> slow;
    hud->slow_motion_toggled.connect([&](bool on) { slow.push_back(on); });

    hud->set_replay(true);
    EXPECT_FALSE(hud->pause_button()->is_visible());
    EXPECT_TRUE(hud->slow_motion_button()->is_visible());
    EXPECT_EQ(hud->slow_motion_button()->text(), "Замедление");
    EXPECT_EQ(hud->hint_label()->text(), "Повтор последнего броска");
    // Stored but not acted on while the replay runs. Once it ends the button is enabled without
    // another call, which shows that the state was kept.
    hud->set_ability_state(AbilityState::READY);
    EXPECT_TRUE(hud->ability_button()->is_disabled()) << "the replay uses the ability by itself";
    // Likewise kept behind the banner: this newer hint, not the one set before the replay, appears
    // when the replay ends.
    hud->set_tutorial_hint("Шаг 2/2. Нажми кнопку способности или E в полёте, до удара.");
    EXPECT_EQ(hud->hint_label()->text(), "Повтор последнего броска");
    hud->slow_motion_button()->press();
    hud->slow_motion_button()->press();
    EXPECT_EQ(slow, (std::vector<bool>{true, false}));
    // Leaves the switch on, so that ending the replay has something to turn off. No signal is sent
    // for that, and the list stays at true, false, true; a listener has to drop the slow motion by
    // itself when the replay ends.
    hud->slow_motion_button()->press();

    hud->set_replay(false);
    EXPECT_TRUE(hud->pause_button()->is_visible());
    EXPECT_FALSE(hud->slow_motion_button()->is_visible());
    EXPECT_FALSE(hud->slow_motion_button()->is_pressed());
    EXPECT_FALSE(hud->ability_button()->is_disabled());
    EXPECT_EQ(hud->hint_label()->text(), "Шаг 2/2. Нажми кнопку способности или E в полёте, до удара.");
    EXPECT_EQ(slow, (std::vector<bool>{true, false, true}))
        << "ending the replay turns the switch off silently";
}

// After the result the hint line stays empty, but a lesson set then is still kept and can be read
// back through tutorial_hint.
TEST_F(HudTest, AfterResultHintsAreStoredNotShown) {
    hud->set_loadout(*cat_with_ability(), dog());
    hud->update_status("Двор", 1, 1, false);
    hud->show_result(false, 3, 0);
    EXPECT_EQ(hud->hint_label()->text(), "");
    hud->set_tutorial_hint("Шаг 1/2. Потяни кошку назад и отпусти.");
    EXPECT_EQ(hud->tutorial_hint(), "Шаг 1/2. Потяни кошку назад и отпусти.");
    EXPECT_EQ(hud->hint_label()->text(), "");
    // A change in the kind of input makes the HUD reword its hints, and that must not bring text
    // back into a round that is already over.
    hud->set_touch_ui(true);
    EXPECT_EQ(hud->help_ability_label()->text(), "");
}

TEST_F(HudTest, KeyboardFocusStaysOnTheOverlayCard) {
    // With the pause panel (and later the result panel) up, Tab walks only the card's controls, and a
    // focus left on the header's help toggle no longer takes Enter.
    GuiManager& gui = GuiManager::of(ui.tree);
    hud->set_loadout(cat("bomb"), dog());
    ui.frames();
    // The focus is put outside the card before the panel opens. Enter would normally flip the
    // focused toggle, so the button staying released shows that the overlay shuts the header off
    // from the keyboard.
    gui.set_focus(hud->help_button(), true);
    hud->show_pause(true);
    ui.frames();
    ui.key(Key::ENTER);
    EXPECT_FALSE(hud->help_button()->is_pressed());
    std::set<Control*> visited;
    // Twelve steps give the focus room to wrap around, so leaving the card at either end of its
    // order would be noticed. The set then shows that the walk really reached the Continue button
    // and did not just stay in one place inside the overlay.
    for (int i = 0; i < 12; ++i) {
        ui.key(Key::TAB);
        Control* focused = gui.focused();
        ASSERT_NE(focused, nullptr);
        EXPECT_TRUE(hud->overlay()->is_ancestor_of(focused)) << focused->name();
        visited.insert(focused);
    }
    EXPECT_TRUE(visited.count(hud->continue_button())) << "the card's own buttons are reached";
    hud->show_pause(false);
    ui.frames();
    gui.set_focus(hud->help_button(), true);
    hud->show_result(true, 2, 3);
    ui.frames();
    for (int i = 0; i < 6; ++i) {
        // Goes backwards this time, as a focus kept in by the forward order alone could still slip
        // out to the header.
        ui.key(Key::TAB, KeyModifiers{.shift = true});
        ASSERT_NE(gui.focused(), nullptr);
        EXPECT_TRUE(hud->overlay()->is_ancestor_of(gui.focused())) << gui.focused()->name();
    }
}

TEST_F(HudTest, RewardsNoticeAndSaveWarning) {
    hud->show_result(true, 1, 3);
    hud->show_rewards({});
    EXPECT_FALSE(hud->reward_label()->is_visible());
    // An id the catalog does not know is dropped, and when nothing is left the label stays hidden
    // rather than showing a count with no names.
    hud->show_rewards({"no_such_reward"});
    EXPECT_FALSE(hud->reward_label()->is_visible());
    const std::string first(RewardCatalog::IDS[0]), second(RewardCatalog::IDS[1]);
    hud->show_rewards({first, second});
    EXPECT_TRUE(hud->reward_label()->is_visible());
    // Every new reward is named, up to three; more are counted.
    const std::string t0(RewardCatalog::TITLES[0]), t1(RewardCatalog::TITLES[1]),
        t2(RewardCatalog::TITLES[2]);
    EXPECT_EQ(hud->reward_label()->text(), "Новые награды: 2 · " + t0 + ", " + t1);
    // Five rewards are two over the limit of three names: the count says 5, three titles follow,
    // and the rest becomes " +2".
    const std::vector<std::string> five(RewardCatalog::IDS.begin(), RewardCatalog::IDS.begin() + 5);
    hud->show_rewards(five);
    EXPECT_EQ(hud->reward_label()->text(), "Новые награды: 5 · " + t0 + ", " + t1 + ", " + t2 + " +2");
    // The colon and the separator between names come from the language as well: Japanese uses its
    // full-width colon and its own comma.
    TranslationServer::singleton().set_locale("ja");
    hud->show_rewards({first, second});
    EXPECT_EQ(hud->reward_label()->text(),
              "新しいごほうび：2 · " + tr(RewardCatalog::TITLES[0]) + "、" + tr(RewardCatalog::TITLES[1]));
    TranslationServer::singleton().set_locale("ru");
    // Read just before the call, because the warning must be added on a new line below the result
    // and not replace it.
    const std::string before = hud->detail_label()->text();
    hud->set_save_warning();
    EXPECT_EQ(hud->detail_label()->text(),
              before + "\nНе удалось записать прогресс. Результат сохранён до закрытия игры.");
}

TEST_F(HudTest, CelebrationCastFallsBackToTheCurrentCat) {
    const CharacterDefinition& hero = *cat_with_ability();
    hud->set_loadout(hero, dog());
    hud->show_result(true, 1, 3);
    // No cast was given to the HUD, so the celebration falls back to one member, the cat of the
    // current loadout.
    ASSERT_EQ(hud->celebration()->cast().size(), 1u);
    EXPECT_EQ(hud->celebration()->cast()[0].id, hero.id);
}

TEST(HudMargins, SafeAreaGrowsMarginsOnlyOnMobile) {
    struct Case {
        Vec2 view, screen;
        Rect2 safe;
        bool mobile;
        Rect2 expected;
    };
    // Expected rects hold left and top in position, right and bottom in size. Insets are scaled
    // from screen to view and added to the base margins of 28 and 22. In the first row the scale
    // is 0.5: left 100 gives 28 + 50 = 78, right 2560 - 100 - 2360 = 100 gives 78 too, and bottom
    // 1440 - 1380 = 60 gives 22 + 30 = 52. The last row scales by 2/3, so 33 becomes 22 and the
    // left margin 50. An empty screen or safe area keeps the base margins, which also avoids a
    // division by zero.
    const std::vector<Case> cases = {
        {{1280, 720}, {2560, 1440}, {{100, 0}, {2360, 1380}}, true, {{78, 22}, {78, 52}}},
        {{1280, 720}, {2560, 1440}, {{100, 0}, {2360, 1380}}, false, {{28, 22}, {28, 22}}},
        {{1280, 720}, {0, 0}, {{100, 0}, {2360, 1380}}, true, {{28, 22}, {28, 22}}},
        {{1280, 720}, {2560, 1440}, {{0, 0}, {0, 0}}, true, {{28, 22}, {28, 22}}},
        {{1280, 720}, {1920, 1080}, {{33, 0}, {1887, 1080}}, true, {{50, 22}, {28, 22}}},
    };
    for (const Case& c : cases) {
        const Rect2 m = GameHUD::safe_margins(c.view, c.screen, c.safe, c.mobile);
        EXPECT_EQ(m.position.x, c.expected.position.x);
        EXPECT_EQ(m.position.y, c.expected.position.y);
        EXPECT_EQ(m.size.x, c.expected.size.x);
        EXPECT_EQ(m.size.y, c.expected.size.y);
    }
}

TEST_F(HudTest, PointerPassesThroughOutsideButtonsAndOverlayTakesIt) {
    ui.frames();
    // The middle of the screen is the yard: nothing of the HUD takes a press there.
    EXPECT_EQ(ui.gui().control_at({640, 360}), nullptr);
    // The button's rectangle is valid only after layout, which is why frames run first. It also
    // shows that the empty middle is no accident of a HUD that takes no presses anywhere.
    EXPECT_NE(ui.gui().control_at(hud->pause_button()->global_rect().center()), nullptr);
    hud->show_pause(true);
    ui.frames();
    // A point near the left edge, far from the centre: with a panel up the overlay takes presses
    // across the screen, so none of them reaches the yard behind it.
    EXPECT_NE(ui.gui().control_at({20, 360}), nullptr);
}

}  // namespace
}  // namespace khv::game
