/*
 * Sets up a scene tree, a main loop stepping it at a fixed rate and the tree's GUI manager, then
 * lets a test act as the user. Each helper builds one or two input events, pushes them into the
 * tree and, where it returns a bool, reports whether the event came back handled. A test usually
 * alternates input with frames(), which also brings the layout up to date.
 */
#pragma once

#include <memory>

#include "platform/core/main_loop.h"
#include "platform/core/scene_tree.h"
#include "platform/input/input_event.h"
#include "platform/text/translation_server.h"
#include "platform/ui/gui_manager.h"

namespace khv::platform::testing {

// A tree with the controls' manager, driven in fixed frames, and helpers that push real input events.
class UiFixture {
public:
    UiFixture() : loop(tree) {
        loop.set_fixed_step(true);
        // The locale lives in a process-wide singleton, so it is set here and again in the
        // destructor: a test that switches language does not pass its choice on to the next one.
        TranslationServer::singleton().set_locale("ru");
        GuiManager::of(tree);
    }
    ~UiFixture() { TranslationServer::singleton().set_locale("ru"); }

    void frames(int n = 1) {
        for (int i = 0; i < n; ++i) loop.iterate(0);
        GuiManager::of(tree).update_layout();
    }
    InputEvent& push(InputEvent& e) {
        tree.push_input(e);
        return e;
    }
    // A left-button press or release at a view position; `emulated` marks it as made from a touch.
    bool click(Vec2 at, bool pressed, bool emulated = false) {
        InputEventMouseButton e;
        e.position = at;
        e.button = MouseButton::LEFT;
        e.pressed = pressed;
        e.button_mask = pressed ? mouse_button_bit(MouseButton::LEFT) : 0;
        e.emulated_from_touch = emulated;
        tree.push_input(e);
        return e.is_handled();
    }
    void tap(Vec2 at) {
        click(at, true);
        click(at, false);
    }
    bool move(Vec2 at, bool held, bool emulated = false) {
        InputEventMouseMotion e;
        e.position = at;
        // Measured from the previous move(), not from a click: moves to (10, 5) and then (13, 9)
        // give a relative motion of (3, 4).
        e.relative = at - _last;
        _last = at;
        e.button_mask = held ? mouse_button_bit(MouseButton::LEFT) : 0;
        e.emulated_from_touch = emulated;
        tree.push_input(e);
        return e.is_handled();
    }
    bool key(Key k, KeyModifiers mods = {}, int32_t layout_key = 0) {
        InputEventKey e;
        e.physical_key = k;
        e.key = layout_key;
        e.pressed = true;
        e.modifiers = mods;
        tree.push_input(e);
        InputEventKey up = e;
        up.pressed = false;
        // The release is a copy of the press and would carry its handled mark along. The result
        // returned below is the press's alone.
        up.set_handled(false);
        tree.push_input(up);
        return e.is_handled();
    }
    void type(const std::string& text) {
        InputEventText e;
        e.text = text;
        tree.push_input(e);
    }
    GuiManager& gui() { return GuiManager::of(tree); }

    // Declared before the loop, which is constructed from it and destroyed first.
    SceneTree tree;
    MainLoop loop;

private:
    Vec2 _last;
};

}  // namespace khv::platform::testing
