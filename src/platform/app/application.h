#pragma once

#include <memory>
#include <string>

#include "platform/math/color.h"
#include "platform/math/vec2.h"

namespace khv::platform {

class Node;
class SceneTree;

// Runs a game: a scene tree with the given root node, driven by the main loop, drawn by the canvas
// renderer into a window, fed by the window's events. Without a display (or when asked) it runs
// headless: a fixed number of fixed-step frames with no window.
class Application {
public:
    struct Options {
        std::string title = "Хвостобой";
        Vec2 window_size{1280, 720};
        bool headless = false;
        // Headless: frames to run (fixed step). With a window: stop after this many frames (for
        // smoke tests); negative runs until quit.
        long long frames = -1;
        bool vsync = true;
        Color clear_color{0.86f, 0.91f, 0.89f, 1.0f};
    };

    explicit Application(Options options);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Adds `root` under the tree's root and runs until the tree asks to quit (or the frames run out).
    // Returns the process exit code: 0, or 1 when a window was wanted and could not be made while a
    // display is there. In the browser a windowed run never returns (the page drives the frames), so the
    // application must outlive the call: allocate it on the heap there.
    int run(std::unique_ptr<Node> root);

    SceneTree& tree() { return *_tree; }
    // Whether the last run had a window.
    bool had_window() const { return _had_window; }
    // Frames of the last windowed run that were drawn and presented, and that were skipped because
    // they would have shown what the window already showed.
    long long frames_drawn() const { return _frames_drawn_or_skipped[0]; }
    long long frames_skipped() const { return _frames_drawn_or_skipped[1]; }

private:
    struct WindowedLoop;
    int run_headless();
    // In the browser this hands the frames to the page's animation loop and returns without waiting:
    // the process lives on in the page.
    int run_windowed();

    Options _options;
    std::unique_ptr<SceneTree> _tree;
    bool _had_window = false;
    long long _frames_drawn_or_skipped[2] = {0, 0};
};

}  // namespace khv::platform
