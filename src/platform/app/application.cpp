#include "platform/app/application.h"

#include <cstdio>

#include <SDL.h>

#if defined(__EMSCRIPTEN__)
#include <cstdio>

#include <emscripten.h>
#endif

#include "platform/app/display_server.h"
#include "platform/app/input_dispatch.h"
#include "platform/app/platform_info.h"
#include "platform/app/sdl_event_translator.h"
#include "platform/app/sdl_gamepads.h"
#include "platform/app/web_page.h"
#include "platform/core/main_loop.h"
#include "platform/core/scene_tree.h"
#include "platform/input/input.h"
#include "platform/input/input_event.h"
#include "platform/render/canvas_renderer.h"
#include "platform/render/sdl_renderer.h"
#include "platform/render/viewport.h"

namespace khv::platform {

namespace {

#if !defined(__EMSCRIPTEN__)
// The refresh rate of the display the window is on, in Hz (60 when the system does not say).
double refresh_rate(SDL_Window* window) {
    SDL_DisplayMode mode;
    const int display = SDL_GetWindowDisplayIndex(window);
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate >= 24 &&
        mode.refresh_rate <= 500)
        return mode.refresh_rate;
    return 60.0;
}
#endif

}  // namespace

Application::Application(Options options)
    : _options(std::move(options)), _tree(std::make_unique<SceneTree>()) {}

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
    Viewport& viewport = Viewport::of(*_tree);
    viewport.set_content_scale(display.content_scale());
    viewport.set_screen_size(windowed ? display.window_size() : _options.window_size);
    if (windowed) viewport.set_safe_area(display.safe_area());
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

// The state of a windowed run and one frame of it. The desktop calls frame() in a loop; the browser
// calls it from its animation frames and never returns to the caller of run().
struct Application::WindowedLoop {
    WindowedLoop(Application& app, SDL_Window* window, std::unique_ptr<SdlRenderer> renderer)
        : app(app),
          tree(*app._tree),
          window(window),
          renderer(std::move(renderer)),
          viewport(Viewport::of(tree)),
          loop(tree),
          display(DisplayServer::main()),
          platform(PlatformInfo::main()) {
        last = SDL_GetPerformanceCounter();
        ratio = display.pixel_ratio();
        // Without the pads' subsystem the game plays on with the mouse, touch and keys.
        if (!pads.start()) std::fprintf(stderr, "khvostoboi: no game pads (%s)\n", SDL_GetError());
    }

    void close_request() {
        tree.notify_application(NOTIFICATION_WM_CLOSE_REQUEST);
        if (platform.auto_accept_quit()) tree.request_quit();
    }
    void handle(const SDL_Event& ev) {
        events.clear();
        pads.handle(ev);
        switch (ev.type) {
            case SDL_QUIT:
                close_request();
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                tree.notify_application(NOTIFICATION_APPLICATION_PAUSED);
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                tree.notify_application(NOTIFICATION_APPLICATION_RESUMED);
                break;
            case SDL_WINDOWEVENT:
                switch (ev.window.event) {
                    case SDL_WINDOWEVENT_EXPOSED:
                        must_present = true;
                        break;
                    case SDL_WINDOWEVENT_SHOWN:
                    case SDL_WINDOWEVENT_RESTORED:
                        must_present = true;
                        tree.notify_application(NOTIFICATION_WM_WINDOW_SHOWN);
                        break;
                    case SDL_WINDOWEVENT_HIDDEN:
                    case SDL_WINDOWEVENT_MINIMIZED:
                        tree.notify_application(NOTIFICATION_WM_WINDOW_HIDDEN);
                        break;
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        must_present = true;
                        viewport.set_screen_size(display.window_size());
                        viewport.set_safe_area(display.safe_area());
                        ratio = display.pixel_ratio();
                        tree.notify_application(NOTIFICATION_WM_SIZE_CHANGED);
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        tree.notify_application(NOTIFICATION_WM_WINDOW_FOCUS_IN);
                        tree.notify_application(NOTIFICATION_APPLICATION_FOCUS_IN);
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        translator.cancel_touches(events);
                        Input::main().release_all();
                        tree.notify_application(NOTIFICATION_WM_WINDOW_FOCUS_OUT);
                        tree.notify_application(NOTIFICATION_APPLICATION_FOCUS_OUT);
                        break;
                    case SDL_WINDOWEVENT_CLOSE:
                        close_request();
                        break;
                    default:
                        break;
                }
                break;
            default:
                translator.translate(ev, viewport, ratio, events);
                break;
        }
        for (auto& e : events) dispatch_input_event(tree, *e);
    }
    // Runs one frame: events, the tree's step, drawing. False once the run is over.
    bool frame() {
        if (tree.quit_requested()) return false;
        frame_start = SDL_GetPerformanceCounter();
        SDL_Event ev;
        while (SDL_PollEvent(&ev)) handle(ev);
#if defined(__EMSCRIPTEN__)
        // The browser's back button is the system back request (the page counts its presses).
        for (int n = EM_ASM_INT({
                 var n = Module["backRequests"] | 0;
                 Module["backRequests"] = 0;
                 return n;
             });
             n > 0 && !tree.quit_requested(); --n)
            platform.deliver_go_back_request(tree);
#endif
        const Uint64 now = SDL_GetPerformanceCounter();
        const double dt = static_cast<double>(now - last) / freq;
        last = now;
        // The frame's mesh is built and drawn while the physics world solves the frame's last step on
        // its own thread, so it shows the world as it was before that step.
        loop.begin_frame(dt);
        [[maybe_unused]] const Uint64 begun = SDL_GetPerformanceCounter();
        canvas.build(tree, mesh);
        [[maybe_unused]] const Uint64 built = SDL_GetPerformanceCounter();
        // A frame like the one on screen is neither drawn nor presented: a still menu or a paused round
        // leaves the drawing threads asleep.
        const bool draw = must_present || canvas.changed();
        if (draw) renderer->render(mesh, app._options.clear_color);
        [[maybe_unused]] const Uint64 rendered = SDL_GetPerformanceCounter();
        loop.end_frame();
        [[maybe_unused]] const Uint64 ended = SDL_GetPerformanceCounter();
        if (draw) renderer->present();
#if defined(__EMSCRIPTEN__)
        const Uint64 presented = SDL_GetPerformanceCounter();
        auto ms = [this](Uint64 a, Uint64 b) { return static_cast<double>(b - a) * 1000.0 / freq; };
        // The page may ask where each frame's time goes: it sets Module.frameLog to an array.
        EM_ASM(
            {
                var log = Module["frameLog"];
                if (Array.isArray(log) && log.length < 100000)
                    log.push({
                        events : $0,
                        begin : $1,
                        build : $2,
                        render : $3,
                        end : $4,
                        present : $5,
                        drawn : $6,
                        triangles : $7,
                        batches : $8,
                        kept : $9
                    });
            },
            ms(frame_start, now), ms(now, begun), ms(begun, built), ms(built, rendered), ms(rendered, ended),
            ms(ended, presented), draw ? 1 : 0, static_cast<double>(mesh.triangle_count()),
            static_cast<double>(mesh.batches.size()), static_cast<double>(renderer->kept_triangles()));
#endif
        must_present = false;
        ++app._frames_drawn_or_skipped[draw ? 0 : 1];
        if (app._options.frames >= 0 && ++frame_count >= app._options.frames) return false;
        return !tree.quit_requested();
    }

    Application& app;
    SceneTree& tree;
    SDL_Window* window;
    std::unique_ptr<SdlRenderer> renderer;
    Viewport& viewport;
    MainLoop loop;
    DisplayServer& display;
    PlatformInfo& platform;
    CanvasRenderer canvas;
    Mesh mesh;
    SdlEventTranslator translator;
    SdlGamepads pads;
    std::vector<std::unique_ptr<InputEvent>> events;
    Uint64 last = 0;
    Uint64 frame_start = 0;
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    long long frame_count = 0;
    float ratio = 1.0f;
    // The window must show a fresh frame after it was resized or uncovered, even when nothing changed.
    bool must_present = true;
};

int Application::run_windowed() {
    DisplayServer& display = DisplayServer::main();
    auto* window = static_cast<SDL_Window*>(display.native_window());
    // The renderer must go before the window it draws into.
    auto renderer = std::make_unique<SdlRenderer>(window, _options.vsync);
    if (!renderer->is_valid()) {
        std::fprintf(stderr, "khvostoboi: cannot create a renderer: %s\n", SDL_GetError());
        renderer.reset();
        display.close_window();
        return 1;
    }
#if defined(__EMSCRIPTEN__)
    // The browser owns the loop: frames run from its animation frames and this call never returns, so
    // the run's state lives on the heap for the page's lifetime (the application object with it).
    auto* run = new WindowedLoop(*this, window, std::move(renderer));
    WebPage::set_tree(_tree.get());
    emscripten_set_main_loop_arg(
        [](void* state) {
            if (static_cast<WindowedLoop*>(state)->frame()) return;
            // A program that quits hands the tab back to the page (which leaves it, as a closed app would).
            emscripten_cancel_main_loop();
            EM_ASM({
                if (Module["onQuit"]) Module["onQuit"]();
            });
        },
        run, 0, 1);
    return 0;
#else
    auto run = std::make_unique<WindowedLoop>(*this, window, std::move(renderer));
    while (run->frame()) {
        // Frames keep to the display's rate even where presenting does not wait for it (a software
        // renderer, a skipped frame): the rest of the frame's time is spent waiting for input, which
        // ends the wait at once.
        const double period = 1.0 / refresh_rate(window);
        const double spent = static_cast<double>(SDL_GetPerformanceCounter() - run->frame_start) / run->freq;
        if (const int wait_ms = static_cast<int>((period - spent) * 1000.0); wait_ms >= 1)
            SDL_WaitEventTimeout(nullptr, wait_ms);
    }
    run->renderer.reset();
    run.reset();
    display.close_window();
    return 0;
#endif
}

}  // namespace khv::platform
