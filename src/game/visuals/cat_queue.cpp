/*
 * Draws the waiting cats as an animated row and, when some don't fit, a count of the rest.
 * set_cats stores the row and turns the frame updates on or off; each update advances one clock
 * and asks for a redraw. drawn_bounds repeats the drawing's geometry as fixed numbers, so the two
 * must be changed together.
 */
#include "game/visuals/cat_queue.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "game/visuals/hero_visual.h"
#include "platform/render/canvas.h"
#include "platform/text/text_server.h"
#include "platform/text/translation_server.h"

namespace khv::game {

using platform::Canvas;
using platform::Color;
using platform::Vec2;

namespace {
const Color SHADOW{0.15f, 0.29f, 0.26f, 0.15f};
}

CatQueue::CatQueue(std::string name) : Node2D(std::move(name)) {}

void CatQueue::set_cats(const std::vector<CharacterDefinition>& cats) {
    _cats = cats;
    set_process(!_cats.empty());
    // Needed for an empty row as well, since processing is then off and the old cats would stay on
    // screen.
    queue_redraw();
}

std::string CatQueue::overflow_text() const {
    // Nine cats give 9 - 6 = 3, hence "+3". The cast to int comes first so that a short row goes
    // negative instead of wrapping round.
    const int extra = static_cast<int>(_cats.size()) - MAX_VISIBLE;
    if (extra <= 0) return {};
    // A translation must keep exactly one %d, as it is used directly as the format.
    const std::string format = platform::tr("+%d");
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format.c_str(), extra);
    return buffer;
}

void CatQueue::_process(double delta) {
    _visual_time += delta;
    queue_redraw();
}

platform::Rect2 CatQueue::drawn_bounds(int count) {
    const int shown = std::clamp(count, 0, MAX_VISIBLE);
    if (shown == 0) return {};
    // A small cat reaches about 30 px to each side and above its centre (ears, tail), its shadow 20 below.
    const float far = -SPACING * static_cast<float>(shown - 1);
    // For six cats far is -160, so the box runs from -190 to 30 across and from -30 to 20 down.
    // The text's box then raises the top to -56.
    platform::Rect2 box{far - 30.0f, -30.0f, 30.0f - far + 30.0f, 50.0f};
    if (count > MAX_VISIBLE) box = box.merged({-182.0f, -56.0f, 44.0f, 28.0f});
    return box;
}

void CatQueue::_draw(Canvas& canvas) {
    const int shown = std::min<int>(static_cast<int>(_cats.size()), MAX_VISIBLE);
    if (shown == 0) return;
    // Farthest first, so the nearer cats overlap the farther ones.
    for (int i = shown - 1; i >= 0; --i) {
        const CharacterDefinition& cat = _cats[static_cast<size_t>(i)];
        const Vec2 at{-SPACING * static_cast<float>(i), 0.0f};
        // The shadow is placed in the node's own pixels, so the previous cat's scale has to go
        // first.
        canvas.reset_transform();
        HeroVisual::_ellipse(canvas, at + Vec2{0, 13}, {17.0f, 17.0f / 4.0f}, SHADOW);
        canvas.set_transform(at, 0.0f, {CAT_SCALE, CAT_SCALE});
        HeroVisual::paint(canvas, "cat", cat.id, cat.fur_color, cat.accent_color, _visual_time, 1.7 * i,
                          "idle");
    }
    // Otherwise the text would be shrunk by the last cat's scale.
    canvas.reset_transform();
    const std::string extra = overflow_text();
    if (extra.empty()) return;
    platform::TextStyle style;
    style.size = 18.0f;
    style.wrap = false;
    auto layout = platform::TextServer::singleton().layout(extra, style);
    // (-180, -35) is where the text's baseline starts.
    const float baseline = layout->lines.empty() ? 0.0f : layout->lines.front().baseline;
    platform::TextServer::singleton().draw(canvas, *layout, {-180.0f, -35.0f - baseline}, HeroVisual::INK);
}

}  // namespace khv::game
