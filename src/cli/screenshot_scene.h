#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cli/args.h"
#include "platform/math/color.h"
#include "platform/math/vec2.h"

namespace khv::platform {
class SceneTree;
}

namespace khv::cli {

// What a screenshot scene builder gets: the tree to fill, the picture's size, and the command's
// remaining options, from which the builder takes its own (`args.take_value("--level")`); options
// left over afterwards are reported as unknown.
struct ScreenshotContext {
    platform::SceneTree& tree;
    Args& args;
    platform::Vec2 size;          // picture size in pixels
    platform::Color clear_color;  // background; a builder may change it
    std::string error;            // set with a reason when the builder returns false
};

// A scene behind `khvostoboi screenshot --scene NAME`. `build` adds its nodes under tree.root().
struct ScreenshotScene {
    std::string_view name;
    std::string_view summary;
    bool (*build)(ScreenshotContext& context);
};

void register_screenshot_scene(const ScreenshotScene& scene);
// Every registered scene, sorted by name.
std::vector<ScreenshotScene> screenshot_scenes();
const ScreenshotScene* find_screenshot_scene(std::string_view name);

struct ScreenshotSceneRegistration {
    explicit ScreenshotSceneRegistration(const ScreenshotScene& scene) { register_screenshot_scene(scene); }
};

}  // namespace khv::cli

// Registers a scene from its own file (src/cli/scenes/NAME_scene.cpp):
// KHV_SCREENSHOT_SCENE(canvas, "every canvas primitive", build_canvas_scene);
#define KHV_SCREENSHOT_SCENE(id, summary, fn) \
    static const ::khv::cli::ScreenshotSceneRegistration khv_screenshot_scene_##id({#id, summary, fn})
