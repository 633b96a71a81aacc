#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/color.h"
#include "platform/math/rect2.h"
#include "platform/math/vec2.h"
#include "platform/render/node_2d.h"

namespace khv::platform {
class Canvas;
}

namespace khv::game {

class AmbientLife;

// The scenery behind a round: sky, hills or peaks, a stream, landmarks and the ground band of one of the
// three biomes ("backyard", "mountain", "glacier"), painted in world coordinates (x right, y down, the
// 1280 x 720 playfield, the ground line at y = 620) far beyond the playfield on every side.
//
// Its own picture is static: it is recorded only when the biome changes (and on its first frame), so
// frame updates never re-record it. Everything that moves belongs to its "AmbientLife" child, which it
// creates on entering the tree, tells the biome and the water path, and advances every frame with the
// clock and the part of the world that the view shows. The child draws over the backdrop.
class Backdrop : public platform::Node2D {
public:
    using Canvas = platform::Canvas;
    using Color = platform::Color;
    using Vec2 = platform::Vec2;

    static constexpr float GROUND_Y = 620.0f;      // the ground line; landforms close down to it
    static constexpr float WORLD_LEFT = -2200.0f;  // left end of the sky, the landforms and the ground
    static constexpr float WORLD_RIGHT = 3500.0f;  // right end of the same
    static constexpr float SKY_TOP = -1600.0f;
    static constexpr float SKY_BOTTOM = 700.0f;
    static constexpr float GROUND_DEPTH = 1500.0f;  // how far the ground reaches below the ground line
    static constexpr float HORIZON_Y = 455.0f;      // water depth 0 here, 1 at the ground line
    // The stream anchors, from the far end at the horizon to where the water meets the ground line.
    static constexpr std::array<Vec2, 10> BACKYARD_STREAM{{{755, 455},
                                                           {700, 466},
                                                           {754, 482},
                                                           {825, 494},
                                                           {791, 510},
                                                           {661, 529},
                                                           {601, 546},
                                                           {613, 568},
                                                           {515, 594},
                                                           {410, 620}}};
    static constexpr std::array<Vec2, 7> MOUNTAIN_STREAM{
        {{873, 476}, {792, 496}, {836, 515}, {747, 539}, {661, 567}, {713, 589}, {607, 620}}};
    static constexpr int PATH_SAMPLES = 16;  // smooth-path points per segment

    Backdrop();
    ~Backdrop() override;

    // "backyard", "mountain" and "glacier" are taken as they are, any other id becomes "backyard". Hands the
    // biome and its water path to the ambient layer (when it exists) and repaints when the biome changed.
    void set_biome(std::string_view id);
    const std::string& biome() const { return _biome; }
    // Seconds of frame updates so far.
    double animation_time() const { return _animation_time; }
    // The moving layer, once the backdrop has entered a tree; nullptr before.
    AmbientLife* ambient_life() const;
    // The part of the world the view showed at the last frame update (world px).
    const platform::Rect2& visible_world() const { return _visible_world; }

    // The water path of a biome: the smooth path through its stream anchors (145 points in the backyard,
    // 97 in the mountains); empty for the glacier and for unknown ids.
    static std::vector<Vec2> water_path(std::string_view biome);
    // 0 at the horizon (y 455), 1 at the ground line, clamped.
    static float water_depth(float y);
    // Half-width (px) of the water at height y, widened by `bank` toward the viewer.
    static float water_half_width(float y, float bank);

    // --- Shape builders, shared with the tests and other scenery. ---
    // A Catmull-Rom path through the anchors, 16 points per segment; an open path ends with its last
    // anchor. "Horizontal" keeps every control point within its segment's x range, so the path never
    // doubles back in x.
    static std::vector<Vec2> _smooth_path(std::span<const Vec2> anchors, bool closed, bool horizontal);
    // A hill band: the horizontal smooth path through anchors (left to right) closed down to the ground
    // line, with a vertical gradient from `top` to `bottom`. Returns the edge (the smooth path).
    static std::vector<Vec2> _landform(Canvas& canvas, std::span<const Vec2> anchors, Color top,
                                       Color bottom);
    // A closed smooth area in one colour.
    static void _patch(Canvas& canvas, std::span<const Vec2> anchors, Color color);
    // The water ribbon along a path: half-width by depth plus `bank`, coloured far to near.
    static void _stream_ribbon(Canvas& canvas, std::span<const Vec2> path, float bank, Color far, Color near);
    // A rectangle x left..right, y top..bottom, `top` colour along its top edge, `bottom` along the bottom.
    static void _gradient_rect(Canvas& canvas, float left, float top, float right, float bottom,
                               Color top_color, Color bottom_color);
    static void _ellipse(Canvas& canvas, Vec2 centre, Vec2 radii, Color color);
    // A peak whose apex lies `height` above the base point and whose base always stands on the ground line.
    static void _mountain_peak(Canvas& canvas, Vec2 base, float width, float height, Color rock, Color snow);
    // The apex of such a peak.
    static Vec2 peak_apex(Vec2 base, float width, float height);
    static void _boulder(Canvas& canvas, Vec2 root, float size, Color color);
    // An ice wall along a ridge, its columns leaning 17 px toward +x (`right_hand`) or -x.
    static void _glacier_wall(Canvas& canvas, std::span<const Vec2> ridge, bool right_hand);
    static void _ice_crystal(Canvas& canvas, Vec2 root, float height);
    static void _house_window(Canvas& canvas, Vec2 top_left, Vec2 size);
    // The y of a left-to-right outline at x, linearly between its neighbouring points; `fallback` when x
    // lies outside it.
    static float edge_y(std::span<const Vec2> outline, float x, float fallback);

protected:
    void _ready() override;
    void _process(double delta) override;
    void _draw(Canvas& canvas) override;

private:
    void _hand_to_ambient_life();
    void _paint_backyard(Canvas& canvas) const;
    void _paint_backyard_house(Canvas& canvas) const;
    void _paint_backyard_garden(Canvas& canvas) const;
    void _paint_mountain(Canvas& canvas) const;
    void _paint_glacier(Canvas& canvas) const;
    static void _paint_alpine_ground(Canvas& canvas, bool frozen);

    std::string _biome = "backyard";
    double _animation_time = 0.0;
    platform::Rect2 _visible_world{0.0f, 0.0f, 1280.0f, 720.0f};
    platform::ObjectId _ambient_life = 0;
};

}  // namespace khv::game
