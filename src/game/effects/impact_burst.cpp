/*
 * Draws a short impact effect in layers: an expanding ring, a brief star-shaped flash, then
 * fragments whose shape and colour follow `material_id`. `_process` adds to the public `elapsed`
 * and queues removal once the lifetime is reached; until then each frame requests a redraw.
 * `_draw` computes positions afresh from `progress`, so fragments carry no state of their own and
 * setting `elapsed` moves the whole effect to that moment.
 */
#include "game/effects/impact_burst.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "platform/render/canvas.h"

namespace khv::game {

ImpactBurst::ImpactBurst(std::string name) : Node2D(std::move(name)) {
    set_z_index(DRAW_LAYER);
    set_process(true);
}

float ImpactBurst::progress() const {
    return static_cast<float>(std::clamp(elapsed / std::max(lifetime, 0.001), 0.0, 1.0));
}

platform::Color ImpactBurst::material_color(const std::string& material) {
    if (material == "glass") return platform::Color::hex("9ce8ed");
    if (material == "stone") return platform::Color::hex("b8b4a0");
    if (material == "metal") return platform::Color::hex("ffcc64");
    if (material == "fur") return platform::Color::hex("fff0cb");
    // Wood and unknown materials share this colour, just as they share the splinter shape in
    // `_draw`.
    return platform::Color::hex("dfad6a");
}

void ImpactBurst::_process(double delta) {
    elapsed += delta;
    if (elapsed >= lifetime) {
        queue_free();
    } else {
        queue_redraw();
    }
}

void ImpactBurst::_draw(platform::Canvas& canvas) {
    using platform::Vec2;
    const float p = progress();
    // By now the fade is at most about 0.01, so nothing visible is lost.
    if (p >= 0.99f) return;
    const float fade = 1.0f - p;
    // Intensity outside 0..1 is clamped, which keeps the radius between 45 and 86 px.
    const float r = 45.0f + 41.0f * std::clamp(intensity, 0.0f, 1.0f);
    const float e = 1.0f - fade * fade * fade;
    const float tau = 2.0f * std::numbers::pi_v<float>;
    const platform::Color c = material_color(material_id);
    canvas.draw_arc({}, r * (0.18f + 0.82f * e), 0.0f, tau, 36,
                    platform::Color::hex("fff2cc").with_alpha(0.6f * fade * fade), 1.0f + 3.0f * fade);
    // The flash takes the first 28 % of the lifetime, about 0.11 s of 0.38, with o falling from 1
    // to 0.
    if (p < 0.28f) {
        const float o = 1.0f - p / 0.28f;
        std::array<Vec2, 16> star;
        for (int k = 0; k < 16; ++k)
            star[k] = Vec2::from_angle(static_cast<float>(k) * tau / 16.0f) *
                      (r * (k % 2 == 0 ? 0.48f : 0.17f) * (0.7f + 0.3f * o));
        canvas.draw_polygon(star, platform::Color::hex("fff7dd").with_alpha(0.85f * o));
        canvas.draw_circle({}, 0.11f * r * o, platform::Color{1, 1, 1, o});
    }
    // A negative count becomes zero; the loop then does not run, so its division by n is not
    // reached.
    const int n = std::max(0, fragment_count);
    // Turns the fan so that fragment 0 flies along the impact; without a direction it takes the
    // angle of the default (0, -1).
    const float base =
        direction.length_squared() > 0.0f ? direction.angle() : -std::numbers::pi_v<float> / 2.0f;
    const platform::Color fc = c.with_alpha(fade * fade);
    for (int k = 0; k < n; ++k) {
        const Vec2 u = Vec2::from_angle(static_cast<float>(k) * tau / static_cast<float>(n) + base);
        const Vec2 v{u.y, -u.x};
        // Four distances, 0.58 to 1.0 of the grown radius, stagger the fragments. The added fall
        // grows with the square of progress like gravity: 8.5 px at half time, 34 at the end.
        const Vec2 centre =
            u * (r * e * (0.58f + 0.14f * static_cast<float>(k % 4))) + Vec2{0.0f, 34.0f * p * p};
        // Base sizes cycle through 3, 4 and 5 px and shrink to nothing with the fade.
        const float z = (3.0f + static_cast<float>(k % 3)) * fade;
        if (material_id == "glass") {
            canvas.draw_polygon({centre + u * (2.0f * z), centre + v * z, centre - v * z - u * z}, fc);
        } else if (material_id == "metal") {
            canvas.draw_line(centre - u * (2.8f * z), centre + u * z, fc, 1.5f);
            // One fragment in three gets a cross stroke and looks like a spark.
            if (k % 3 == 0) canvas.draw_line(centre - v * z, centre + v * z, fc, 1.2f);
        } else if (material_id == "stone" || material_id == "fur") {
            // A faint large disc with a smaller, stronger one beside it reads as a puff.
            canvas.draw_circle(centre, 1.6f * z, c.with_alpha(fc.a * 0.55f));
            canvas.draw_circle(centre + v * z, 0.7f * z, fc);
        } else {
            // Half-axes of a splinter 4 z long and z wide, laid along its flight.
            const Vec2 a = u * (2.0f * z), b = v * (0.5f * z);
            canvas.draw_polygon({centre + a + b, centre + a - b, centre - a - b, centre - a + b}, fc);
        }
    }
}

}  // namespace khv::game
