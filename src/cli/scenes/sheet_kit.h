#pragma once

// What the picture sheets among the screenshot scenes share: the `--zoom` option and a node that
// draws with a callback.
#include <charconv>
#include <functional>
#include <string>

#include "cli/screenshot_scene.h"
#include "platform/render/node_2d.h"

namespace khv::cli {

// Takes `--zoom Z` (a real from 0.05 to 20) into `zoom`, 1 when the option is absent; false with
// ctx.error set when it is malformed.
inline bool take_zoom(ScreenshotContext& ctx, float& zoom) {
    zoom = 1.0f;
    const auto text = ctx.args.take_value("--zoom");
    if (!text) return true;
    const char* end = text->data() + text->size();
    const auto r = std::from_chars(text->data(), end, zoom);
    if (r.ec != std::errc() || r.ptr != end || !(zoom > 0.05f) || !(zoom < 20.0f)) {
        ctx.error = "--zoom wants a number from 0.05 to 20, got '" + *text + "'";
        return false;
    }
    return true;
}

// A still picture: draws once with its callback.
class Painting : public platform::Node2D {
public:
    explicit Painting(std::function<void(platform::Canvas&)> paint) : _paint(std::move(paint)) {}

protected:
    void _draw(platform::Canvas& canvas) override { _paint(canvas); }

private:
    std::function<void(platform::Canvas&)> _paint;
};

}  // namespace khv::cli
