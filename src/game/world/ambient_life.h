#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/object.h"
#include "platform/math/color.h"
#include "platform/math/rect2.h"
#include "platform/math/vec2.h"
#include "platform/render/node_2d.h"

namespace khv::platform {
class Canvas;
}

namespace khv::game {

class BackgroundActivity;
class MeadowTree;
class SceneryPine;
class SunFace;

// The moving layer of the round's scenery, a child of the Backdrop named "AmbientLife" that draws over
// it. The backdrop tells it the biome and the stream's path and advances it every frame with the clock
// and the part of the world that the view shows.
//
// It owns the sun face, the background scenes, two meadow trees and six big pines (children drawn behind
// it, so over the backdrop and under this layer's own marks), and draws itself, per biome: clouds, a
// flock, water glints, current marks and ripples, grass and flowers in one shared wind, seeds, falling
// leaves, butterflies, dragonflies, laundry, pinwheels and bees in the backyard; a windmill, a waterfall,
// soaring birds and valley mist in the mountains; a moon with an aurora, snowfall, drifting snow, ice
// shimmer, a meteor and sparkles on the glacier. Every motion is a closed formula of the clock; only the
// clouds' positions accumulate. Drawn in world px (the backdrop's frame), redrawn every advance.
class AmbientLife : public platform::Node2D {
public:
    using Vec2 = platform::Vec2;

    static constexpr Vec2 SUN_CENTER{1075.0f, 153.0f};
    static constexpr std::array<float, 4> CLOUD_HEIGHTS{90.0f, 112.0f, 247.0f, 194.0f};
    static constexpr std::array<float, 4> CLOUD_SCALES{0.83f, 0.52f, 0.61f, 0.43f};
    static constexpr std::array<float, 4> CLOUD_SPEEDS{7.0f, 4.2f, 9.5f, 5.3f};  // px/s to the right
    static constexpr std::array<float, 4> CLOUD_STARTS{192.0f, 595.0f, 898.0f, 1410.0f};
    struct PineRoot {
        float x, y, height;
    };
    static constexpr std::array<PineRoot, 6> PINE_ROOTS{{{-38, 609, 155},
                                                         {70, 608, 111},
                                                         {149, 604, 77},
                                                         {1179, 603, 107},
                                                         {1328, 618, 173},
                                                         {1430, 616, 127}}};
    static constexpr std::array<float, 26> GRASS_POSITIONS{
        -110, -70, -18, 51,  83,   115,  141,  337,  368,  401,  468,  537,  568,
        593,  637, 672, 719, 1139, 1172, 1204, 1245, 1293, 1328, 1390, 1464, 1531};
    static constexpr std::array<Vec2, 15> FLOWER_ROOTS{{{69, 619},
                                                        {92, 620},
                                                        {117, 618},
                                                        {355, 619},
                                                        {371, 620},
                                                        {393, 619},
                                                        {543, 619},
                                                        {564, 620},
                                                        {583, 619},
                                                        {654, 618},
                                                        {1194, 619},
                                                        {1217, 620},
                                                        {1263, 619},
                                                        {1290, 619},
                                                        {1434, 620}}};
    // The flowers that grow in the mountains too.
    static constexpr std::array<int, 5> MOUNTAIN_FLOWERS{0, 3, 4, 11, 12};
    static constexpr std::array<Vec2, 3> BUTTERFLY_ORIGINS{{{389, 529}, {638, 503}, {1237, 534}}};
    static constexpr std::array<Vec2, 7> WATER_GLINTS{
        {{754, 482}, {789, 509}, {660, 529}, {603, 547}, {614, 565}, {517, 591}, {438, 612}}};
    static constexpr std::array<Vec2, 6> ICE_TIPS{
        {{65, 577}, {128, 591}, {397, 592}, {1182, 589}, {1279, 558}, {1428, 578}}};
    static constexpr int CURRENT_MARKS = 18;
    static constexpr int CLOUD_CURVE_SAMPLES = 12;

    AmbientLife();
    ~AmbientLife() override;

    // The biome, already checked by the backdrop: hands it to the background scenes, shows the sun face in
    // every biome but "glacier", the trees only in "backyard" and the pines only in "mountain"; requests a
    // redraw. Any other id draws the backyard's marks with neither trees nor pines.
    void set_biome(std::string_view id);
    // The stream's path in world px (empty: no water, and so no current marks); requests a redraw.
    void set_water_path(std::vector<Vec2> path);
    // Once per frame: `delta` and `elapsed` in seconds, `visible` the world rectangle the view shows. Moves
    // the clouds (wrapping them back into the visible span), rocks the trees, advances the sun face while it
    // shows and the background scenes, and requests a redraw.
    void advance(double delta, double elapsed, const platform::Rect2& visible);

    const std::string& biome() const { return _biome; }
    const std::vector<Vec2>& water_path() const { return _water_path; }
    // The elapsed seconds last given to advance.
    double clock() const { return _clock; }
    const platform::Rect2& visible_world() const { return _visible_world; }

    // The children, once the layer has entered a tree (nullptr before).
    SunFace* sun_face() const;
    BackgroundActivity* background_activity() const;
    MeadowTree* meadow_tree(int i) const;
    SceneryPine* pine(int i) const;

    float cloud_x(int i) const { return _cloud_x[static_cast<size_t>(i)]; }
    // How far past the visible span cloud i may drift before it wraps back in, px.
    static float cloud_clearance(int i) { return 120.0f * CLOUD_SCALES[static_cast<size_t>(i)] + 24.0f; }
    // The shared wind: the sideways lean in px at x and time t, for grass, flowers and laundry.
    static float wind(double t, float x);
    // The rocking of meadow tree i and pine i at time t (radians).
    static float tree_rotation(int i, double t);
    static float pine_rotation(int i, double t);
    // Where current mark i is along a path of points at time t, before its sideways lane; false with fewer
    // than two points.
    static bool current_point(const std::vector<Vec2>& path, int i, double t, float speed, Vec2& at,
                              float& progress);
    // The meteor's progress (0..1) at time t, or a negative value while it is not drawn.
    static float meteor_progress(double t);

protected:
    void _ready() override;
    void _draw(platform::Canvas& canvas) override;

private:
    // Biome by biome; t is the clock.
    void _draw_clouds(platform::Canvas& canvas, float t) const;
    void _draw_flock(platform::Canvas& canvas, float t) const;
    void _draw_current(platform::Canvas& canvas, float t, float speed) const;
    void _draw_backyard(platform::Canvas& canvas, float t) const;
    void _draw_water_glints(platform::Canvas& canvas, float t) const;
    void _draw_grass(platform::Canvas& canvas, float t, int step) const;
    void _draw_flower(platform::Canvas& canvas, float t, int i) const;
    void _draw_seeds(platform::Canvas& canvas, float t) const;
    void _draw_leaves(platform::Canvas& canvas, float t) const;
    void _draw_butterflies(platform::Canvas& canvas, float t) const;
    void _draw_dragonflies(platform::Canvas& canvas, float t) const;
    void _draw_garden_details(platform::Canvas& canvas, float t) const;
    void _draw_mountain(platform::Canvas& canvas, float t) const;
    void _draw_glacier(platform::Canvas& canvas, float t) const;
    void _apply_biome_to_children();

    std::string _biome = "backyard";
    std::vector<Vec2> _water_path;
    double _clock = 0.0;
    platform::Rect2 _visible_world{0.0f, 0.0f, 1280.0f, 720.0f};
    std::array<float, 4> _cloud_x = CLOUD_STARTS;
    // The cloud's outline, its lower shade and the highlight on its upper-left bump, built once.
    std::vector<Vec2> _cloud_outline, _cloud_shade, _cloud_highlight;

    platform::ObjectId _sun_face = 0;
    platform::ObjectId _background = 0;
    std::array<platform::ObjectId, 2> _trees{};
    std::array<platform::ObjectId, 6> _pines{};
};

}  // namespace khv::game
