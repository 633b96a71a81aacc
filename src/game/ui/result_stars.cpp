/*
 * Shows a rating as a row of filled five-pointed stars. `set_stars` keeps the count within range,
 * and `_draw` and `text` both read it. `_draw` works out the layout anew from the current size, so
 * nothing needs updating on a resize except the picture.
 */
#include "game/ui/result_stars.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "platform/render/canvas.h"

namespace khv::game {

using namespace platform;

namespace {

constexpr float PI = std::numbers::pi_v<float>;
const Color GOLD = Color::hex("f2bd62");
const Color GOLD_EDGE = Color::hex("a66d26");
const Color EMPTY = Color::hex("e9e1c8");
const Color EMPTY_EDGE = Color::hex("b9b39c");

// Alternates the outer radius with 0.46 of it, starting at the top; at an outer radius of 32 the
// notches lie 14.72 from the centre.
std::array<Vec2, 10> star_points(Vec2 centre, float outer) {
    std::array<Vec2, 10> points;
    for (int k = 0; k < 10; ++k) {
        const float angle = -PI / 2.0f + PI * static_cast<float>(k) / 5.0f;
        const float r = k % 2 == 0 ? outer : outer * 0.46f;
        points[static_cast<size_t>(k)] = centre + Vec2{std::cos(angle) * r, std::sin(angle) * r};
    }
    return points;
}

}  // namespace

ResultStars::ResultStars(std::string name) : Control(std::move(name)) {
    set_mouse_filter(MouseFilter::IGNORE);
    // Three boxes and two gaps: 3 * 64 + 2 * 10 = 212 wide and 64 high.
    set_custom_minimum_size({MAX_STARS * STAR_SIZE + (MAX_STARS - 1) * GAP, STAR_SIZE});
}

void ResultStars::set_stars(int stars) {
    stars = std::clamp(stars, 0, MAX_STARS);
    if (stars == _stars) return;
    _stars = stars;
    queue_redraw();
}

std::string ResultStars::text() const {
    std::string out;
    for (int i = 0; i < MAX_STARS; ++i) out += i < _stars ? "★" : "☆";
    return out;
}

void ResultStars::_draw(Canvas& canvas) {
    // Centred in whatever width the panel gives; the stars keep their size and shrink only when the
    // control is smaller than its minimum.
    const float full = MAX_STARS * STAR_SIZE + (MAX_STARS - 1) * GAP;
    // The tighter side decides, and 1 is the limit: a control 106 wide and 64 high gives 0.5.
    const float scale = std::min({1.0f, size().x / full, size().y / STAR_SIZE});
    if (scale <= 0.0f) return;
    const float step = (STAR_SIZE + GAP) * scale;
    const float left = (size().x - full * scale) / 2.0f;
    // The first star earned stands at the reading start, left in left-to-right layouts.
    const bool rtl = is_layout_rtl();
    for (int i = 0; i < MAX_STARS; ++i) {
        // Mirrors the position, not the rating. With two stars earned in a right-to-left layout,
        // slots 2 and 1 are gold and slot 0 is pale.
        const int slot = rtl ? MAX_STARS - 1 - i : i;
        // A star reaches 32 units above its centre but only about 25.9 below it, so the centre is
        // moved down by 2 units to look balanced in its box.
        const Vec2 centre{left + step * static_cast<float>(slot) + STAR_SIZE * scale / 2.0f,
                          size().y / 2.0f + 2.0f * scale};
        const auto points = star_points(centre, STAR_SIZE * scale * 0.5f);
        const bool earned = i < _stars;
        canvas.draw_polygon(points, earned ? GOLD : EMPTY);
        canvas.draw_polyline(points, earned ? GOLD_EDGE : EMPTY_EDGE, 3.0f * scale, true);
    }
}

}  // namespace khv::game
