#include "platform/app/application.h"

#include <SDL.h>

#include <cstdio>

#include "platform/app/display_server.h"
#include "platform/app/input_dispatch.h"
#include "platform/app/platform_info.h"
#include "platform/app/sdl_event_translator.h"
#include "platform/core/main_loop.h"
#include "platform/core/scene_tree.h"
#include "platform/input/input.h"
#include "platform/input/input_event.h"
#include "platform/render/canvas_renderer.h"
#include "platform/render/sdl_renderer.h"
#include "platform/render/viewport.h"

namespace khv::platform {

namespace {

// The refresh rate of the display the window is on, in Hz (60 when the system does not say).
double refresh_rate(SDL_Window* window) {
    SDL_DisplayMode mode;
    const int display = SDL_GetWindowDisplayIndex(window);
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate >= 24 && mode.refresh_rate <= 500)
        return mode.refresh_rate;
    return 60.0;
}

}  // namespace

Application::Application(Options options) : _options(std::move(options)), _tree(std::make_unique<SceneTree>()) {}

Application::~Application() = default;

int Application::run(std::unique_ptr<Node> root) {
    DisplayServer& display = DisplayServer::main();
    display.window_set_title(_options.title);
    bool windowed = false;
    if (!_options.headless) {
        std::string error;
        windowed = display.open_window(_options.title, _options.window_size, &error);
        if (!windowed) std::fprintf(stderr, "khvostoboi: no window (%s); running headless\n", error.c_str());
    }
    _had_window = windowed;
    Viewport::of(*_tree).set_screen_size(windowed ? display.window_size() : _options.window_size);
    if (root) _tree->root()->add_child(std::move(root));
    return windowed ? run_windowed() : run_headless();
}

int Application::run_headless() {
    MainLoop loop(*_tree);
    loop.set_fixed_step(true);
    const long long frames = _options.frames < 0 ? 60 : _options.frames;
    for (long long i = 0; i < frames && !_tree->quit_requested(); ++i) loop.iterate(0.0);
    return 0;
}

int Application::run_windowed() {
    DisplayServer& display = DisplayServer::main();
    auto* window = static_cast<SDL_Window*>(display.native_window());
    // The renderer must go before the window it draws into.
    auto renderer_ptr = std::make_unique<SdlRenderer>(window, _options.vsync);
    SdlRenderer& renderer = *renderer_ptr;
    if (!renderer.is_valid()) {
        std::fprintf(stderr, "khvostoboi: cannot create a renderer: %s\n", SDL_GetError());
        renderer_ptr.reset();
        display.close_window();
        return 1;
    }
    Viewport& viewport = Viewport::of(*_tree);
    MainLoop loop(*_tree);
    CanvasRenderer canvas;
    Mesh mesh;
    SdlEventTranslator translator;
    std::vector<std::unique_ptr<InputEvent>> events;
    PlatformInfo& platform = PlatformInfo::main();

    auto pixel_ratio = [&] {
        int ww = 1, wh = 1;
        SDL_GetWindowSize(window, &ww, &wh);
        return ww > 0 ? display.window_size().x / static_cast<float>(ww) : 1.0f;
    };
    auto close_request = [&] {
        _tree->notify_application(NOTIFICATION_WM_CLOSE_REQUEST);
        if (platform.auto_accept_quit()) _tree->request_quit();
    };
    Uint64 last = SDL_GetPerformanceCounter();
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    long long frame = 0;
    float ratio = pixel_ratio();
    // The window must show a fresh frame after it was resized or uncovered, even when nothing changed.
    bool must_present = true;
    while (!_tree->quit_requested()) {
        const Uint64 frame_start = SDL_GetPerformanceCounter();
        SDL_Event ev;
        while (SDL_PollEvent(&ev)) {
            events.clear();
            switch (ev.type) {
                case SDL_QUIT: close_request(); break;
                case SDL_APP_WILLENTERBACKGROUND: _tree->notify_application(NOTIFICATION_APPLICATION_PAUSED); break;
                case SDL_APP_DIDENTERFOREGROUND: _tree->notify_application(NOTIFICATION_APPLICATION_RESUMED); break;
                case SDL_WINDOWEVENT:
                    switch (ev.window.event) {
                        case SDL_WINDOWEVENT_EXPOSED:
                        case SDL_WINDOWEVENT_SHOWN:
                        case SDL_WINDOWEVENT_RESTORED: must_present = true; break;
                        case SDL_WINDOWEVENT_SIZE_CHANGED:
                            must_present = true;
                            viewport.set_screen_size(display.window_size());
                            ratio = pixel_ratio();
                            _tree->notify_application(NOTIFICATION_WM_SIZE_CHANGED);
                            break;
                        case SDL_WINDOWEVENT_FOCUS_GAINED:
                            _tree->notify_application(NOTIFICATION_WM_WINDOW_FOCUS_IN);
                            _tree->notify_application(NOTIFICATION_APPLICATION_FOCUS_IN);
                            break;
                        case SDL_WINDOWEVENT_FOCUS_LOST:
                            translator.cancel_touches(events);
                            Input::main().release_all();
                            _tree->notify_application(NOTIFICATION_WM_WINDOW_FOCUS_OUT);
                            _tree->notify_application(NOTIFICATION_APPLICATION_FOCUS_OUT);
                            break;
                        case SDL_WINDOWEVENT_CLOSE: close_request(); break;
                        default: break;
                    }
                    break;
                default:
                    translator.translate(ev, viewport, ratio, events);
                    break;
            }
            for (auto& e : events) dispatch_input_event(*_tree, *e);
        }
        const Uint64 now = SDL_GetPerformanceCounter();
        const double dt = static_cast<double>(now - last) / freq;
        last = now;
        // The frame's mesh is built and drawn while the physics world solves the frame's last step on
        // its own thread, so it shows the world as it was before that step.
        loop.begin_frame(dt);
        canvas.build(*_tree, mesh);
        // A frame like the one on screen is neither drawn nor presented: a still menu or a paused round
        // leaves the drawing threads asleep.
        const bool draw = must_present || canvas.changed();
        if (draw) renderer.render(mesh, _options.clear_color);
        loop.end_frame();
        if (draw) renderer.present();
        must_present = false;
        ++_frames_drawn_or_skipped[draw ? 0 : 1];
        if (_options.frames >= 0 && ++frame >= _options.frames) break;
        // Frames keep to the display's rate even where presenting does not wait for it (a software
        // renderer, a skipped frame): the rest of the frame's time is spent waiting for input, which
        // ends the wait at once.
        const double period = 1.0 / refresh_rate(window);
        const double spent = static_cast<double>(SDL_GetPerformanceCounter() - frame_start) / freq;
        if (const int wait_ms = static_cast<int>((period - spent) * 1000.0); wait_ms >= 1)
            SDL_WaitEventTimeout(nullptr, wait_ms);
    }
    renderer_ptr.reset();
    display.close_window();
    return 0;
}

}  // namespace khv::platform
