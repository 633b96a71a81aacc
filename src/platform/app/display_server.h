#pragma once

#include <string>

#include "platform/math/rect2.h"
#include "platform/math/vec2.h"

namespace khv::platform {

enum class WindowMode { WINDOWED, MINIMIZED, MAXIMIZED, FULLSCREEN, EXCLUSIVE_FULLSCREEN };

// The window and the display: title, modes, sizes, safe area, touch screen, clipboard. One per
// application (main()). Without a window (headless: no display, tests, tools) every setter only
// remembers its value, sizes report the last window size asked for, and the clipboard lives in memory.
class DisplayServer {
public:
    static DisplayServer& main();

    // Opens the one window (resizable, high-DPI aware) at `size` in the program's own units: on a dense
    // screen it takes size times the system's scale in pixels (see content_scale()), kept inside the
    // display. False, and headless, when there is no display or SDL cannot make a window; `error` then
    // says why.
    bool open_window(const std::string& title, Vec2 size, std::string* error = nullptr);
    void close_window();
    bool has_window() const { return _window != nullptr; }
    // True without a window: nothing is shown and input comes only from code.
    bool is_headless() const { return _window == nullptr; }
    // Whether a display is there to open a window on (checked without opening one).
    static bool display_available();
    // Lets a window open under SDL's offscreen video driver, which otherwise counts as no display: for
    // measuring the window's own loop (benchmarks) on a machine without one. Off by default.
    static void allow_offscreen_window(bool allow);

    const std::string& window_title() const { return _title; }
    void window_set_title(const std::string& title);
    WindowMode window_mode() const;
    void window_set_mode(WindowMode mode);
    // The window's drawable area in pixels.
    Vec2 window_size() const;
    // The same area in the program's own units: pixels divided by content_scale().
    Vec2 window_logical_size() const;
    // Resizes the window to `size` in the program's own units.
    void window_set_size(Vec2 size);
    // The system's interface scale found when the window opened (DisplayScale): screen pixels per unit
    // of the program's own sizes. 1 without a window.
    float content_scale() const { return _window != nullptr ? _scale : 1.0f; }
    // Drawable pixels per window coordinate (the mouse's units): above 1 where the windowing system
    // scales windows itself. 1 without a window.
    float pixel_ratio() const;

    // The display's size in pixels (the window's when headless).
    Vec2 screen_size() const;
    // The part of the screen not covered by notches and system bars, in screen pixels: the whole
    // screen on desktops.
    Rect2 safe_area() const;
    bool is_touchscreen_available() const;

    // The system clipboard (an in-memory one when headless). Desktop builds always have one.
    bool has_clipboard() const { return true; }
    void clipboard_set(const std::string& text);
    std::string clipboard_get() const;
    bool clipboard_has() const;

    // The SDL window, for the backends (an SDL_Window*), nullptr when headless.
    void* native_window() const { return _window; }
    // The window as the desktop portal names a dialog's parent ("x11:" and the window's id in hex); empty
    // when headless or on a windowing system that needs a handle exported first (Wayland).
    std::string portal_window_handle() const;

private:
    void* _window = nullptr;
    std::string _title = "Хвостобой";
    Vec2 _size{1280, 720};
    WindowMode _mode = WindowMode::WINDOWED;
    std::string _clipboard;
    bool _video_started = false;
    float _scale = 1.0f;
};

}  // namespace khv::platform
