/*
 * Draws a one-shot burst whose look depends on `kind`, as a function of elapsed time alone.
 * `_process` advances the clock and asks for a redraw until the lifetime is reached, then queues
 * the node for removal. `_draw` derives fade and growth from `progress` and takes one of three
 * routes: wind streams, directed rays, or a ring with particles around the origin. The first two
 * return early, so the ring is also what an empty or unknown kind gets.
 */
#include "game/effects/ability_burst.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "platform/render/canvas.h"

namespace khv::game {

AbilityBurst::AbilityBurst(std::string name) : Node2D(std::move(name)) {
    set_z_index(DRAW_LAYER);
    set_process(true);
}

float AbilityBurst::progress() const {
    // The lower bound on the divisor keeps a zero or negative lifetime from dividing by zero or
    // running backwards.
    return static_cast<float>(std::clamp(_elapsed / std::max(lifetime, 0.001), 0.0, 1.0));
}

void AbilityBurst::_process(double delta) {
    _elapsed += delta;
    if (_elapsed >= lifetime) {
        queue_free();
    } else {
        queue_redraw();
    }
}

void AbilityBurst::_draw(platform::Canvas& canvas) {
    using platform::Vec2;
    const float p = progress();
    const float fade = 1.0f - p;
    // Cubic ease-out: growth is fast at first and then settles. Halfway through, fade is 0.5 and e
    // is already 0.875.
    const float e = 1.0f - fade * fade * fade;
    const float r = std::max(radius, 1.0f);
    const platform::Color tint = color.with_alpha(color.a * fade);
    const float q = r * (0.12f + 0.88f * e);
    const float tau = 2.0f * std::numbers::pi_v<float>;
    Vec2 f = direction.normalized();
    // A zero direction cannot be normalized to a heading, so the burst points right.
    if (f.length_squared() == 0.0f) f = {1, 0};
    if (kind == "wind") {
        const Vec2 n{f.y, -f.x};
        for (int j = -2; j <= 2; ++j) {
            // Five parallel streams lie 0.19 r apart across the heading, from -0.38 r to 0.38 r,
            // and travel from half a radius behind the origin to half a radius ahead.
            const Vec2 centre = n * (0.19f * r * static_cast<float>(j)) + f * (r * (e - 0.5f));
            std::array<Vec2, 13> points;
            for (int k = 0; k <= 12; ++k) {
                // Thirteen points cover one full sine wave along 0.8 r; adding j to the phase
                // keeps neighbouring streams from waving in step.
                const float u = static_cast<float>(k) / 12.0f;
                points[k] = centre + f * (0.8f * r * (u - 0.5f)) +
                            n * (10.0f * std::sin(tau * u + static_cast<float>(j)));
            }
            canvas.draw_polyline(points, tint, 4.0f);
            const Vec2 tip = points.back();
            // Two strokes back from the last point form an arrowhead along the heading.
            canvas.draw_line(tip, tip - f * 18.0f + n * 11.0f, tint, 4.0f);
            canvas.draw_line(tip, tip - f * 18.0f - n * 11.0f, tint, 4.0f);
        }
        return;
    }
    if (kind == "splitter" || kind == "classic" || kind == "heavy") {
        // Angle between neighbouring rays in radians: the splitter fans out to about 24 degrees
        // each side, the other two to about 9.
        const float a = kind == "splitter" ? 0.42f : 0.16f;
        for (int i = 0; i < 3; ++i) {
            const Vec2 ray = f.rotated(static_cast<float>(i - 1) * a);
            const Vec2 tip = ray * (r * (0.3f + 0.7f * e));
            canvas.draw_line(ray * (0.12f * r * e), tip, tint, 6.0f);
            canvas.draw_circle(tip, 8.0f * tint.a, color.lightened(0.55f).with_alpha(tint.a));
        }
        return;
    }
    canvas.draw_arc({}, q, 0.0f, tau, 48, tint, 2.0f + 4.0f * fade);
    canvas.draw_circle({}, 0.22f * r * fade, color.with_alpha(color.a * fade * fade * 0.4f));
    if (kind == "bomb") {
        // Outer and inner points alternate, so 24 points give 12 spikes.
        std::array<Vec2, 24> star;
        for (int k = 0; k < 24; ++k)
            star[k] =
                Vec2::from_angle(static_cast<float>(k) * tau / 24.0f) * (q * (k % 2 == 0 ? 0.83f : 0.34f));
        canvas.draw_polygon(star, color.lightened(0.2f).with_alpha(0.7f * fade));
        canvas.draw_circle({}, 0.31f * q, platform::Color::hex("fff6d9").with_alpha(0.85f * fade));
    }
    for (int k = 0; k < 12; ++k) {
        const Vec2 dir = Vec2::from_angle(static_cast<float>(k) * tau / 12.0f + 0.12f);
        // The remainder of k spreads the particles over three distances, 0.72, 0.84 and 0.96 of
        // the grown radius, so they don't form a single circle.
        const Vec2 at = dir * (r * e * (0.72f + 0.12f * static_cast<float>(k % 3)));
        if (kind == "frost") {
            const float size = 7.0f + 8.0f * fade;
            for (int ray = 0; ray < 6; ++ray) {
                const Vec2 d = Vec2::from_angle(static_cast<float>(ray) * tau / 6.0f);
                const Vec2 side{-d.y, d.x};
                const Vec2 tip = at + d * size;
                const Vec2 half = at + d * (0.5f * size);
                canvas.draw_line(at, tip, tint, 2.4f);
                // The barbs run from the tip back to points beside the middle of the arm, giving
                // each of the six arms an arrow shape.
                canvas.draw_line(tip, half + side * (0.27f * size), tint, 2.0f);
                canvas.draw_line(tip, half - side * (0.27f * size), tint, 2.0f);
            }
        } else {
            // Puffs shrink with the fade, but the radius stays at 0.1 or more even at the very
            // end.
            canvas.draw_circle(at, std::max(0.1f, r * (0.027f + 0.016f * static_cast<float>(k % 2)) * fade),
                               tint);
            if (k % 2 == 0) canvas.draw_line(at - dir * (0.1f * r * fade), at, tint, 1.0f + 2.0f * fade);
        }
    }
}

}  // namespace khv::game
