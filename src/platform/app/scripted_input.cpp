/*
 * Plays input by filling in SDL events by hand, running each through the translator and
 * dispatching what comes out to the tree before the next one is made. Mouse, touch, key, text and
 * pad calls all take that path, some through `deliver` and some with the same steps inline.
 * Positions are passed with a ratio of 1 because they are already screen pixels. State lasts
 * between calls: `_mouse` holds the last pointer place, and the translator remembers held buttons,
 * fingers and the pad, so a press stays in force until its release is played.
 */
#include "platform/app/scripted_input.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include <SDL.h>

#include "platform/app/input_dispatch.h"
#include "platform/input/input_event.h"
#include "platform/render/viewport.h"

namespace khv::platform {

namespace {

// The key code a US layout gives a physical key: the character for printable keys, SDL's code for the
// rest. (SDL's own lookup needs its video system, which a headless run never starts.)
SDL_Keycode us_layout_keycode(Key key) {
    // Key values are used as SDL scancodes, where A to Z and 1 to 9 are unbroken runs, so an
    // offset gives the character: Key::C is 2 past Key::A, hence 'a' + 2 = 'c'.
    const auto k = static_cast<int32_t>(key);
    if (k >= static_cast<int32_t>(Key::A) && k <= static_cast<int32_t>(Key::Z))
        return 'a' + (k - static_cast<int32_t>(Key::A));
    // The run stops at 9 because '1' + 9 would be ':', so NUM_0 has a case of its own below.
    if (k >= static_cast<int32_t>(Key::NUM_1) && k <= static_cast<int32_t>(Key::NUM_9))
        return '1' + (k - static_cast<int32_t>(Key::NUM_1));
    switch (key) {
        case Key::NUM_0:
            return '0';
        case Key::ENTER:
            return SDLK_RETURN;
        case Key::ESCAPE:
            return SDLK_ESCAPE;
        case Key::BACKSPACE:
            return SDLK_BACKSPACE;
        case Key::TAB:
            return SDLK_TAB;
        case Key::SPACE:
            return SDLK_SPACE;
        case Key::MINUS:
            return '-';
        case Key::EQUALS:
            return '=';
        case Key::COMMA:
            return ',';
        case Key::PERIOD:
            return '.';
        case Key::SLASH:
            return '/';
        default:
            return SDL_SCANCODE_TO_KEYCODE(static_cast<SDL_Scancode>(k));
    }
}

// SDL mouse events carry whole pixels. Halves round away from zero: 10.5 gives 11 and -0.5 gives
// -1.
int whole_px(float v) { return static_cast<int>(std::lround(v)); }

}  // namespace

void ScriptedInput::move_mouse(Vec2 screen_px) {
    SDL_Event ev{};
    ev.type = SDL_MOUSEMOTION;
    ev.motion.x = whole_px(screen_px.x);
    ev.motion.y = whole_px(screen_px.y);
    // Each end is rounded before subtracting, so the steps add up to the whole-pixel path: from
    // 10.4 to 10.6 is 11 - 10 = 1, where rounding the difference would give 0. This must run
    // before `_mouse` is overwritten.
    ev.motion.xrel = whole_px(screen_px.x) - whole_px(_mouse.x);
    ev.motion.yrel = whole_px(screen_px.y) - whole_px(_mouse.y);
    _mouse = screen_px;
    std::vector<std::unique_ptr<InputEvent>> events;
    _translator.translate(ev, Viewport::of(_tree), 1.0f, events);
    for (auto& e : events) dispatch_input_event(_tree, *e);
}

void ScriptedInput::press_mouse(Vec2 screen_px) { mouse_button(screen_px, true); }

void ScriptedInput::release_mouse(Vec2 screen_px) { mouse_button(screen_px, false); }

// The places are compared as whole pixels, as the events carry them. With the pointer at 10.4, a
// press at 10.2 sends no motion, and `_mouse` stays at 10.4.
void ScriptedInput::mouse_button(Vec2 screen_px, bool pressed) {
    // A real pointer is over the place before its button acts there.
    if (whole_px(screen_px.x) != whole_px(_mouse.x) || whole_px(screen_px.y) != whole_px(_mouse.y))
        move_mouse(screen_px);
    SDL_Event ev{};
    ev.type = pressed ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    ev.button.button = SDL_BUTTON_LEFT;
    ev.button.state = pressed ? SDL_PRESSED : SDL_RELEASED;
    // The translator reports a double click from a count of 2 up, so two quick scripted presses
    // remain two single clicks.
    ev.button.clicks = 1;
    ev.button.x = whole_px(screen_px.x);
    ev.button.y = whole_px(screen_px.y);
    std::vector<std::unique_ptr<InputEvent>> events;
    _translator.translate(ev, Viewport::of(_tree), 1.0f, events);
    for (auto& e : events) dispatch_input_event(_tree, *e);
}

void ScriptedInput::deliver(const SDL_Event& ev) {
    std::vector<std::unique_ptr<InputEvent>> events;
    _translator.translate(ev, Viewport::of(_tree), 1.0f, events);
    for (auto& e : events) dispatch_input_event(_tree, *e);
}

// Two passes make five SDL events: motion, button down and finger down, then button up and finger
// up. SDL_TOUCH_MOUSEID is what makes the translator mark the mouse events as emulated from touch.
void ScriptedInput::tap(Vec2 screen_px) {
    const Vec2 screen = Viewport::of(_tree).screen_size();
    for (const bool down : {true, false}) {
        SDL_Event mouse{};
        if (down) {
            mouse.type = SDL_MOUSEMOTION;
            mouse.motion.which = SDL_TOUCH_MOUSEID;
            mouse.motion.x = whole_px(screen_px.x);
            mouse.motion.y = whole_px(screen_px.y);
            deliver(mouse);
        }
        // SDL_Event is a union, so the motion's fields would otherwise show through in the button
        // event.
        mouse = {};
        mouse.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        mouse.button.which = SDL_TOUCH_MOUSEID;
        mouse.button.button = SDL_BUTTON_LEFT;
        mouse.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        mouse.button.clicks = 1;
        mouse.button.x = whole_px(screen_px.x);
        mouse.button.y = whole_px(screen_px.y);
        deliver(mouse);
        SDL_Event finger{};
        finger.type = down ? SDL_FINGERDOWN : SDL_FINGERUP;
        // Both passes use the same id, so the lift finds the slot that the touch took in the
        // translator.
        finger.tfinger.fingerId = 1;
        // Finger positions are fractions of the screen, which the translator multiplies back: x =
        // 200 on a screen 800 wide is sent as 0.25. A screen without size gives 0 instead of a
        // division by zero.
        finger.tfinger.x = screen.x > 0 ? screen_px.x / screen.x : 0.0f;
        finger.tfinger.y = screen.y > 0 ? screen_px.y / screen.y : 0.0f;
        finger.tfinger.pressure = down ? 1.0f : 0.0f;
        deliver(finger);
    }
    // The made-up motion moved the pointer as well, so a mouse press at the same place afterwards
    // needs no motion first.
    _mouse = screen_px;
}

void ScriptedInput::press_key(Key k) { key(k, true); }

void ScriptedInput::release_key(Key k) { key(k, false); }

void ScriptedInput::key(Key k, bool pressed) {
    SDL_Event ev{};
    ev.type = pressed ? SDL_KEYDOWN : SDL_KEYUP;
    ev.key.state = pressed ? SDL_PRESSED : SDL_RELEASED;
    ev.key.keysym.scancode = static_cast<SDL_Scancode>(k);
    ev.key.keysym.sym = us_layout_keycode(k);
    std::vector<std::unique_ptr<InputEvent>> events;
    _translator.translate(ev, Viewport::of(_tree), 1.0f, events);
    for (auto& e : events) dispatch_input_event(_tree, *e);
}

void ScriptedInput::type_text(std::string_view utf8) {
    // SDL hands typed text over in pieces of at most 31 bytes, each cut between whole characters.
    constexpr size_t PIECE = sizeof(SDL_TextInputEvent::text) - 1;
    while (!utf8.empty()) {
        // Takes as much as fits, then steps back while the first byte left out is a UTF-8
        // continuation byte. With a two-byte character at bytes 30 and 31, n goes from 31 to 30
        // and the whole character starts the next piece.
        size_t n = std::min(PIECE, utf8.size());
        while (n < utf8.size() && n > 0 && (static_cast<unsigned char>(utf8[n]) & 0xC0) == 0x80) --n;
        // A run of nothing but continuation bytes steps back to 0; taking a full piece anyway
        // keeps the loop from spinning forever.
        if (n == 0) n = std::min(PIECE, utf8.size());
        SDL_Event ev{};
        ev.type = SDL_TEXTINPUT;
        std::memcpy(ev.text.text, utf8.data(), n);
        // n is at most 31, so the terminator still fits in the 32-byte field.
        ev.text.text[n] = '\0';
        utf8.remove_prefix(n);
        std::vector<std::unique_ptr<InputEvent>> events;
        _translator.translate(ev, Viewport::of(_tree), 1.0f, events);
        for (auto& e : events) dispatch_input_event(_tree, *e);
    }
}

namespace {

// The instance id SDL would give the one scripted pad.
constexpr SDL_JoystickID SCRIPTED_PAD = 0;

// Full deflection of 1 gives 32767 and -1 gives -32767. Anything beyond is clamped before the
// cast, so 2 also reads 32767 instead of wrapping to another sign.
Sint16 axis_reading(float raw) {
    return static_cast<Sint16>(std::clamp(std::lround(raw * 32767.0f), -32768L, 32767L));
}

}  // namespace

void ScriptedInput::press_pad_button(JoyButton button) { pad_button(button, true); }

void ScriptedInput::release_pad_button(JoyButton button) { pad_button(button, false); }

void ScriptedInput::pad_button(JoyButton button, bool pressed) {
    SDL_Event ev{};
    ev.type = pressed ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    ev.cbutton.which = SCRIPTED_PAD;
    // The translator casts this number straight back to a JoyButton.
    ev.cbutton.button = static_cast<Uint8>(button);
    ev.cbutton.state = pressed ? SDL_PRESSED : SDL_RELEASED;
    deliver(ev);
}

void ScriptedInput::move_pad_stick(JoyAxis stick, Vec2 raw) {
    // Any axis other than RIGHT_X means the left stick. The y axis is taken as the number right
    // after x.
    const int x = static_cast<int>(stick == JoyAxis::RIGHT_X ? JoyAxis::RIGHT_X : JoyAxis::LEFT_X);
    for (int i = 0; i < 2; ++i) {
        SDL_Event ev{};
        ev.type = SDL_CONTROLLERAXISMOTION;
        ev.caxis.which = SCRIPTED_PAD;
        ev.caxis.axis = static_cast<Uint8>(x + i);
        ev.caxis.value = axis_reading(i == 0 ? raw.x : raw.y);
        // Each axis is translated and dispatched by itself, so a push from rest to (0.6, 0.8) is
        // first seen as (0.6, 0).
        deliver(ev);
    }
}

void ScriptedInput::unplug_pad() {
    SDL_Event ev{};
    ev.type = SDL_CONTROLLERDEVICEREMOVED;
    // For a removal SDL puts the instance id here, the same id the button and axis events carry.
    ev.cdevice.which = SCRIPTED_PAD;
    deliver(ev);
}

}  // namespace khv::platform
