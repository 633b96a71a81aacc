/*
 * Covers three stages of input: the order in which the scene tree offers an event to its nodes and
 * the gui handler, the translation of SDL events into the platform's own, and the held state kept
 * by Input. The dispatch test has its listeners and gui handler write to one log, so the order of
 * passes can be compared as a list. The translation tests feed hand-made SDL events through one
 * translator per test, which remembers buttons and fingers from one event to the next.
 */
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/app/sdl_event_translator.h"
#include "platform/core/scene_tree.h"
#include "platform/input/input.h"
#include "platform/input/input_event.h"
#include "platform/render/viewport.h"

namespace khv::platform {
namespace {

// Records which pass saw an event, and marks it handled in the pass it is told to.
class Listener : public Node {
public:
    // Keeps a reference to the log, which must therefore outlive the node. An empty handle_in
    // matches neither pass, so such a listener records events without stopping them.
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
        // Logged before the event is marked, so the pass that handles it still appears as the last
        // entry.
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
        // Declared before the tree, so it is destroyed after the nodes that refer to it.
        std::vector<std::string> log;
        SceneTree tree;
        // Gives a listener its own part of the handler text: "B:unhandled" becomes "unhandled" for
        // B and empty for A. Cutting off two characters relies on one-letter names. "gui" matches
        // neither listener.
        auto split = [&](const std::string& who) {
            return c.handler.starts_with(who + ":") ? c.handler.substr(2) : "";
        };
        tree.root()->create_child<Listener>("A", log, split("A"));
        // Added after A yet expected first in the log: both passes visit the later sibling before
        // the earlier one.
        tree.root()->create_child<Listener>("B", log, split("B"));
        tree.set_gui_input_handler([&](InputEvent&) {
            log.push_back("gui");
            // Returning true is the gui's way of handling the event; it ends the dispatch and
            // leaves the key marked as handled, just as set_handled() does in a listener.
            return c.handler == "gui";
        });
        InputEventKey key;
        key.pressed = true;
        key.physical_key = Key::E;
        tree.push_input(key);
        EXPECT_EQ(log, c.expected);
        EXPECT_EQ(key.is_handled(), !c.handler.empty());
    }
}

// Presses or releases the left button at 320, 180, the middle of the fixture's 640 x 360 window.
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

// SDL gives finger positions as fractions of the window and not in pixels, so 0.5, 0.5 is its
// middle and becomes 640, 360 in view units.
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
    // Returns only what this one event produced, while the translator keeps its state between
    // calls. A test can thus build up a sequence such as press, move, lift.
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
        EXPECT_EQ(b->button, MouseButton::LEFT);
        EXPECT_EQ(b->emulated_from_touch, from_touch);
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
        EXPECT_EQ(m->emulated_from_touch, from_touch);
        // The SDL event leaves its own relative fields at zero, so the movement has to come from
        // the positions: 330 - 320 is 10 window pixels, or 20 view units. The press at 320 in the
        // second round sets the starting point again.
        EXPECT_EQ(m->relative, (Vec2{20, 0}));
        // The motion event's own button state is zero too; the held button is known from the press
        // before it.
        EXPECT_NE(m->button_mask & mouse_button_bit(MouseButton::LEFT), 0u);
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
    // A wheel has no held state, so one notch yields a complete press and release, in that order.
    ASSERT_EQ(out.size(), 2u);
    auto* press = dynamic_cast<InputEventMouseButton*>(out[0].get());
    auto* release = dynamic_cast<InputEventMouseButton*>(out[1].get());
    ASSERT_TRUE(press && release);
    EXPECT_EQ(press->button, MouseButton::WHEEL_DOWN);
    EXPECT_TRUE(press->pressed);
    EXPECT_FALSE(release->pressed);
    EXPECT_EQ(press->position, (Vec2{20, 40}));
}

TEST_F(Translation, FingersGetSmallReusedIndicesAndCancelOnFocusLoss) {
    // Reads the index from a touch or a drag. Any other event gives -100, which no expectation
    // here uses, and at(0) throws if nothing was produced.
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
    // From 0.25 to 0.5 is a quarter of the view's width: 1280 / 4 = 320.
    EXPECT_EQ(d->relative, (Vec2{320, 0}));
    auto up = run(finger(SDL_FINGERUP, 9001, 0.5f, 0.5f));
    auto* t = dynamic_cast<InputEventScreenTouch*>(up.at(0).get());
    ASSERT_NE(t, nullptr);
    EXPECT_FALSE(t->pressed);
    // An ordinary lift is not a cancellation; only the `canceled` flag tells the two apart, as
    // `pressed` is false in both.
    EXPECT_FALSE(t->canceled);
    // The first finger's index is free again.
    EXPECT_EQ(index_of(run(finger(SDL_FINGERDOWN, 7, 0.1f, 0.1f))), 0);
    // A lift of an unknown finger means nothing.
    EXPECT_TRUE(run(finger(SDL_FINGERUP, 12345, 0, 0)).empty());
    std::vector<std::unique_ptr<InputEvent>> cancelled;
    translator.cancel_touches(cancelled);
    // Fingers 42 and 7 are still down. 9001 was lifted and 12345 never touched, so neither is
    // cancelled.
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
    // The physical key follows the scancode and the logical one follows the symbol, so they differ
    // on this layout.
    EXPECT_EQ(k->physical_key, Key::E);
    EXPECT_EQ(k->key, SDLK_t);
    EXPECT_TRUE(k->modifiers.shift);
    EXPECT_FALSE(k->modifiers.ctrl);

    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    std::snprintf(text.text.text, sizeof(text.text.text), "%s", "ж!");
    auto typed = run(text);
    // The text is three bytes of UTF-8 for two characters, and has to arrive whole in a single
    // event.
    ASSERT_EQ(typed.size(), 1u);
    auto* t = dynamic_cast<InputEventText*>(typed[0].get());
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->text, "ж!");
}

TEST(Input, TracksHeldKeysAndButtons) {
    Input input;
    InputEventKey down;
    down.pressed = true;
    down.physical_key = Key::R;
    input.feed(down);
    EXPECT_TRUE(input.is_key_pressed(Key::R));
    down.pressed = false;
    input.feed(down);
    EXPECT_FALSE(input.is_key_pressed(Key::R));
    InputEventMouseButton b;
    b.pressed = true;
    b.button = MouseButton::LEFT;
    b.position = {5, 6};
    input.feed(b);
    EXPECT_TRUE(input.is_mouse_button_pressed(MouseButton::LEFT));
    // No motion event was fed, so the position comes from the button event itself.
    EXPECT_EQ(input.mouse_position(), (Vec2{5, 6}));
    // Lets go of the button without any release event.
    input.release_all();
    EXPECT_FALSE(input.is_mouse_button_pressed(MouseButton::LEFT));
}

}  // namespace
}  // namespace khv::platform
