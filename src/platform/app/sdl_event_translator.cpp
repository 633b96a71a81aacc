/*
 * Turns one SDL event into zero or more input events, appended to `out` with positions in view
 * coordinates. It carries state from one event to the next: the held mouse buttons, the last
 * pointer position, and slots for fingers and pads whose index is what the events report. A slot
 * holding -1 is free and may be taken by a later finger or pad. Events must be passed in the order
 * they happen, because relative moves, button masks and the dropping of repeats are all worked out
 * from that state.
 */
#include "platform/app/sdl_event_translator.h"

#include <algorithm>

#include <SDL.h>

#include "platform/input/input_event.h"
#include "platform/render/viewport.h"

namespace khv::platform {

namespace {

// The KMOD masks cover the left and right key of each kind, so either one sets the flag.
KeyModifiers modifiers_of(Uint16 mod) {
    KeyModifiers m;
    m.shift = (mod & KMOD_SHIFT) != 0;
    m.ctrl = (mod & KMOD_CTRL) != 0;
    m.alt = (mod & KMOD_ALT) != 0;
    m.meta = (mod & KMOD_GUI) != 0;
    return m;
}

MouseButton from_sdl_button(Uint8 b) {
    switch (b) {
        case SDL_BUTTON_LEFT:
            return MouseButton::LEFT;
        case SDL_BUTTON_RIGHT:
            return MouseButton::RIGHT;
        case SDL_BUTTON_MIDDLE:
            return MouseButton::MIDDLE;
        default:
            return MouseButton::NONE;
    }
}

}  // namespace

// Finds the slot of a finger, or takes one if `allocate` is set. Fingers 70 and 80 get 0 and 1;
// when 70 lifts and 90 lands, 90 gets 0 while 80 keeps 1. Slots are never erased, since that would
// renumber fingers still down.
int SdlEventTranslator::finger_index(int64_t id, bool allocate) {
    for (size_t i = 0; i < _fingers.size(); ++i)
        if (_fingers[i] == id) return static_cast<int>(i);
    if (!allocate) return -1;
    for (size_t i = 0; i < _fingers.size(); ++i)
        if (_fingers[i] == -1) {
            _fingers[i] = id;
            return static_cast<int>(i);
        }
    _fingers.push_back(id);
    // Grows in step with `_fingers`, so an index valid in one is valid in the other.
    _finger_pos.emplace_back();
    return static_cast<int>(_fingers.size() - 1);
}

// Counts taken slots, as the vector keeps its length after fingers lift.
int SdlEventTranslator::fingers_down() const {
    int n = 0;
    for (int64_t f : _fingers) n += f != -1;
    return n;
}

// Ends every touch in progress with a canceled release at its last known place. The slots are
// freed, so when SDL later reports a move or lift of such a finger, no slot is found and the event
// is dropped.
void SdlEventTranslator::cancel_touches(std::vector<std::unique_ptr<InputEvent>>& out) {
    for (size_t i = 0; i < _fingers.size(); ++i) {
        if (_fingers[i] == -1) continue;
        auto e = std::make_unique<InputEventScreenTouch>();
        e->index = static_cast<int>(i);
        e->position = _finger_pos[i];
        e->pressed = false;
        e->canceled = true;
        out.push_back(std::move(e));
        _fingers[i] = -1;
    }
}

int SdlEventTranslator::pad_index(int32_t id, bool allocate) {
    for (size_t i = 0; i < _pads.size(); ++i)
        if (_pads[i].id == id) return static_cast<int>(i);
    if (!allocate || id < 0) return -1;
    for (size_t i = 0; i < _pads.size(); ++i)
        if (_pads[i].id == -1) {
            // A reused slot starts from a fresh Pad because `release_pad` leaves the raw readings
            // behind; an old raw y would otherwise be paired with the new pad's first x.
            _pads[i] = Pad{};
            _pads[i].id = id;
            return static_cast<int>(i);
        }
    _pads.push_back(Pad{});
    _pads.back().id = id;
    return static_cast<int>(_pads.size() - 1);
}

int SdlEventTranslator::pads_known() const {
    int n = 0;
    for (const Pad& p : _pads) n += p.id != -1;
    return n;
}

void SdlEventTranslator::set_pad_value(int pad, int axis, float value,
                                       std::vector<std::unique_ptr<InputEvent>>& out) {
    Pad& p = _pads[static_cast<size_t>(pad)];
    // Only a change is reported, so a stick that trembles without altering its value after the
    // dead zone sends nothing.
    if (p.value[axis] == value) return;
    p.value[axis] = value;
    auto e = std::make_unique<InputEventJoypadMotion>();
    e->device = pad;
    e->axis = static_cast<JoyAxis>(axis);
    e->value = value;
    out.push_back(std::move(e));
}

void SdlEventTranslator::pad_axis(int pad, int axis, float raw,
                                  std::vector<std::unique_ptr<InputEvent>>& out) {
    Pad& p = _pads[static_cast<size_t>(pad)];
    // The unfiltered reading is kept because the next event of the stick's other axis needs it;
    // filtering an already filtered value would apply the dead zone twice.
    p.raw[axis] = raw;
    // Axes from TRIGGER_LEFT up stand alone, so they skip the pairing below.
    if (axis >= static_cast<int>(JoyAxis::TRIGGER_LEFT)) {
        set_pad_value(pad, axis, JoyDeadZone::trigger(raw), out);
        return;
    }
    // The stick's dead zone is round, so both of its axes follow a move of either.
    const int x = axis - axis % 2;
    // x is the even axis of the pair: for axis 3 it is 3 - 1 = 2, so readings 2 and 3 are filtered
    // together. One SDL event can therefore yield two motions, one or none.
    const Vec2 v = JoyDeadZone::stick({p.raw[x], p.raw[x + 1]});
    set_pad_value(pad, x, v.x, out);
    set_pad_value(pad, x + 1, v.y, out);
}

// Sends a release for each held button and a return to 0 for each axis that is off centre, so that
// nothing stays pressed for a pad that is gone.
void SdlEventTranslator::release_pad(int pad, std::vector<std::unique_ptr<InputEvent>>& out) {
    Pad& p = _pads[static_cast<size_t>(pad)];
    for (int b = 0; b < JOY_BUTTON_COUNT; ++b) {
        if ((p.buttons & (1u << b)) == 0) continue;
        auto e = std::make_unique<InputEventJoypadButton>();
        e->device = pad;
        e->button = static_cast<JoyButton>(b);
        e->pressed = false;
        out.push_back(std::move(e));
    }
    p.buttons = 0;
    for (int a = 0; a < JOY_AXIS_COUNT; ++a) set_pad_value(pad, a, 0.0f, out);
    // Frees the slot last, once all its events have been made with this device index.
    p.id = -1;
}

void SdlEventTranslator::translate(const SDL_Event& ev, const Viewport& vp, float ratio,
                                   std::vector<std::unique_ptr<InputEvent>>& out) {
    // The ratio scales SDL's mouse coordinates to screen pixels before the viewport maps them:
    // with a ratio of 2, (100, 50) becomes (200, 100).
    auto mouse_pos = [&](int x, int y) {
        return vp.screen_to_view({static_cast<float>(x) * ratio, static_cast<float>(y) * ratio});
    };
    // Finger positions are fractions of the screen, so they are scaled by its size in pixels and
    // the ratio plays no part.
    auto touch_pos = [&](float x, float y) {
        const Vec2 px = vp.screen_size();
        return vp.screen_to_view({x * px.x, y * px.y});
    };
    switch (ev.type) {
        case SDL_MOUSEMOTION: {
            auto e = std::make_unique<InputEventMouseMotion>();
            e->position = mouse_pos(ev.motion.x, ev.motion.y);
            // Measured between view positions rather than taken from SDL's xrel and yrel, so it
            // has the same units as `position`. `_mouse` must still hold the previous place here.
            e->relative = e->position - _mouse;
            e->emulated_from_touch = ev.motion.which == SDL_TOUCH_MOUSEID;
            e->button_mask = _buttons;
            // SDL's mouse events have no modifier field, so the keyboard's current state is asked
            // for.
            e->modifiers = modifiers_of(static_cast<Uint16>(SDL_GetModState()));
            _mouse = e->position;
            out.push_back(std::move(e));
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            auto e = std::make_unique<InputEventMouseButton>();
            e->button = from_sdl_button(ev.button.button);
            // Other buttons leave before the held mask or the pointer position is touched.
            if (e->button == MouseButton::NONE) break;
            e->pressed = ev.type == SDL_MOUSEBUTTONDOWN;
            // SDL counts clicks in a row, so the third press of a triple click is marked too; a
            // release never is.
            e->double_click = e->pressed && ev.button.clicks >= 2;
            e->position = mouse_pos(ev.button.x, ev.button.y);
            e->emulated_from_touch = ev.button.which == SDL_TOUCH_MOUSEID;
            e->modifiers = modifiers_of(static_cast<Uint16>(SDL_GetModState()));
            const int bit = mouse_button_bit(e->button);
            // The mask is updated before it is copied into the event, so a press includes its own
            // button and a release no longer does.
            _buttons = e->pressed ? (_buttons | bit) : (_buttons & ~bit);
            e->button_mask = _buttons;
            _mouse = e->position;
            out.push_back(std::move(e));
            break;
        }
        case SDL_MOUSEWHEEL: {
            float dy = ev.wheel.preciseY;
            // SDL marks a flipped direction when the system reverses scrolling; negating undoes
            // that.
            if (ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) dy = -dy;
            const Vec2 pos = mouse_pos(ev.wheel.mouseX, ev.wheel.mouseY);
            auto notch = [&](MouseButton b, float factor) {
                // A wheel notch is a press and a release of its button, like a click.
                for (const bool pressed : {true, false}) {
                    auto e = std::make_unique<InputEventMouseButton>();
                    e->button = b;
                    e->pressed = pressed;
                    e->factor = factor;
                    e->position = pos;
                    // Wheel buttons never enter the held mask, because each notch is released at
                    // once.
                    e->button_mask = _buttons;
                    e->emulated_from_touch = ev.wheel.which == SDL_TOUCH_MOUSEID;
                    e->modifiers = modifiers_of(static_cast<Uint16>(SDL_GetModState()));
                    out.push_back(std::move(e));
                }
            };
            // The direction lies in the button and the factor is always positive: dy = -2 gives
            // one WHEEL_DOWN press and release with factor 2, and a smooth 0.25 gives WHEEL_UP
            // with 0.25. A purely sideways scroll has dy = 0 and sends nothing.
            if (dy > 0) notch(MouseButton::WHEEL_UP, dy);
            if (dy < 0) notch(MouseButton::WHEEL_DOWN, -dy);
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERUP: {
            const bool down = ev.type == SDL_FINGERDOWN;
            // Only a touch may take a new slot.
            const int index = finger_index(static_cast<int64_t>(ev.tfinger.fingerId), down);
            if (index < 0) break;  // a lift of a finger we never saw go down
            auto e = std::make_unique<InputEventScreenTouch>();
            e->index = index;
            e->pressed = down;
            e->position = touch_pos(ev.tfinger.x, ev.tfinger.y);
            _finger_pos[index] = e->position;
            // Freed only after the index and position have been used, so the next finger to land
            // can take the slot.
            if (!down) _fingers[index] = -1;
            out.push_back(std::move(e));
            break;
        }
        case SDL_FINGERMOTION: {
            const int index = finger_index(static_cast<int64_t>(ev.tfinger.fingerId), false);
            if (index < 0) break;
            auto e = std::make_unique<InputEventScreenDrag>();
            e->index = index;
            e->position = touch_pos(ev.tfinger.x, ev.tfinger.y);
            // Must come before the stored position is replaced, or every drag would report no
            // movement.
            e->relative = e->position - _finger_pos[index];
            _finger_pos[index] = e->position;
            out.push_back(std::move(e));
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            auto e = std::make_unique<InputEventKey>();
            e->pressed = ev.type == SDL_KEYDOWN;
            e->echo = ev.key.repeat != 0;
            e->key = ev.key.keysym.sym;
            const int32_t code = static_cast<int32_t>(ev.key.keysym.scancode);
            // Scancode 0 is SDL's unknown key; it and codes above MAX_KEY_CODE become UNKNOWN, so
            // no Key outside the range gets out.
            e->physical_key = code > 0 && code <= MAX_KEY_CODE ? static_cast<Key>(code) : Key::UNKNOWN;
            e->modifiers = modifiers_of(ev.key.keysym.mod);
            out.push_back(std::move(e));
            break;
        }
        case SDL_TEXTINPUT: {
            auto e = std::make_unique<InputEventText>();
            e->text = ev.text.text;
            if (!e->text.empty()) out.push_back(std::move(e));
            break;
        }
        case SDL_TEXTEDITING: {
            // Unlike typed text, an empty composition is passed on too.
            auto e = std::make_unique<InputEventTextComposition>();
            e->text = ev.edit.text;
            e->cursor = ev.edit.start;
            e->selection_length = ev.edit.length;
            out.push_back(std::move(e));
            break;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const int b = ev.cbutton.button;
            // Checked first because b is used as a shift count for the held mask below.
            if (b < 0 || b >= JOY_BUTTON_COUNT) break;
            const bool down = ev.type == SDL_CONTROLLERBUTTONDOWN;
            // A press from an unfamiliar id plugs that pad in, while a release does not.
            const int pad = pad_index(ev.cbutton.which, down);
            if (pad < 0) break;  // a release from a pad we never heard of
            Pad& p = _pads[static_cast<size_t>(pad)];
            const uint32_t bit = 1u << b;
            // A press of a held button (or a release of a free one) says nothing new.
            if (((p.buttons & bit) != 0) == down) break;
            p.buttons = down ? (p.buttons | bit) : (p.buttons & ~bit);
            auto e = std::make_unique<InputEventJoypadButton>();
            e->device = pad;
            e->button = static_cast<JoyButton>(b);
            e->pressed = down;
            out.push_back(std::move(e));
            break;
        }
        case SDL_CONTROLLERAXISMOTION: {
            const int axis = ev.caxis.axis;
            if (axis < 0 || axis >= JOY_AXIS_COUNT) break;
            // Any axis motion plugs the pad in, even one that reports the stick at rest.
            const int pad = pad_index(ev.caxis.which, true);
            if (pad < 0) break;
            // SDL reports -32768 to 32767; both ends read as full deflection.
            const float raw = std::clamp(static_cast<float>(ev.caxis.value) / 32767.0f, -1.0f, 1.0f);
            pad_axis(pad, axis, raw, out);
            break;
        }
        case SDL_CONTROLLERDEVICEREMOVED: {
            const int pad = pad_index(ev.cdevice.which, false);
            if (pad >= 0) release_pad(pad, out);
            break;
        }
        default:
            break;
    }
}

}  // namespace khv::platform
