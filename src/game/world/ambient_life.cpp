/*
 * Sets up and moves the scenery's living layer: sun, trees, pines, background scenes and the
 * layer's own painted marks. `_ready` creates the children and keeps their ids, and `set_biome`
 * decides which of them show. `advance` stores the clock and the visible rectangle, moves clouds
 * and children, and asks for a redraw, in which `_draw` picks the biome's painter. The painters
 * compute positions from that stored clock, so calling them twice for one clock value gives the
 * same picture.
 */
#include "game/world/ambient_life.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "game/visuals/sun_face.h"
#include "game/world/background_activity.h"
#include "game/world/meadow_tree.h"
#include "game/world/scenery_kit.h"
#include "game/world/scenery_pine.h"
#include "platform/render/canvas.h"

namespace khv::game {

using platform::Canvas;
using platform::Color;
using platform::Vec2;
using scenery::PI;
using scenery::rgb;
using scenery::wrap;

namespace {

// Appends the cubic curve a -> d (controls b, c) at 12 samples, leaving out its end point (the next
// curve starts there).
void add_cubic(std::vector<Vec2>& out, Vec2 a, Vec2 b, Vec2 c, Vec2 d) {
    // t runs from 0 to 11/12, so the curve's start is included, and chained curves share no
    // doubled corner.
    for (int k = 0; k < AmbientLife::CLOUD_CURVE_SAMPLES; ++k) {
        const float t = static_cast<float>(k) / AmbientLife::CLOUD_CURVE_SAMPLES, u = 1.0f - t;
        out.push_back(a * (u * u * u) + b * (3.0f * u * u * t) + c * (3.0f * u * t * t) + d * (t * t * t));
    }
}

// Looks the child up by id at each use. The cast gives nullptr for a null object or one of another
// type, which is why the callers test the result.
template <class T>
T* child_of(platform::ObjectId id) {
    return dynamic_cast<T*>(platform::Object::from_id(id));
}

}  // namespace

AmbientLife::AmbientLife() : Node2D("AmbientLife") {
    // The cloud: three rounded bumps on top (reaching about y -60) over a nearly flat bottom.
    add_cubic(_cloud_outline, {-110, 13}, {-114, -6}, {-98, -20}, {-77, -16});
    // Each curve must start where the one before ended, and the last must return to the first
    // start, (-110, 13), or the polygon gets a straight cut across the gap. Seven curves give 84
    // points.
    add_cubic(_cloud_outline, {-77, -16}, {-74, -48}, {-32, -56}, {-18, -33});
    add_cubic(_cloud_outline, {-18, -33}, {-8, -74}, {48, -70}, {55, -18});
    add_cubic(_cloud_outline, {55, -18}, {80, -42}, {110, -16}, {102, 12});
    add_cubic(_cloud_outline, {102, 12}, {110, 24}, {98, 35}, {84, 35});
    add_cubic(_cloud_outline, {84, 35}, {30, 38}, {-40, 38}, {-89, 33});
    add_cubic(_cloud_outline, {-89, 33}, {-102, 33}, {-112, 24}, {-110, 13});
    add_cubic(_cloud_shade, {-110, 15}, {-80, 22}, {-55, 24}, {-34, 23});
    add_cubic(_cloud_shade, {-34, 23}, {10, 27}, {70, 25}, {105, 22});
    add_cubic(_cloud_shade, {105, 22}, {104, 30}, {96, 35}, {84, 35});
    // The same curve as the outline's bottom, so the shade's lower edge coincides with the
    // cloud's.
    add_cubic(_cloud_shade, {84, 35}, {30, 38}, {-40, 38}, {-89, 33});
    add_cubic(_cloud_shade, {-89, 33}, {-102, 33}, {-110, 24}, {-110, 15});
    add_cubic(_cloud_highlight, {-67, -20}, {-66, -40}, {-42, -47}, {-24, -32});
    add_cubic(_cloud_highlight, {-24, -32}, {-40, -38}, {-58, -33}, {-67, -20});
}

AmbientLife::~AmbientLife() = default;

SunFace* AmbientLife::sun_face() const { return child_of<SunFace>(_sun_face); }
BackgroundActivity* AmbientLife::background_activity() const {
    return child_of<BackgroundActivity>(_background);
}
// The index is not checked: i must be 0 or 1 here, and 0 to 5 in `pine`.
MeadowTree* AmbientLife::meadow_tree(int i) const {
    return child_of<MeadowTree>(_trees[static_cast<size_t>(i)]);
}
SceneryPine* AmbientLife::pine(int i) const { return child_of<SceneryPine>(_pines[static_cast<size_t>(i)]); }

void AmbientLife::_ready() {
    // Entering the tree again keeps the children made the first time.
    if (_sun_face != 0) return;
    // Children in drawing order, all behind this layer's own marks: sun, background scenes, trees, pines.
    auto* sun = create_child<SunFace>();
    sun->set_position(SUN_CENTER);
    _sun_face = sun->instance_id();
    auto* background = create_child<BackgroundActivity>();
    background->advance(_clock, _biome);
    _background = background->instance_id();
    auto* left_tree = create_child<MeadowTree>();
    left_tree->set_position({25, 620});
    left_tree->set_scale({0.95f, 0.95f});
    _trees[0] = left_tree->instance_id();
    auto* right_tree = create_child<MeadowTree>();
    right_tree->set_position({1340, 620});
    // The negative x scale mirrors the tree, so the two do not look alike.
    right_tree->set_scale({-1.06f, 1.06f});
    right_tree->warm_foliage = true;
    _trees[1] = right_tree->instance_id();
    for (size_t i = 0; i < PINE_ROOTS.size(); ++i) {
        auto* pine = create_child<SceneryPine>();
        pine->set_position({PINE_ROOTS[i].x, PINE_ROOTS[i].y});
        pine->height = PINE_ROOTS[i].height;
        _pines[i] = pine->instance_id();
    }
    for (Node* child : children())
        if (auto* item = dynamic_cast<platform::CanvasItem*>(child)) item->set_draw_behind_parent(true);
    // A biome set before this point found no children to act on; applying it again here gives them
    // their visibility.
    set_biome(_biome);
}

void AmbientLife::set_biome(std::string_view id) {
    // The temporary copy is finished before the assignment, which matters in `_ready`, where `id`
    // views `_biome` itself.
    _biome = std::string(id);
    _apply_biome_to_children();
    queue_redraw();
}

void AmbientLife::_apply_biome_to_children() {
    if (BackgroundActivity* background = background_activity()) background->advance(_clock, _biome);
    if (SunFace* sun = sun_face()) sun->set_visible(_biome != "glacier");
    for (size_t i = 0; i < _trees.size(); ++i)
        if (MeadowTree* tree = meadow_tree(static_cast<int>(i))) tree->set_visible(_biome == "backyard");
    for (size_t i = 0; i < _pines.size(); ++i)
        if (SceneryPine* p = pine(static_cast<int>(i))) p->set_visible(_biome == "mountain");
}

void AmbientLife::set_water_path(std::vector<Vec2> path) {
    _water_path = std::move(path);
    queue_redraw();
}

// Two waves crossing: the stronger travels right at 1.3 / 0.008 = 162 px/s, the weaker left at
// about 31 px/s. The constant tips the balance to the right, so the lean stays between -6.3 and
// 8.7 px.
float AmbientLife::wind(double t, float x) {
    return static_cast<float>(5.0 * std::sin(1.3 * t - 0.008 * x) + 2.5 * std::sin(0.59 * t + 0.019 * x) +
                              1.2);
}

// At most 0.02 rad, a little over one degree; the phase keeps the two trees out of step.
float AmbientLife::tree_rotation(int i, double t) {
    const double phase = 2.4 * i;
    return static_cast<float>(0.016 * std::sin(0.57 * t + phase) + 0.004 * std::sin(1.13 * t + phase));
}

float AmbientLife::pine_rotation(int i, double t) {
    const double phase = 1.7 * i;
    return static_cast<float>(0.021 * std::sin(0.86 * t + phase) + 0.006 * std::sin(1.61 * t + phase));
}

float AmbientLife::meteor_progress(double t) {
    // A meteor lasts 1.7 s in each 14 s cycle. The first starts at t = 10, and t = 10.85 gives
    // 0.5; at t = 0 the quotient is about 2.35, so nothing shows.
    const double m = wrap(t + 4.0, 14.0) / 1.7;
    return m < 1.0 ? static_cast<float>(m) : -1.0f;
}

// Spreads the marks evenly in progress, one eighteenth of a lap apart. Progress counts path
// points, not px, so a mark moves faster where the points lie farther apart. With fewer than two
// points the outputs are left untouched.
bool AmbientLife::current_point(const std::vector<Vec2>& path, int i, double t, float speed, Vec2& at,
                                float& progress) {
    const size_t n = path.size();
    if (n < 2) return false;
    progress = static_cast<float>(wrap(speed * t + i / static_cast<double>(CURRENT_MARKS), 1.0));
    const float f = progress * static_cast<float>(n - 1);
    // With four points, progress 0.5 gives f = 1.5: halfway along segment 1. The cap is for a
    // progress that rounds up to 1 as a float, which would otherwise read past the last point.
    const size_t segment = std::min(static_cast<size_t>(f), n - 2);
    const float frac = f - static_cast<float>(segment);
    at = path[segment] + (path[segment + 1] - path[segment]) * frac;
    return true;
}

void AmbientLife::advance(double delta, double elapsed, const platform::Rect2& visible) {
    // Stored first, because the children below and the next `_draw` work from these values.
    _clock = elapsed;
    _visible_world = visible;
    if (BackgroundActivity* background = background_activity()) background->advance(_clock, _biome);
    // While hidden, the sun's own clock and any reaction in progress stand still.
    if (SunFace* sun = sun_face(); sun != nullptr && sun->is_visible()) sun->advance(delta);
    for (size_t i = 0; i < _cloud_x.size(); ++i) {
        float& x = _cloud_x[i];
        x += static_cast<float>(delta) * CLOUD_SPEEDS[i];
        const float clearance = cloud_clearance(static_cast<int>(i));
        // With a view from 0 to 1280, cloud 0 has 123.6 px of clearance, so a cloud at 1405
        // re-enters at -122.2, out of sight. The right > left test below keeps an empty span away
        // from the wrap.
        const float left = visible.left() - clearance, right = visible.right() + clearance;
        // Whatever the camera did, a cloud outside the span comes back into it at once.
        if ((x < left || x > right) && right > left)
            x = left + static_cast<float>(wrap(x - left, right - left));
    }
    // The angle is set from the clock, not added to, so no error builds up.
    for (size_t i = 0; i < _trees.size(); ++i)
        if (MeadowTree* tree = meadow_tree(static_cast<int>(i)))
            tree->set_rotation(tree_rotation(static_cast<int>(i), _clock));
    for (size_t i = 0; i < _pines.size(); ++i)
        if (SceneryPine* p = pine(static_cast<int>(i)))
            p->set_rotation(pine_rotation(static_cast<int>(i), _clock));
    queue_redraw();
}

void AmbientLife::_draw(Canvas& canvas) {
    const float t = static_cast<float>(_clock);
    if (_biome == "glacier") {
        _draw_glacier(canvas, t);
    } else if (_biome == "mountain") {
        _draw_mountain(canvas, t);
    } else {
        _draw_backyard(canvas, t);
    }
    // Leaves the canvas without the transform of the last mark.
    canvas.reset_transform();
}

void AmbientLife::_draw_clouds(Canvas& canvas, float t) const {
    for (size_t i = 0; i < _cloud_x.size(); ++i) {
        // Bobs 2.5 px up and down, each cloud 2 rad out of step with the next.
        const float y = CLOUD_HEIGHTS[i] + 2.5f * std::sin(0.24f * t + 2.0f * static_cast<float>(i));
        const float s = CLOUD_SCALES[i];
        canvas.set_transform(scenery::frame({_cloud_x[i], y}, 0.0f, {s, s}));
        const Color body = rgb(0xf8f5e8);
        // Feathered by the canvas: no softening stroke around the outline.
        canvas.draw_polygon(_cloud_outline, body);
        canvas.draw_polygon(_cloud_shade, rgb(0xdce7de));
        canvas.draw_polygon(_cloud_highlight, rgb(0xfffbed));
    }
    canvas.reset_transform();
}

void AmbientLife::_draw_flock(Canvas& canvas, float t) const {
    // The flock jumps back while out of view. Its last bird flies 96 px ahead of the first, so at
    // the left end its wing tip is still 27 px outside; at the right end the first bird is 130 px
    // past the edge.
    const float span = _visible_world.size.x + 260.0f;
    const float flock_x = _visible_world.left() - 130.0f + static_cast<float>(wrap(650.0 + 13.0 * t, span));
    std::array<Vec2, 5> bird;
    for (int i = 0; i < 5; ++i) {
        const float phase = 1.9f * static_cast<float>(i);
        // The wing beat: the tips move by the full b, the joints by 0.3 of it, and the body stays
        // put.
        const float b = 3.2f * std::sin(3.2f * t + phase);
        const Vec2 c{flock_x + 24.0f * static_cast<float>(i),
                     208.0f + 13.0f * std::sin(phase) + 5.0f * static_cast<float>(i)};
        bird = {c + Vec2{-7, -2 - b}, c + Vec2{-3, -3 - 0.3f * b}, c, c + Vec2{3, -3 - 0.3f * b},
                c + Vec2{7, -2 - b}};
        canvas.draw_polyline(bird, rgb(0x71939a), 1.5f);
    }
}

void AmbientLife::_draw_current(Canvas& canvas, float t, float speed) const {
    for (int i = 0; i < CURRENT_MARKS; ++i) {
        Vec2 at;
        float p = 0.0f;
        // Failure depends on the path's length alone, so if one mark has no place, none has.
        if (!current_point(_water_path, i, t, speed, at, p)) return;
        // Nearness, 0 at y 455 and above, 1 at y 620 and below. It widens the lanes and lengthens
        // the marks as the stream comes closer: at y 537.5, d is 0.5, the lane reaches up to 6.6
        // px sideways and the mark is 7.2 px long.
        const float d = std::clamp((at.y - 455.0f) / 165.0f, 0.0f, 1.0f);
        at.x += std::sin(2.4f * static_cast<float>(i)) * (1.0f + 49.0f * d * d) * 0.5f;
        const float half = 0.6f + 6.0f * d;
        // The alpha is 0 at both ends of the path, which hides the mark's jump from the end back
        // to the start.
        canvas.draw_line(at - Vec2{half, 0}, at + Vec2{half, 0},
                         Color{0.91f, 0.98f, 0.94f, 0.48f * std::sin(PI * p)}, 1.3f);
    }
}

}  // namespace khv::game
