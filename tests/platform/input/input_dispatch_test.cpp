#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/app/sdl_event_translator.h"
#include "platform/core/scene_tree.h"
#include "platform/input/input.h"
#include "platform/input/input_event_key.h"
#include "platform/input/input_event_mouse_button.h"
#include "platform/input/input_event_mouse_motion.h"
#include "platform/input/input_event_screen_drag.h"
#include "platform/input/input_event_screen_touch.h"
#include "platform/input/input_map.h"
#include "platform/input/key_codes.h"
#include "platform/input/key_names.h"
#include "platform/render/viewport.h"

namespace khv::platform {
namespace {

// Records which pass saw an event, and marks it handled in the pass it is told to.
class Listener : public Node {
public:
    Listener(std::string name, std::vector<std::string>& log, std::string handle_in = {})
        : Node(std::move(name)), _log(log), _handle_in(std::move(handle_in)) {
        set_process_input(true);
        set_process_unhandled_input(true);
    }

protected:
    void _input(InputEvent& e) override { seen(e, "input"); }
    void _unhandled_input(InputEvent& e) override { seen(e, "unhandled"); }

private:
    void seen(InputEvent& e, const std::string& pass) {
        _log.push_back(name() + ":" + pass);
        if (_handle_in == pass) e.set_handled();
    }
    std::vector<std::string>& _log;
    std::string _handle_in;
};

TEST(InputDispatch, InputPassThenControlsThenUnhandledStoppingWhenHandled) {
    struct Case {
        std::string handler;  // "A:input", "gui", "B:unhandled" or "" (nobody)
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"", {"B:input", "A:input", "gui", "B:unhandled", "A:unhandled"}},
        {"B:input", {"B:input"}},
        {"A:input", {"B:input", "A:input"}},
        {"gui", {"B:input", "A:input", "gui"}},
        {"B:unhandled", {"B:input", "A:input", "gui", "B:unhandled"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.handler);
        std::vector<std::string> log;
        SceneTree tree;
        auto split = [&](const std::string& who) { return c.handler.starts_with(who + ":") ? c.handler.substr(2) : ""; };
        tree.root()->create_child<Listener>("A", log, split("A"));
        tree.root()->create_child<Listener>("B", log, split("B"));
        tree.set_gui_input_handler([&](InputEvent&) {
            log.push_back("gui");
            return c.handler == "gui";
        });
        InputEventKey key;
        key.pressed = true;
        key.physical_keycode = keys::E;
        tree.push_input(key);
        EXPECT_EQ(log, c.expected);
        EXPECT_EQ(key.is_handled(), !c.handler.empty());
    }
}

SDL_Event mouse_button(Uint32 which, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.which = which;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 320;
    e.button.y = 180;
    e.button.clicks = 1;
    return e;
}

SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

class Translation : public ::testing::Test {
protected:
    Translation() { Viewport::of(tree).set_screen_size({640, 360}); }  // half the 1280 x 720 view
    std::vector<std::unique_ptr<InputEvent>> run(const SDL_Event& e) {
        std::vector<std::unique_ptr<InputEvent>> out;
        translator.translate(e, Viewport::of(tree), 1.0f, out);
        return out;
    }
    SceneTree tree;
    SdlEventTranslator translator;
};

TEST_F(Translation, MouseEventsFromTouchesAreMarked) {
    for (const bool from_touch : {false, true}) {
        SCOPED_TRACE(from_touch);
        const Uint32 which = from_touch ? SDL_TOUCH_MOUSEID : 0;
        auto down = run(mouse_button(which, true));
        ASSERT_EQ(down.size(), 1u);
        auto* b = dynamic_cast<InputEventMouseButton*>(down[0].get());
        ASSERT_NE(b, nullptr);
        EXPECT_TRUE(b->pressed);
        EXPECT_EQ(b->button_index, MouseButton::LEFT);
        EXPECT_EQ(b->is_emulated_from_touch(), from_touch);
        // Window pixels become view units.
        EXPECT_EQ(b->position, (Vec2{640, 360}));
        SDL_Event motion{};
        motion.type = SDL_MOUSEMOTION;
        motion.motion.which = which;
        motion.motion.x = 330;
        motion.motion.y = 180;
        auto moved = run(motion);
        auto* m = dynamic_cast<InputEventMouseMotion*>(moved.at(0).get());
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->is_emulated_from_touch(), from_touch);
        EXPECT_EQ(m->relative, (Vec2{20, 0}));
        EXPECT_NE(m->button_mask & mouse_button_bit(MouseButton::LEFT), 0);
    }
}

TEST_F(Translation, WheelNotchesArePressAndReleaseOfWheelButtons) {
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = -1;
    wheel.wheel.preciseY = -1.0f;
    wheel.wheel.mouseX = 10;
    wheel.wheel.mouseY = 20;
    auto out = run(wheel);
    ASSERT_EQ(out.size(), 2u);
    auto* press = dynamic_cast<InputEventMouseButton*>(out[0].get());
    auto* release = dynamic_cast<InputEventMouseButton*>(out[1].get());
    ASSERT_TRUE(press && release);
    EXPECT_EQ(press->button_index, MouseButton::WHEEL_DOWN);
    EXPECT_TRUE(press->pressed);
    EXPECT_FALSE(release->pressed);
    EXPECT_EQ(press->position, (Vec2{20, 40}));
}

TEST_F(Translation, FingersGetSmallReusedIndicesAndCancelOnFocusLoss) {
    auto index_of = [](const std::vector<std::unique_ptr<InputEvent>>& out) {
        if (auto* t = dynamic_cast<InputEventScreenTouch*>(out.at(0).get())) return t->index;
        if (auto* d = dynamic_cast<InputEventScreenDrag*>(out.at(0).get())) return d->index;
        return -100;
    };
    EXPECT_EQ(index_of(run(finger(SDL_FINGERDOWN, 9001, 0.5f, 0.5f))), 0);
    EXPECT_EQ(index_of(run(finger(SDL_FINGERDOWN, 42, 0.25f, 0.5f))), 1);
    auto drag = run(finger(SDL_FINGERMOTION, 42, 0.5f, 0.5f));
    auto* d = dynamic_cast<InputEventScreenDrag*>(drag.at(0).get());
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->index, 1);
    EXPECT_EQ(d->position, (Vec2{640, 360}));
    EXPECT_EQ(d->relative, (Vec2{320, 0}));
    auto up = run(finger(SDL_FINGERUP, 9001, 0.5f, 0.5f));
    auto* t = dynamic_cast<InputEventScreenTouch*>(up.at(0).get());
    ASSERT_NE(t, nullptr);
    EXPECT_FALSE(t->pressed);
    EXPECT_FALSE(t->canceled);
    // The first finger's index is free again.
    EXPECT_EQ(index_of(run(finger(SDL_FINGERDOWN, 7, 0.1f, 0.1f))), 0);
    // A lift of an unknown finger means nothing.
    EXPECT_TRUE(run(finger(SDL_FINGERUP, 12345, 0, 0)).empty());
    std::vector<std::unique_ptr<InputEvent>> cancelled;
    translator.cancel_touches(cancelled);
    ASSERT_EQ(cancelled.size(), 2u);
    for (auto& e : cancelled) {
        auto* c = dynamic_cast<InputEventScreenTouch*>(e.get());
        ASSERT_NE(c, nullptr);
        EXPECT_TRUE(c->canceled);
        EXPECT_FALSE(c->pressed);
    }
    EXPECT_EQ(translator.fingers_down(), 0);
}

TEST_F(Translation, KeysCarryPhysicalAndLogicalCodesModifiersAndRepeat) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.repeat = 1;
    e.key.keysym.scancode = SDL_SCANCODE_E;
    e.key.keysym.sym = SDLK_t;  // a layout that puts "t" where E is
    e.key.keysym.mod = KMOD_LSHIFT;
    auto out = run(e);
    auto* k = dynamic_cast<InputEventKey*>(out.at(0).get());
    ASSERT_NE(k, nullptr);
    EXPECT_TRUE(k->pressed);
    EXPECT_TRUE(k->echo);
    EXPECT_EQ(k->physical_keycode, keys::E);
    EXPECT_EQ(k->keycode, SDLK_t);
    EXPECT_TRUE(k->shift_pressed);
    EXPECT_FALSE(k->ctrl_pressed);

    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    std::snprintf(text.text.text, sizeof(text.text.text), "%s", "ж!");
    auto typed = run(text);
    ASSERT_EQ(typed.size(), 2u);
    EXPECT_EQ(dynamic_cast<InputEventKey*>(typed[0].get())->unicode, 0x436u);
    EXPECT_EQ(dynamic_cast<InputEventKey*>(typed[1].get())->unicode, static_cast<uint32_t>('!'));
}

std::shared_ptr<InputEventKey> key(int32_t physical, int32_t logical = 0) {
    auto k = std::make_shared<InputEventKey>();
    k->physical_keycode = physical;
    k->keycode = logical;
    return k;
}

TEST(InputMap, ActionsMatchKeysByPhysicalCode) {
    InputMap map;
    map.add_action("ability");
    map.add_action("pause");
    map.action_add_event("ability", key(keys::E, 'e'));
    map.action_add_event("pause", key(keys::SPACE));
    map.action_add_event("pause", key(keys::ESCAPE));
    map.action_add_event("pause", key(keys::ESCAPE));  // same binding twice: kept once
    EXPECT_EQ(map.action_get_events("pause").size(), 2u);

    struct Case {
        int32_t physical, logical;
        bool shift;
        const char* action;
        bool matches;
    };
    const Case cases[] = {
        {keys::E, 'e', false, "ability", true},
        {keys::E, 't', false, "ability", true},  // another layout: same place, same action
        {keys::T, 'e', false, "ability", false}, // the letter e elsewhere is not the binding
        {keys::E, 'e', true, "ability", true},   // modifiers are ignored when not exact
        {keys::ESCAPE, 0, false, "pause", true},
        {keys::E, 'e', false, "pause", false},
        {keys::E, 'e', false, "missing", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.action) + " " + std::to_string(c.physical) + " " + std::to_string(c.logical));
        InputEventKey e;
        e.pressed = true;
        e.physical_keycode = c.physical;
        e.keycode = c.logical;
        e.shift_pressed = c.shift;
        EXPECT_EQ(map.event_is_action(e, c.action), c.matches);
        EXPECT_EQ(is_action_pressed(e, c.action, false, map), c.matches);
    }
    InputEventKey shifted;
    shifted.physical_keycode = keys::E;
    shifted.shift_pressed = true;
    EXPECT_FALSE(map.event_is_action(shifted, "ability", true));

    InputEventKey repeat;
    repeat.pressed = true;
    repeat.echo = true;
    repeat.physical_keycode = keys::SPACE;
    EXPECT_FALSE(is_action_pressed(repeat, "pause", false, map));
    EXPECT_TRUE(is_action_pressed(repeat, "pause", true, map));
    repeat.pressed = false;
    EXPECT_TRUE(is_action_released(repeat, "pause", map));

    map.action_erase_event("pause", *key(keys::SPACE));
    EXPECT_FALSE(map.event_is_action(*key(keys::SPACE), "pause"));
    EXPECT_EQ(map.action_for(*key(keys::ESCAPE)), "pause");
    map.erase_action("pause");
    EXPECT_FALSE(map.has_action("pause"));
    EXPECT_TRUE(map.action_get_events("pause").empty());
    // Binding to an action that does not exist does nothing.
    map.action_add_event("pause", key(keys::SPACE));
    EXPECT_FALSE(map.has_action("pause"));
}

TEST(InputMap, MouseButtonsBindByButton) {
    InputMap map;
    map.add_action("zoom_in");
    auto wheel = std::make_shared<InputEventMouseButton>();
    wheel->button_index = MouseButton::WHEEL_UP;
    map.action_add_event("zoom_in", wheel);
    InputEventMouseButton e;
    e.pressed = true;
    e.button_index = MouseButton::WHEEL_UP;
    EXPECT_TRUE(is_action_pressed(e, "zoom_in", false, map));
    e.button_index = MouseButton::WHEEL_DOWN;
    EXPECT_FALSE(is_action_pressed(e, "zoom_in", false, map));
    // A key never matches a mouse binding.
    EXPECT_FALSE(map.event_is_action(*key(keys::E), "zoom_in"));
}

TEST(KeyNames, NamesPhysicalCodesAndReadsThemBack) {
    const std::pair<int32_t, std::string> cases[] = {
        {keys::E, "E"}, {keys::SPACE, "Space"}, {keys::HOME, "Home"}, {keys::ESCAPE, "Escape"}, {keys::KEY_1, "1"}};
    for (const auto& [code, name] : cases) {
        EXPECT_EQ(key_name(code), name);
        EXPECT_EQ(key_from_name(name), code);
    }
    EXPECT_EQ(key_name(0), "");
    EXPECT_EQ(key_name(-5), "");
    EXPECT_EQ(key_name(100000), "");
    EXPECT_EQ(key_from_name("no such key"), 0);
    EXPECT_EQ(key_from_name(""), 0);
}

TEST(Input, TracksHeldKeysAndButtons) {
    Input input;
    InputEventKey down;
    down.pressed = true;
    down.physical_keycode = keys::R;
    input.feed(down);
    EXPECT_TRUE(input.is_key_pressed(keys::R));
    down.pressed = false;
    input.feed(down);
    EXPECT_FALSE(input.is_key_pressed(keys::R));
    InputEventMouseButton b;
    b.pressed = true;
    b.button_index = MouseButton::LEFT;
    b.position = {5, 6};
    input.feed(b);
    EXPECT_TRUE(input.is_mouse_button_pressed(1));
    EXPECT_EQ(input.mouse_position(), (Vec2{5, 6}));
    input.release_all();
    EXPECT_FALSE(input.is_mouse_button_pressed(1));
}

}  // namespace
}  // namespace khv::platform
