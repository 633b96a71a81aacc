#pragma once

#include <span>
#include <string_view>

#include "platform/math/color.h"
#include "platform/math/vec2.h"

namespace khv::platform {
class Canvas;
}

namespace khv::game {

// Paints every cat and dog of the game in code. No instances and no state: one static `paint` draws a whole
// hero into the caller's canvas at the caller's transform. The hero frame has its origin at the body's
// centre, x right, y down, a nominal body radius of 25 px, facing +x; everything drawn stays within about
// 40 px of the origin. Every liveliness (wagging, twitching, blinking, smiling, flapping) is a pure function
// of the hero's clock `time` (seconds) and its `phase`, so the caller only advances its clock and redraws.
class HeroVisual {
public:
    using Canvas = platform::Canvas;
    using Color = platform::Color;
    using Vec2 = platform::Vec2;

    // Palette. INK is shared with the other painters.
    static constexpr Color INK{0x28 / 255.0f, 0x44 / 255.0f, 0x48 / 255.0f};
    static constexpr Color CREAM{0xff / 255.0f, 0xf5 / 255.0f, 0xdc / 255.0f};
    static constexpr Color WHITE{0xff / 255.0f, 0xfe / 255.0f, 0xfa / 255.0f};
    static constexpr Color BLUSH{0xe8 / 255.0f, 0x9b / 255.0f, 0x8b / 255.0f};
    static constexpr Color GOLD{0xff / 255.0f, 0xd4 / 255.0f, 0x77 / 255.0f};

    HeroVisual() = delete;

    // Draws one hero. `species` "cat" draws a cat, anything else a dog; `kind` is the character id (an
    // unnamed id draws the plain hero of its species); `expression` is one of "idle", "aim", "meow", "fly",
    // "hit", "alert", "bark", "defeated", "celebrate" (anything else draws like "idle" without the smile);
    // `shield` raises the armored dog's shield and changes nothing for anyone else.
    static void paint(Canvas& canvas, std::string_view species, std::string_view kind, Color fur,
                      Color accent, double time, double phase, std::string_view expression = "idle",
                      bool shield = false);

    // --- Drawing operations shared with the other painters. ---
    // Fills the ellipse as a polygon of 40 points when radii.x > 10, else 16, at equal angles from 0; with
    // `outline`, strokes the closed point list in INK, 1.3 px.
    static void _ellipse(Canvas& canvas, Vec2 centre, Vec2 radii, Color color, bool outline = false);
    // Fills a polygon (convex or not); outlined like _ellipse.
    static void _polygon(Canvas& canvas, std::span<const Vec2> points, Color color, bool outline = false);
    // A four-pointed star: eight vertices, vertex k at angle k*pi/4 + rotation, at `radius` for even k and
    // 0.35 * radius for odd k.
    static void _star(Canvas& canvas, Vec2 centre, float radius, float rotation, Color color);

    // --- Timing functions: pure functions of the clock and the phase. ---
    // The eyes' openness: 1 open, 0.03 shut; a 0.18 s blink about every 2.1 s, every third one doubled.
    static float _blink(double time, double phase);
    // 0..1: a smile of about a second every 3 to 3.7 s.
    static float _idle_smile(double time, double phase);
    // The vertical offset (px) of the ear on side `side` (-1 left, +1 right): a slight constant sway and a
    // 0.55 s flick about every 2.4 s, the two ears out of step.
    static float _ear_twitch(double time, double phase, int side);

private:
    struct Pose;

    static void _tail(Canvas& canvas, const Pose& pose);
    static void _cat_cape(Canvas& canvas, const Pose& pose);
    static void _ears(Canvas& canvas, const Pose& pose);
    static void _markings(Canvas& canvas, const Pose& pose);
    static void _face(Canvas& canvas, const Pose& pose);
    static void _eye(Canvas& canvas, const Pose& pose, Vec2 centre, float openness, Vec2 gaze);
    static void _mouth(Canvas& canvas, const Pose& pose, float smile);
    static void _accessories(Canvas& canvas, const Pose& pose);
    static void _cat_headgear(Canvas& canvas, const Pose& pose);
    static void _cat_badge(Canvas& canvas, const Pose& pose);
    static void _fuse(Canvas& canvas, const Pose& pose);
    static void _snowflake(Canvas& canvas, Vec2 centre, float radius, Color color);
};

}  // namespace khv::game
