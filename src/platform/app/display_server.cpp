/*
 * Keeps one SDL window and answers questions about it, falling back to remembered values while
 * there is none. Sizes come in three units: the program's own, window coordinates and pixels.
 * _scale is pixels per program unit and pixel_ratio() is pixels per coordinate, so one program
 * unit takes _scale / pixel_ratio() coordinates. open_window settles _scale, first by a guess and
 * then by measuring the finished window. A fullscreen mode or clipboard text set earlier is
 * applied there, while title and size are replaced by its arguments.
 */
#include "platform/app/display_server.h"

#include <algorithm>

#include <SDL.h>
#include <SDL_syswm.h>

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/app/display_scale.h"

namespace khv::platform {

namespace {
SDL_Window* win(void* w) { return static_cast<SDL_Window*>(w); }
}  // namespace

std::string DisplayServer::portal_window_handle() const {
#if defined(SDL_VIDEO_DRIVER_X11)
    if (_window == nullptr) return {};
    SDL_SysWMinfo info;
    // SDL checks this version to know the struct's layout, so it has to be filled in before the
    // query.
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(win(_window), &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return {};
    char text[32];
    std::snprintf(text, sizeof text, "x11:%lx", static_cast<unsigned long>(info.info.x11.window));
    return text;
#else
    return {};
#endif
}

DisplayServer& DisplayServer::main() {
    static DisplayServer server;
    return server;
}

namespace {
// Shared by the whole process, as display_available() is static and has no object to ask.
bool offscreen_window_allowed = false;
}  // namespace

void DisplayServer::allow_offscreen_window(bool allow) { offscreen_window_allowed = allow; }

bool DisplayServer::display_available() {
    // These two drivers decide the answer at once; with another driver named, Linux still needs a
    // non-empty DISPLAY or WAYLAND_DISPLAY.
    if (const char* driver = std::getenv("SDL_VIDEODRIVER")) {
        if (std::strcmp(driver, "offscreen") == 0) return offscreen_window_allowed;
        if (std::strcmp(driver, "dummy") == 0) return false;
    }
#if defined(__linux__) && !defined(__ANDROID__)
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((x11 == nullptr || *x11 == '\0') && (wayland == nullptr || *wayland == '\0')) return false;
#endif
    return true;
}

bool DisplayServer::open_window(const std::string& title, Vec2 size, std::string* error) {
    // With a window already open, the new title and size are ignored.
    if (_window != nullptr) return true;
    _title = title;
    _size = size;
    if (!display_available()) {
        if (error) *error = "no display";
        return false;
    }
    if (!_video_started) {
        SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");  // mouse stays mouse
        SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");  // touches also move the mouse, marked as such
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            if (error) *error = SDL_GetError();
            return false;
        }
        // Stays set after close_window(), so a reopened window does not start the subsystem again.
        _video_started = true;
    }
    // Where the windowing system scales windows itself, a window's size is in its units already and the
    // pixel ratio tells the scale once the window is there. Elsewhere (X11) the window is made larger by
    // the scale the desktop states.
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string_view driver_name = driver != nullptr ? driver : "";
    const bool scales_itself = driver_name == "wayland" || driver_name == "cocoa" ||
                               driver_name == "emscripten" || driver_name == "uikit" ||
                               driver_name == "Android";
    // Needs the video subsystem running, since the X server is asked only under SDL's x11 driver.
    // The ratio 1 holds the place until a window can be measured.
    DisplayScale::Sources sources = DisplayScale::system_sources(1.0f);
    const float factor = scales_itself ? 1.0f : DisplayScale::choose(sources);
    // Made larger by the scale, a window keeps inside the display (its shape kept), though never below
    // the size asked for.
    const auto window_coords = [&](float k) {
        const Vec2 coords = size * k;
        SDL_Rect usable{0, 0, 0, 0};
        if (k <= 1.0f || SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0)
            return coords;
        // 1280x720 at k = 2 wants 2560x1440. In a usable 1920x1040 the fit is 0.722, giving about
        // 1849x1040; in 1200x700 it would be 0.469, but 1 / k holds it at 0.5, the 1280x720 asked
        // for.
        const float fit = std::min(
            {1.0f, static_cast<float>(usable.w) / coords.x, static_cast<float>(usable.h) / coords.y});
        return coords * std::max(fit, 1.0f / k);
    };
    const Vec2 coords = window_coords(factor);
#if defined(__EMSCRIPTEN__)
    // The drawing uses neither depth nor stencil: the page's canvas gets no such buffers, which the
    // browser would otherwise clear after every frame.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
#endif
    const Uint32 flags =
        SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
        (_mode == WindowMode::FULLSCREEN ? static_cast<Uint32>(SDL_WINDOW_FULLSCREEN_DESKTOP) : 0u) |
        (_mode == WindowMode::EXCLUSIVE_FULLSCREEN ? static_cast<Uint32>(SDL_WINDOW_FULLSCREEN) : 0u);
    SDL_Window* w = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     static_cast<int>(std::lround(coords.x)),
                                     static_cast<int>(std::lround(coords.y)), flags);
    if (w == nullptr) {
        if (error) *error = SDL_GetError();
        return false;
    }
    // Stored before pixel_ratio() is called, which answers 1 as long as _window is null.
    _window = w;
    sources.pixel_ratio = pixel_ratio();
    _scale = DisplayScale::choose(sources);
    // A system that scaled the window otherwise than foreseen: sized again to match.
    const float wanted = _scale / sources.pixel_ratio;
    // With a ratio of 2 and no setting of its own, _scale is 2 and wanted is 1, so a Wayland
    // window keeps its size. With the program's setting at 1.5, wanted is 0.75: 1280x720 becomes
    // 960x540 coordinates, which are 1920x1080 pixels.
    if (std::fabs(wanted - factor) > 0.01f * factor) {
        const Vec2 again = window_coords(wanted);
        SDL_SetWindowSize(w, static_cast<int>(std::lround(again.x)), static_cast<int>(std::lround(again.y)));
    }
    SDL_SetWindowMinimumSize(w, static_cast<int>(std::lround(320.0f * wanted)),
                             static_cast<int>(std::lround(200.0f * wanted)));
    // An empty text is not handed over, so opening a window does not wipe what the system
    // clipboard holds.
    if (!_clipboard.empty()) SDL_SetClipboardText(_clipboard.c_str());
    return true;
}

void DisplayServer::close_window() {
    if (_window == nullptr) return;
    // Read while the window still exists, and in program units, because content_scale() reports 1
    // once it is gone.
    _size = window_logical_size();
    SDL_DestroyWindow(win(_window));
    _window = nullptr;
}

void DisplayServer::window_set_title(const std::string& title) {
    _title = title;
    if (_window) SDL_SetWindowTitle(win(_window), title.c_str());
}

WindowMode DisplayServer::window_mode() const {
    if (_window == nullptr) return _mode;
    const Uint32 f = SDL_GetWindowFlags(win(_window));
    // The desktop flag contains the plain fullscreen bit, so the full mask is compared, and before
    // the exclusive test; otherwise both modes would read as exclusive.
    if ((f & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP) return WindowMode::FULLSCREEN;
    if (f & SDL_WINDOW_FULLSCREEN) return WindowMode::EXCLUSIVE_FULLSCREEN;
    if (f & SDL_WINDOW_MINIMIZED) return WindowMode::MINIMIZED;
    if (f & SDL_WINDOW_MAXIMIZED) return WindowMode::MAXIMIZED;
    return WindowMode::WINDOWED;
}

void DisplayServer::window_set_mode(WindowMode mode) {
    _mode = mode;
    if (_window == nullptr) return;
    SDL_Window* w = win(_window);
    switch (mode) {
        case WindowMode::FULLSCREEN:
            SDL_SetWindowFullscreen(w, SDL_WINDOW_FULLSCREEN_DESKTOP);
            break;
        case WindowMode::EXCLUSIVE_FULLSCREEN:
            SDL_SetWindowFullscreen(w, SDL_WINDOW_FULLSCREEN);
            break;
        case WindowMode::MINIMIZED:
            SDL_MinimizeWindow(w);
            break;
        case WindowMode::MAXIMIZED:
            // Fullscreen is left first, since window_mode() tests for it before the maximized
            // flag.
            SDL_SetWindowFullscreen(w, 0);
            SDL_MaximizeWindow(w);
            break;
        case WindowMode::WINDOWED:
            // The first call undoes fullscreen, the second a maximized or minimized state.
            SDL_SetWindowFullscreen(w, 0);
            SDL_RestoreWindow(w);
            break;
    }
}

Vec2 DisplayServer::window_size() const {
    if (_window == nullptr) return _size;
    int w = 0, h = 0;
    SDL_GetWindowSizeInPixels(win(_window), &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

Vec2 DisplayServer::window_logical_size() const { return window_size() / content_scale(); }

float DisplayServer::pixel_ratio() const {
    if (_window == nullptr) return 1.0f;
    int coords_w = 0, coords_h = 0, pixels_w = 0, pixels_h = 0;
    SDL_GetWindowSize(win(_window), &coords_w, &coords_h);
    SDL_GetWindowSizeInPixels(win(_window), &pixels_w, &pixels_h);
    // Falling back to 1 also protects open_window and window_set_size, which divide by this ratio.
    if (coords_w <= 0 || pixels_w <= 0) return 1.0f;
    return static_cast<float>(pixels_w) / static_cast<float>(coords_w);
}

void DisplayServer::window_set_size(Vec2 size) {
    _size = size;
    if (_window == nullptr) return;
    // At _scale 2, a width of 1280 becomes 2560 coordinates when the ratio is 1, but stays 1280
    // when it is 2. Unlike in open_window, the result is not fitted to the display.
    const Vec2 coords = size * (_scale / pixel_ratio());
    SDL_SetWindowSize(win(_window), static_cast<int>(std::lround(coords.x)),
                      static_cast<int>(std::lround(coords.y)));
}

Vec2 DisplayServer::screen_size() const {
    if (_window == nullptr) return _size;
#if defined(__EMSCRIPTEN__)
    // The page fills the browser's view: to the program the window is the whole screen.
    return window_size();
#endif
    SDL_DisplayMode mode;
    const int display = SDL_GetWindowDisplayIndex(win(_window));
    if (display < 0 || SDL_GetDesktopDisplayMode(display, &mode) != 0) return window_size();
    return {static_cast<float>(mode.w), static_cast<float>(mode.h)};
}

Rect2 DisplayServer::safe_area() const {
#if defined(__EMSCRIPTEN__)
    // The page fills the browser's view, so the window is the screen; the page states the insets of the
    // notch and the rounded corners (CSS pixels), which scale to the window's pixels.
    if (_window != nullptr) {
        const Vec2 size = window_size();
        int css_w = 1, css_h = 1;
        SDL_GetWindowSize(win(_window), &css_w, &css_h);
        // A canvas 1170 pixels wide over 390 CSS pixels gives 3, so an inset of 47 becomes 141
        // pixels.
        const float scale = css_w > 0 ? size.x / static_cast<float>(css_w) : 1.0f;
        auto inset = [&](int side) {
            const double css =
                EM_ASM_DOUBLE({ return Module["safeAreaInset"] ? Module["safeAreaInset"]($0) : 0; }, side);
            return std::max(0.0f, static_cast<float>(css) * scale);
        };
        // The page's function must number its sides in this order; without that function each
        // inset is 0.
        const float top = inset(0), right = inset(1), bottom = inset(2), left = inset(3);
        return {{left, top}, {std::max(0.0f, size.x - left - right), std::max(0.0f, size.y - top - bottom)}};
    }
#endif
    return {{0, 0}, screen_size()};
}

bool DisplayServer::is_touchscreen_available() const {
    if (!_video_started) return false;
    // Only direct devices count, where the finger touches the picture itself; trackpads do not.
    for (int i = 0; i < SDL_GetNumTouchDevices(); ++i)
        if (SDL_GetTouchDeviceType(SDL_GetTouchDevice(i)) == SDL_TOUCH_DEVICE_DIRECT) return true;
    return false;
}

void DisplayServer::clipboard_set(const std::string& text) {
    // Kept even with a window open, so after closing, clipboard_get() returns the last text set
    // here, not one copied in another program.
    _clipboard = text;
    if (_window) SDL_SetClipboardText(text.c_str());
}

std::string DisplayServer::clipboard_get() const {
    if (_window == nullptr) return _clipboard;
    char* text = SDL_GetClipboardText();
    std::string result = text ? text : "";
    // SDL hands over an allocated copy that the caller must free, once the string has taken its
    // contents.
    SDL_free(text);
    return result;
}

bool DisplayServer::clipboard_has() const {
    if (_window == nullptr) return !_clipboard.empty();
    return SDL_HasClipboardText() == SDL_TRUE;
}

}  // namespace khv::platform
