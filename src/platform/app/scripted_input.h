#pragma once

#include <string_view>

#include "platform/app/sdl_event_translator.h"
#include "platform/input/joypad.h"
#include "platform/input/key.h"
#include "platform/math/vec2.h"

union SDL_Event;

namespace khv::platform {

class SceneTree;

// A player's mouse, fingers, keyboard and game pad played from code: every call makes the window system's own
// events (what SDL delivers for a real mouse and keyboard), turns them into input events through the same
// translator the window uses and hands them over through dispatch_input_event. So whatever is driven
// through here (the script driver, end-to-end tests) gets exactly what a player's hands give.
//
// Positions are in screen pixels of the tree's viewport (the window's drawable, or the picture of an
// offscreen run). Main thread, between frames.
class ScriptedInput {
public:
    explicit ScriptedInput(SceneTree& tree) : _tree(tree) {}

    // The pointer moves to `screen_px` (a motion event, with the held buttons).
    void move_mouse(Vec2 screen_px);
    // The left button goes down or up at `screen_px` (after a motion there, as a real pointer gets).
    void press_mouse(Vec2 screen_px);
    void release_mouse(Vec2 screen_px);
    // One finger touches the screen at `screen_px` and lifts again, as SDL delivers it: the mouse events
    // it makes up from the touch (marked so) come first, then the finger's own.
    void tap(Vec2 screen_px);
    // A key goes down or up (no auto-repeat); the layout's key code is the one of a US layout.
    void press_key(Key key);
    void release_key(Key key);
    // Text typed after the layout and the input method, as the window's text input delivers it.
    void type_text(std::string_view utf8);
    // A game pad's button goes down or up, as SDL's game controller reports it; every pad call speaks
    // for the same pad, which the first call plugs in.
    void press_pad_button(JoyButton button);
    void release_pad_button(JoyButton button);
    // A stick is pushed to `raw` (each component -1 to 1, y down, before the dead zone): one SDL axis
    // event for x, then one for y, as the hardware reports them. `stick` is LEFT_X or RIGHT_X.
    void move_pad_stick(JoyAxis stick, Vec2 raw);
    // The pad is unplugged: it lets go of all it held; the next pad call plugs it in again.
    void unplug_pad();

private:
    void mouse_button(Vec2 screen_px, bool pressed);
    void key(Key key, bool pressed);
    void deliver(const SDL_Event& event);
    void pad_button(JoyButton button, bool pressed);

    SceneTree& _tree;
    SdlEventTranslator _translator;
    Vec2 _mouse;
};

}  // namespace khv::platform
