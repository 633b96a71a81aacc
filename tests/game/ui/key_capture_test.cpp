/*
 * Drives a key capture with hand-built key events and checks how it rebinds actions. A test picks
 * an action index with start(), passes events to handle_key() and compares the outcome, the status
 * text and listening() with what it expects. A successful bind shows up in the DesktopPreferences
 * object handed to the capture, so each test also reads the key table there. The second argument
 * of handle_key() says whether the dialog is open.
 */
#include "game/ui/key_capture.h"

#include <gtest/gtest.h>

#include "game/data/desktop_preferences.h"
#include "platform/input/input_event.h"
#include "platform/input/key.h"

namespace khv::game {
namespace {

using platform::InputEventKey;
using platform::Key;
using Outcome = KeyCapture::Outcome;

// Fills in physical_key only and leaves the layout's key at its default, so events built here are
// recognised by physical position.
InputEventKey press(Key key, bool shift = false, bool echo = false) {
    InputEventKey e;
    e.physical_key = key;
    e.pressed = true;
    e.echo = echo;
    e.modifiers.shift = shift;
    return e;
}

constexpr int code(Key k) { return static_cast<int>(k); }
// Indices into prefs.keys, also passed to start(). The cases below rely on the defaults giving
// Space to action 2 and R to action 1.
constexpr int PAUSE = 2;
constexpr int RESTART = 1;

TEST(KeyCapture, ShiftQIsRefusedAndTheCaptureGoesOn) {
    DesktopPreferences prefs;
    KeyCapture capture(prefs);
    capture.start(0);
    EXPECT_EQ(capture.status(), "Нажми новую клавишу. Esc — отмена.");
    // A refused key is still CONSUMED rather than IGNORED, and listening() stays at 0, so the same
    // capture can accept a plain Q further down.
    EXPECT_EQ(capture.handle_key(press(Key::Q, true), true), Outcome::CONSUMED);
    EXPECT_EQ(capture.status(), "Выбери одну клавишу без Ctrl, Alt или Shift.");
    EXPECT_EQ(capture.listening(), 0);
    EXPECT_EQ(prefs.keys, DesktopPreferences::DEFAULT_KEYS);
    // The unary plus turns each lambda into a plain function pointer; without it the three
    // closures would have different types and the list would not compile.
    for (auto set : {+[](InputEventKey& e) { e.modifiers.ctrl = true; },
                     +[](InputEventKey& e) { e.modifiers.alt = true; },
                     +[](InputEventKey& e) { e.modifiers.meta = true; }}) {
        InputEventKey e = press(Key::Q);
        set(e);
        EXPECT_EQ(capture.handle_key(e, true), Outcome::CONSUMED);
    }
    EXPECT_EQ(capture.handle_key(press(Key::Q), true), Outcome::BOUND);
    EXPECT_EQ(prefs.keys[0], code(Key::Q));
    EXPECT_EQ(capture.listening(), -1);
    EXPECT_EQ(capture.status(), "Настройки сохраняются автоматически");
}

TEST(KeyCapture, EscapeCancelsTheCaptureThenClosesTheDialog) {
    DesktopPreferences prefs;
    KeyCapture capture(prefs);
    capture.start(3);
    // An auto-repeated Escape is swallowed without cancelling, so action 3 is still listening
    // until a fresh press arrives.
    EXPECT_EQ(capture.handle_key(press(Key::ESCAPE, false, true), true), Outcome::CONSUMED);
    EXPECT_EQ(capture.listening(), 3);
    EXPECT_EQ(capture.handle_key(press(Key::ESCAPE), true), Outcome::CANCELLED);
    EXPECT_EQ(capture.listening(), -1);
    // With the capture already ended, the same key now asks for the dialog to close.
    EXPECT_EQ(capture.handle_key(press(Key::ESCAPE), true), Outcome::CLOSE_REQUESTED);
    EXPECT_EQ(prefs.keys, DesktopPreferences::DEFAULT_KEYS);

    // Escape known only by the layout's code counts too.
    InputEventKey layout_escape;
    layout_escape.pressed = true;
    layout_escape.key = 0x1B;
    EXPECT_EQ(capture.handle_key(layout_escape, true), Outcome::CLOSE_REQUESTED);
}

TEST(KeyCapture, SpaceBindsWhileCapturingAndIsLeftToTheControlsOtherwise) {
    DesktopPreferences prefs;
    KeyCapture capture(prefs);
    EXPECT_EQ(capture.handle_key(press(Key::SPACE), true), Outcome::IGNORED);
    // Space belongs to "pause"; free it first by moving pause to P.
    capture.start(PAUSE);
    // Asserted because the rest depends on it: while pause still held Space, binding Space to
    // action 0 would be refused as taken.
    ASSERT_EQ(capture.handle_key(press(Key::P), true), Outcome::BOUND);
    capture.start(0);
    EXPECT_EQ(capture.handle_key(press(Key::SPACE), true), Outcome::BOUND);
    EXPECT_EQ(prefs.keys[0], code(Key::SPACE));
}

TEST(KeyCapture, TakenOrDisallowedKeysAreRefusedAndOwnKeysAccepted) {
    struct Case {
        int action;
        Key key;
        Outcome outcome;
    };
    const Case cases[] = {
        {PAUSE, Key::R, Outcome::CONSUMED},  // restart has R
        {RESTART, Key::R, Outcome::BOUND},   // its own key
        {0, Key::F5, Outcome::CONSUMED},     // not bindable
        {0, Key::KP_1, Outcome::CONSUMED},  {0, Key::LEFT_SHIFT, Outcome::CONSUMED},
        {3, Key::END, Outcome::BOUND},
    };
    // Fresh preferences for each case keep one binding from making a key taken in the next.
    for (const Case& c : cases) {
        DesktopPreferences prefs;
        KeyCapture capture(prefs);
        capture.start(c.action);
        EXPECT_EQ(capture.handle_key(press(c.key), true), c.outcome) << code(c.key);
        if (c.outcome == Outcome::CONSUMED) {
            EXPECT_EQ(capture.status(), "Эта клавиша занята или недоступна.");
            EXPECT_EQ(capture.listening(), c.action);
            EXPECT_EQ(prefs.keys, DesktopPreferences::DEFAULT_KEYS);
        } else {
            EXPECT_EQ(prefs.keys[static_cast<size_t>(c.action)], code(c.key));
        }
    }
}

TEST(KeyCapture, ActsOnlyOnPressesWhileTheDialogIsOpen) {
    DesktopPreferences prefs;
    KeyCapture capture(prefs);
    capture.start(0);
    // The capture is running, yet with the dialog closed even Escape is ignored and action 0 keeps
    // listening.
    EXPECT_EQ(capture.handle_key(press(Key::Q), false), Outcome::IGNORED);
    EXPECT_EQ(capture.handle_key(press(Key::ESCAPE), false), Outcome::IGNORED);
    InputEventKey release = press(Key::Q);
    release.pressed = false;
    EXPECT_EQ(capture.handle_key(release, true), Outcome::IGNORED);
    EXPECT_EQ(capture.handle_key(press(Key::Q, false, true), true), Outcome::CONSUMED);  // auto-repeat
    EXPECT_EQ(prefs.keys, DesktopPreferences::DEFAULT_KEYS);
    EXPECT_EQ(capture.listening(), 0);

    // A row's button moves the capture; resetting restores the defaults and ends it.
    capture.start(2);
    EXPECT_EQ(capture.listening(), 2);
    // Gives reset_keys() a changed binding to undo; the start(1) after it gives it a running
    // capture to end.
    ASSERT_EQ(capture.handle_key(press(Key::NUM_7), true), Outcome::BOUND);
    capture.start(1);
    capture.reset_keys();
    EXPECT_EQ(prefs.keys, DesktopPreferences::DEFAULT_KEYS);
    EXPECT_EQ(capture.listening(), -1);
    EXPECT_EQ(capture.status(), "Настройки сохраняются автоматически");
}

}  // namespace
}  // namespace khv::game
