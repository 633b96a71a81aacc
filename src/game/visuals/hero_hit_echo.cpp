/*
 * Plays a short knock-out scene as a function of its own clock. Each _process step advances the
 * clocks and then either asks for a redraw or, at the end of the life, queues the node for
 * deletion. _draw keeps nothing between frames: it works out each part's progress from elapsed,
 * phase and drift(). Its order gives the depth: flash, rear clouds, dog, front clouds, stars.
 */
#include "game/visuals/hero_hit_echo.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "game/visuals/hero_visual.h"
#include "platform/render/canvas.h"

namespace khv::game {

HeroHitEcho::HeroHitEcho(std::string name) : Node2D(std::move(name)) {
    set_z_index(DRAW_LAYER);
    set_process(true);
}

platform::Vec2 HeroHitEcho::drift() const {
    platform::Vec2 d = drift_velocity;
    const float speed = d.length();
    // Only the speed is capped, the direction stays. With the time capped too, the scene moves at
    // most 180 * 0.32 * 0.35, about 20 px. Zero velocity never reaches the division.
    if (speed > 180.0f) d = d * (180.0f / speed);
    return d * static_cast<float>(std::min(elapsed, 0.32) * 0.35);
}

void HeroHitEcho::_process(double delta) {
    elapsed += delta;
    // Runs in step with elapsed but may start from another value; it drives the dog's pose, while
    // elapsed drives the scene.
    visual_time += delta;
    if (elapsed >= LIFETIME) {
        queue_free();
    } else {
        queue_redraw();
    }
}

void HeroHitEcho::_draw(platform::Canvas& canvas) {
    using platform::Color;
    using platform::smooth_step;
    using platform::Vec2;
    const float pi = std::numbers::pi_v<float>;
    const float t = static_cast<float>(elapsed);
    const float ph = phase;
    const Vec2 d = drift();
    const Color cream = Color::hex("fff3d5"), peach = Color::hex("efba91"), gold = Color::hex("ffc96b"),
                amber = Color::hex("bd784e");

    // Flash.
    if (t < 0.25f) {
        const float p1 = t / 0.25f;
        // Squared fade: halfway through the flash (t = 0.125) the opacity factor is already down
        // to 0.25.
        const float f1 = (1.0f - p1) * (1.0f - p1);
        const Vec2 c = d + Vec2{0.0f, -3.0f - 8.0f * p1};
        HeroVisual::_ellipse(canvas, c, Vec2{32, 25} * (0.65f + 1.6f * p1), gold.with_alpha(0.24f * f1));
        HeroVisual::_ellipse(canvas, c, Vec2{23, 19} * (0.8f + p1), cream.with_alpha(0.46f * f1));
        for (int k = 0; k < 7; ++k) {
            const Vec2 dir = Vec2::from_angle(-pi + static_cast<float>(k) * 2.0f * pi / 7.0f + 0.13f * ph);
            canvas.draw_line(c + dir * (27.0f + 17.0f * p1), c + dir * (32.0f + 24.0f * p1),
                             cream.with_alpha(f1), 2.1f * (1.0f - 0.6f * p1));
        }
    }

    // Cloud progress starts at 0.19 s and reaches 1 at 0.19 + 0.91 = 1.1 s, which is LIFETIME; a
    // change to one needs a change to the other.
    const float p2 = std::clamp((t - 0.19f) / 0.91f, 0.0f, 1.0f);
    const float unfurl = 1.0f - (1.0f - p2) * (1.0f - p2) * (1.0f - p2);
    const float fade2 = 1.0f - smooth_step(0.38f, 1.0f, p2);
    const float growth = smooth_step(0.0f, 0.2f, p2);
    // Skips the puffs while they are under 3% of full size, and once they have faded out.
    const bool clouds = p2 > 0.0f && p2 < 1.0f && growth >= 0.03f;
    auto cloud_layer = [&](bool front) {
        const int n = front ? 5 : 7;
        for (int k = 0; k < n; ++k) {
            const float part = static_cast<float>(k) / static_cast<float>(n);
            const float angle = part * 2.0f * pi + (front ? 0.25f : -0.45f) + 0.16f * std::sin(ph);
            const float s = front ? 12.0f + 24.0f * unfurl : 17.0f + 30.0f * unfurl;
            // The vertical radius is 0.67 of the horizontal one, so the puffs form a flattened
            // ring. The rear ring widens from 17 to 47 px and the front one from 12 to 36, while
            // both rise by 17 px.
            Vec2 c =
                d + Vec2{0.0f, -21.0f - 17.0f * p2} + Vec2{s * std::cos(angle), 0.67f * s * std::sin(angle)};
            c.x += 5.0f * p2 * std::sin(13.0f * part + 3.0f * p2);
            const float r = (13.5f + 2.8f * std::sin(17.0f * part + 0.8f)) * growth * (1.0f - 0.42f * p2);
            const float opacity = fade2 * (front ? 0.94f : 0.76f);
            HeroVisual::_ellipse(canvas, c + Vec2{0, 2}, {1.07f * r, 0.79f * r},
                                 peach.with_alpha(0.75f * opacity));
            HeroVisual::_ellipse(canvas, c, {r, 0.8f * r},
                                 peach.lerp(cream, 0.37f + 0.24f * part).with_alpha(opacity));
            HeroVisual::_ellipse(canvas, c + Vec2{-0.25f * r, -0.27f * r}, {0.65f * r, 0.43f * r},
                                 cream.with_alpha(0.78f * opacity));
        }
        // One extra puff in the middle of the front layer covers the shrinking dog, then fades to
        // show the ring.
        if (front)
            HeroVisual::_ellipse(canvas, d + Vec2{0, -23}, Vec2{20, 17} * growth,
                                 cream.with_alpha(growth * (1.0f - smooth_step(0.17f, 0.64f, p2))));
    };
    if (clouds) cloud_layer(false);

    // The dog pops up dazed and sinks into the clouds.
    if (t < static_cast<float>(DOG_GONE)) {
        const float pop = smooth_step(0.045f, 0.22f, t), vanish = smooth_step(0.31f, 0.46f, t);
        // Squash fills the first 0.095 s and stretch runs from 0.065 to 0.255 s, overlapping so
        // that one flows into the other. At t = 0.0475 squash is 1 and stretch 0, giving a scale
        // of (1.22, 0.81).
        const float squash = std::sin(pi * std::clamp(t / 0.095f, 0.0f, 1.0f));
        const float stretch = std::sin(pi * std::clamp((t - 0.065f) / 0.19f, 0.0f, 1.0f));
        const Vec2 scale =
            Vec2{1.0f + 0.22f * squash - 0.1f * stretch, 1.0f - 0.19f * squash + 0.15f * stretch} *
            (1.0f - 0.65f * vanish);
        const float rotation = initial_rotation + (0.26f + 0.13f * std::sin(ph)) * pop;
        const Vec2 centre = d + Vec2{3.0f * std::sin(pi * pop), -26.0f * pop + 7.0f * vanish};
        canvas.set_transform(centre, rotation, scale);
        HeroVisual::paint(canvas, "dog", definition ? definition->id : "scout",
                          definition ? definition->fur_color : Color::hex("e9dfc3"),
                          definition ? definition->accent_color : Color::hex("95715a"), visual_time, ph,
                          "defeated", false);
        // The front clouds and the stars are placed in the node's own frame, so the dog's
        // transform must end here.
        canvas.reset_transform();
    }
    if (clouds) cloud_layer(true);

    // Stars.
    for (int k = 0; k < 7; ++k) {
        const float delay = 0.065f + 0.034f * static_cast<float>(k % 3);
        // Stars start in three groups, at 0.065, 0.099 and 0.133 s, yet all finish at 1.1 s
        // because the divisor shrinks with the delay.
        const float p3 = std::clamp((t - delay) / (1.1f - delay), 0.0f, 1.0f);
        if (!(p3 > 0.0f && p3 < 1.0f)) continue;
        const Vec2 w = Vec2::from_angle(-2.9f + 0.44f * static_cast<float>(k) +
                                        0.085f * std::sin(ph + static_cast<float>(k)));
        const float distance =
            27.0f + (1.0f - (1.0f - p3) * (1.0f - p3)) * (25.0f + 5.0f * static_cast<float>(k % 3));
        // Flight outward slows down while the 39 * p3 * p3 term pulls the star down ever faster,
        // bending its path into an arc.
        const Vec2 c = d + Vec2{0, -9} + w * distance + Vec2{0.0f, 39.0f * p3 * p3};
        const float fade3 = smooth_step(0.0f, 0.09f, p3) * (1.0f - smooth_step(0.42f, 1.0f, p3));
        const float r = (4.4f + 0.85f * static_cast<float>(k % 3)) * (1.0f - 0.43f * p3);
        const float spin = 0.6f * static_cast<float>(k) + p3 * (k % 2 == 0 ? 2.3f : -2.0f);
        // The trail's opacity factor 1 - p3 / 0.66 reaches zero here; beyond this point it would
        // turn negative.
        if (p3 <= 0.66f) {
            std::array<Vec2, 6> trail;
            for (int j = 0; j < 6; ++j) {
                const float u = static_cast<float>(j) / 5.0f;
                trail[j] = c - w * (12.0f * u) + Vec2{0.0f, -9.0f * u * p3 + 2.2f * std::sin(pi * u)};
            }
            canvas.draw_polyline(trail, cream.with_alpha(fade3 * (1.0f - p3 / 0.66f) * 0.6f), 1.25f);
        }
        // Ten corners alternate between the full and 0.47 radius, which makes five points, the
        // first one upward before spin.
        auto star = [&](Vec2 at, float radius, Color color) {
            std::array<Vec2, 10> v;
            for (int j = 0; j < 10; ++j)
                v[j] = at + Vec2::from_angle(-pi / 2.0f + static_cast<float>(j) * 2.0f * pi / 10.0f + spin) *
                                (j % 2 == 0 ? radius : 0.47f * radius);
            canvas.draw_polygon(v, color);
        };
        // A larger, darker star slightly lower goes first, so its edge shows around the bright
        // one.
        star(c + Vec2{0.0f, 0.9f}, r + 0.7f, amber.with_alpha(0.65f * fade3));
        star(c, r, (k % 2 == 0 ? gold : gold.lerp(cream, 0.38f)).with_alpha(fade3));
        canvas.draw_circle(c + Vec2{-0.8f, -1.1f}, std::max(0.2f * r, 0.5f), cream.with_alpha(0.95f * fade3));
        HeroVisual::_star(canvas, c - w * (9.0f + 3.0f * p3) + Vec2{0, 7}, 1.9f * (1.0f - 0.6f * p3), -spin,
                          cream.with_alpha(0.85f * fade3));
    }
}

}  // namespace khv::game
