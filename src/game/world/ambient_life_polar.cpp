// The ambient layer's glacier: a moon with an aurora, snowfall, ice shimmer, drifting snow, stars, a meteor,
// sparkles along the ice arch and ice fog.
#include <array>
#include <cmath>

#include "game/world/ambient_life.h"
#include "game/world/scenery_kit.h"
#include "platform/render/canvas.h"

namespace khv::game {

using platform::Canvas;
using platform::Color;
using platform::Transform2D;
using platform::Vec2;
using scenery::PI;
using scenery::rgb;
using scenery::unit;
using scenery::wrap;

namespace {

// Columns stand 35 apart from x = -160, so 49 of them make 48 gaps and end at x = 1520. The count
// also sizes both curtain arrays and the side fade.
constexpr int AURORA_COLUMNS = 49;

// A small four-pointed twinkle: a horizontal and a vertical stroke `r` to either side and a dot.
void sparkle(Canvas& canvas, Vec2 centre, float r, Color color) {
    canvas.draw_line(centre - Vec2{r, 0}, centre + Vec2{r, 0}, color, 1.0f);
    canvas.draw_line(centre - Vec2{0, r}, centre + Vec2{0, r}, color, 1.0f);
    canvas.draw_circle(centre, 1.1f, color);
}

void polar_sky(Canvas& canvas, float t) {
    const Vec2 moon{1110, 148};
    // The discs shrink from radius 70 to 34 and overlap, so their faint alpha adds up towards the
    // moon and makes a soft halo.
    for (int k = 5; k >= 1; --k)
        canvas.draw_circle(moon, 25.0f + 9.0f * static_cast<float>(k), Color{0.75f, 0.92f, 0.97f, 0.025f});
    canvas.draw_circle(moon, 27.0f, rgb(0xd8ebec));
    // A second disc of the same size, shifted up and to the left, covers the first except for a
    // bright crescent at the lower right.
    canvas.draw_circle(moon + Vec2{-8, -8}, 27.0f, rgb(0xabc8d4));

    // One closed outline: the upper edge runs left to right in the first half, the lower edge
    // right to left in the second. Column 0 fills slots 0 and 97, column 48 fills slots 48 and 49.
    // Each band overwrites every slot, so the buffers can be reused.
    std::array<Vec2, 2 * AURORA_COLUMNS> curtain;
    std::array<Color, 2 * AURORA_COLUMNS> colors;
    for (int b = 0; b < 3; ++b) {
        const Color low = b == 1 ? Color{0.71f, 0.77f, 0.97f, 0.22f} : Color{0.59f, 0.96f, 0.82f, 0.26f};
        for (int k = 0; k < AURORA_COLUMNS; ++k) {
            const float x = -160.0f + 35.0f * static_cast<float>(k);
            const float phase = 0.005f * x + 0.8f * static_cast<float>(b) + 0.18f * t;
            const float lower = 126.0f + 29.0f * static_cast<float>(b) + 31.0f * std::sin(phase) +
                                12.0f * std::sin(1.9f * phase);
            // The gap to the lower edge stays between 32 and 60, so the two edges never cross.
            const float upper = lower - 46.0f - 14.0f * std::sin(1.3f * phase);
            // Zero at the first and last column and one at column 24, so the curtain has no hard
            // side edges. The zero alpha along the upper edge does the same for the top.
            const float fade = std::sin(PI * static_cast<float>(k) / (AURORA_COLUMNS - 1));
            const size_t top = static_cast<size_t>(k),
                         bottom = static_cast<size_t>(2 * AURORA_COLUMNS - 1 - k);
            curtain[top] = {x, upper};
            colors[top] = Color{0.53f, 0.89f, 0.85f, 0.0f};
            curtain[bottom] = {x, lower};
            colors[bottom] = low.with_alpha(low.a * fade);
        }
        canvas.draw_polygon(curtain, colors);
    }
}

}  // namespace

// No particle is stored: positions and brightness are worked out afresh from `t`, the loop index
// and the visible rectangle. Later effects are painted over earlier ones, so the sky has to come
// first.
void AmbientLife::_draw_glacier(Canvas& canvas, float t) const {
    polar_sky(canvas, t);

    // Snowfall, wrapping across whatever part of the world the view shows.
    const float left = _visible_world.left(), width = _visible_world.size.x;
    for (int i = 0; i < 48; ++i) {
        const float phase = 1.71f * static_cast<float>(i);
        // The range starts 20 left of the view and is 40 wider than it, so the sway of 12 stays
        // inside the margin and flakes wrap out of sight. With i = 5, t = 10 and a width of 1280,
        // 815 + 110 = 925 needs no wrap and gives left + 905 before the sway.
        const float x = left - 20.0f +
                        static_cast<float>(wrap(163.0 * i + t * (9.0 + 2.0 * (i % 4)), width + 40.0)) +
                        12.0f * std::sin(0.7f * t + phase);
        const float y = 55.0f + static_cast<float>(wrap(73.0 * i + t * (11.0 + 3.0 * (i % 3)), 559.0));
        // `i % 3` sets both the radius and the falling speed above, so bigger flakes also fall
        // faster.
        canvas.draw_circle({x, y}, 1.0f + 0.35f * static_cast<float>(i % 3),
                           Color{0.96f, 0.99f, 1.0f, 0.4f + 0.13f * std::sin(phase)});
    }
    for (int i = 0; i < 9; ++i) {
        const float phase = 2.13f * static_cast<float>(i);
        // `p` is the progress of the fall. The alpha follows a half sine of it, zero at both ends,
        // which hides the jump from the bottom back to the top.
        const float p = static_cast<float>(wrap(0.037 * t + 0.117 * i, 1.0));
        const float x = left + static_cast<float>(wrap(193.0 * i + 18.0 * t, width + 60.0)) - 30.0f +
                        19.0f * std::sin(0.8f * t + phase);
        const Vec2 centre{x, 76.0f + 538.0f * p};
        const Color flake{0.95f, 0.99f, 1.0f, 0.6f * std::sin(PI * p)};
        for (int k = 0; k < 3; ++k) {
            // Three strokes through the centre, 60 degrees apart, give a slowly turning six-armed
            // flake.
            const Vec2 arm = unit(0.5f * t + phase + static_cast<float>(k) * PI / 3) * 3.5f;
            canvas.draw_line(centre - arm, centre + arm, flake, 1.0f);
        }
    }
    for (int i = 0; i < 6; ++i) {
        const Vec2 at{400.0f + 137.0f * static_cast<float>(i), 581.0f + 12.0f * static_cast<float>(i % 3)};
        const Color twinkle{0.94f, 1.0f, 1.0f,
                            0.65f * std::max(0.0f, std::sin(1.4f * t + 2.1f * static_cast<float>(i)))};
        canvas.draw_line(at - Vec2{3, 0}, at + Vec2{3, 0}, twinkle, 1.0f);
        canvas.draw_line(at - Vec2{0, 3}, at + Vec2{0, 3}, twinkle, 1.0f);
    }

    // Ice shimmer: a brief flash under each crystal's tip now and then, and the pond's sheen.
    for (size_t i = 0; i < ICE_TIPS.size(); ++i) {
        const Vec2 at = ICE_TIPS[i] + Vec2{0, 6};
        // The clamp keeps the crystal dark for half of each cycle, and the fifth power narrows the
        // rest to a short flash: a sine of 0.8 gives only about 0.33.
        const float g = std::pow(std::max(0.0f, std::sin(1.05f * t + 1.9f * static_cast<float>(i))), 5.0f);
        if (g <= 0.0f) continue;
        canvas.draw_circle(at, 6.0f, Color{0.84f, 0.97f, 1.0f, 0.13f * g});
        const Color cross{0.92f, 1.0f, 1.0f, 0.75f * g};
        canvas.draw_line(at - Vec2{5, 0}, at + Vec2{5, 0}, cross, 1.2f);
        canvas.draw_line(at - Vec2{0, 7}, at + Vec2{0, 7}, cross, 1.2f);
    }
    for (int i = 0; i < 8; ++i) {
        const float fi = static_cast<float>(i);
        const Vec2 at{528.0f + 48.0f * fi, 586.0f + 7.0f * std::sin(1.3f * fi)};
        // The phase falls by 0.7 per dash, so the bright spot wanders to the right. Alpha stays
        // between 0.02 and 0.22.
        canvas.draw_line(at - Vec2{13, 0}, at + Vec2{13, 0},
                         Color{0.91f, 0.99f, 1.0f, 0.12f + 0.1f * std::sin(0.9f * t - 0.7f * fi)}, 1.4f);
    }

    // Drifting snow gliding along the ground.
    std::array<Vec2, 13> streak;
    for (int i = 0; i < 12; ++i) {
        const float p = static_cast<float>(wrap(t * (0.09 + 0.012 * (i % 3)) + 0.137 * i, 1.0));
        // The start runs from 130 left of the view to 130 right of it. A streak is 76 long, so it
        // is fully outside at both ends when `p` wraps.
        const Vec2 start{left - 130.0f + p * (width + 260.0f), 567.0f + 13.0f * static_cast<float>(i % 4)};
        for (size_t k = 0; k < streak.size(); ++k) {
            const float fk = static_cast<float>(k);
            streak[k] = start + Vec2{76.0f * fk / 12.0f,
                                     4.0f * std::sin(PI * fk / 12.0f + 0.7f * t + static_cast<float>(i))};
        }
        canvas.draw_polyline(
            streak,
            Color{0.96f, 0.99f, 1.0f, std::sin(PI * p) * (0.12f + 0.025f * static_cast<float>(i % 3))}, 2.0f);
    }

    // Winter details.
    for (int i = 0; i < 22; ++i) {
        // The sixth power makes rare peaks, but size and alpha have a base value, so these
        // sparkles never go out completely.
        const float q = std::pow(std::max(0.0f, std::sin(0.8f * t + 1.7f * static_cast<float>(i))), 6.0f);
        sparkle(canvas, {-80.0f + 71.0f * static_cast<float>(i), 81.0f + static_cast<float>((47 * i) % 215)},
                1.5f + 2.3f * q, Color{0.91f, 0.98f, 1.0f, 0.22f + 0.48f * q});
    }
    // A negative progress means that there is no meteor to draw at this time.
    if (const float m = meteor_progress(t); m >= 0.0f) {
        const Vec2 head = Vec2{305, 97} + (Vec2{559, 227} - Vec2{305, 97}) * m;
        const float alpha = 0.7f * std::sin(PI * m);
        for (int k = 0; k < 9; ++k) {
            // The tail is nine short segments laid end to end, each fainter than the one before.
            // The step of (-6, -3) points back along the flight, whose slope is 130 / 254, so both
            // must change together.
            const Vec2 from = head + Vec2{-6.0f * static_cast<float>(k), -3.0f * static_cast<float>(k)};
            canvas.draw_line(from, from + Vec2{-6, -3},
                             Color{0.85f, 0.96f, 1.0f, alpha * (1.0f - static_cast<float>(k) / 9.0f)}, 1.8f);
        }
        sparkle(canvas, head, 3.0f, Color{0.97f, 1.0f, 1.0f, alpha});
    }
    for (int k = 0; k < 9; ++k) {
        // The angles run from 1.1 to 1.9 PI, where the sine is negative, so the points lie on the
        // upper half of the ellipse. k = 4 gives the top at (415, 435).
        const float angle = PI + static_cast<float>(k + 1) * PI / 10.0f;
        const Vec2 at = Vec2{415, 514} + Vec2{77.0f * std::cos(angle), 79.0f * std::sin(angle)};
        // The phase lag per point makes the glint travel along the arch from left to right.
        const float q = std::pow(std::max(0.0f, std::sin(1.1f * t - 0.7f * static_cast<float>(k))), 4.0f);
        sparkle(canvas, at, 2.0f + 3.0f * q, Color{0.83f, 0.98f, 1.0f, 0.12f + 0.6f * q});
    }
    for (int i = 0; i < 4; ++i) {
        const float phase = 2.0f * static_cast<float>(i);
        const Vec2 at =
            Vec2{471.0f + 183.0f * static_cast<float>(i), 562.0f + 11.0f * static_cast<float>(i % 2)} +
            Vec2{38.0f * std::sin(0.18f * t + phase), 3.0f * std::sin(0.4f * t + phase)};
        scenery::ellipse(canvas, Transform2D{}, at, {91.0f, 91.0f * 0.09f}, Color{0.82f, 0.95f, 1.0f, 0.13f});
    }
    // Leaves the canvas with its default transform for whatever is drawn next.
    canvas.reset_transform();
}

}  // namespace khv::game
