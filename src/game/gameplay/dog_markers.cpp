#include "game/gameplay/dog_markers.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "game/actors/dog_target.h"
#include "game/visuals/hero_visual.h"
#include "platform/render/canvas.h"
#include "platform/render/viewport.h"

namespace khv::game {

using namespace platform;

namespace {

const Color DISC = Color::hex("fff7df");
const Color EDGE = Color::hex("284448");

// Markers that moved less than this (world px) keep the old picture.
constexpr float STILL = 0.25f;

bool same_picture(const std::vector<DogMarkers::Marker>& a, const std::vector<DogMarkers::Marker>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].kind != b[i].kind || (a[i].at - b[i].at).length_squared() > STILL * STILL ||
            (a[i].direction - b[i].direction).length_squared() > 1e-4f)
            return false;
    }
    return true;
}

}  // namespace

DogMarkers::DogMarkers(std::string name) : Node2D(std::move(name)) { set_z_index(DRAW_LAYER); }

std::vector<DogMarkers::Marker> DogMarkers::markers_for(const std::vector<Dog>& dogs, const Rect2& view, float zoom) {
    std::vector<Marker> out;
    if (!(zoom > 0.0f) || !(view.size.x > 0.0f) || !(view.size.y > 0.0f)) return out;
    const float inset = EDGE_INSET / zoom;
    const Rect2 seen = view.grown(DOG_REACH);
    // The discs stay inside the view; a view too small for the inset puts them at its centre.
    const Vec2 lo = view.position + Vec2{std::min(inset, view.size.x / 2), std::min(inset, view.size.y / 2)};
    const Vec2 hi = view.end() - Vec2{std::min(inset, view.size.x / 2), std::min(inset, view.size.y / 2)};
    for (const Dog& dog : dogs) {
        const Vec2 p = dog.position;
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || seen.has_point(p)) continue;
        // Along the line from the view's centre toward the dog, cut at the inset edge.
        const Vec2 centre = view.center();
        const Vec2 d = p - centre;
        float t = 1.0f;
        if (d.x > 0) t = std::min(t, (hi.x - centre.x) / d.x);
        if (d.x < 0) t = std::min(t, (lo.x - centre.x) / d.x);
        if (d.y > 0) t = std::min(t, (hi.y - centre.y) / d.y);
        if (d.y < 0) t = std::min(t, (lo.y - centre.y) / d.y);
        const Vec2 at = centre + d * std::max(t, 0.0f);
        const Vec2 toward = p - at;
        const float length = toward.length();
        out.push_back({at, length > 1e-3f ? toward / length : Vec2{1, 0}, dog.fur, dog.accent, dog.kind});
    }
    return out;
}

void DogMarkers::_ready() { set_process(true); }

void DogMarkers::_process(double) {
    Node* round = parent();
    Node* actors = round ? round->find_child("Actors") : nullptr;
    Viewport* view = viewport();
    if (actors == nullptr || view == nullptr) return;
    std::vector<Dog> dogs;
    for (Node* child : actors->children()) {
        const DogTarget* dog = DogTarget::of(child);
        if (dog == nullptr || dog->is_destroyed()) continue;
        dogs.push_back({dog->global_position(), dog->definition ? dog->definition->fur_color : Color::hex("e9dfc3"),
                        dog->accent_color(), dog->kind()});
    }
    // The view in world px: the viewport's rectangle taken back through the world's canvas transform.
    const Transform2D to_view = canvas_transform();
    const Transform2D to_world = to_view.affine_inverse();
    const Rect2 rect = view->visible_rect();
    const Vec2 a = to_world.xform(rect.position), b = to_world.xform(rect.end());
    const Rect2 world{{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::fabs(b.x - a.x), std::fabs(b.y - a.y)}};
    const float zoom = std::max(to_view.max_scale(), 1e-3f);
    std::vector<Marker> fresh = markers_for(dogs, world, zoom);
    if (same_picture(fresh, _markers) && std::fabs(zoom - _zoom) < 1e-3f) return;
    _markers = std::move(fresh);
    _zoom = zoom;
    queue_redraw();
}

void DogMarkers::_draw(Canvas& canvas) {
    const float s = 1.0f / _zoom;  // world px per screen px
    for (const Marker& m : _markers) {
        const Vec2 tip = m.at + m.direction * (RADIUS + 9.0f) * s;
        const Vec2 side = Vec2{-m.direction.y, m.direction.x} * 7.0f * s;
        const Vec2 base = m.at + m.direction * (RADIUS - 2.0f) * s;
        canvas.draw_polygon({tip, base + side, base - side}, EDGE);
        canvas.draw_circle(m.at, (RADIUS + 2.0f) * s, EDGE);
        canvas.draw_circle(m.at, RADIUS * s, DISC);
        // The dog's own face, small, so each marker tells which dog it is.
        canvas.set_transform(m.at + Vec2{0, 1.5f} * s, 0.0f, Vec2{0.42f, 0.42f} * s);
        HeroVisual::paint(canvas, "dog", m.kind, m.fur, m.accent, 0.0, 0.0, "idle");
        canvas.reset_transform();
    }
}

}  // namespace khv::game
