#include "game/gameplay/dog_markers.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "game/actors/dog_target.h"
#include "game/gameplay/game_round.h"
#include "game/ui/round_hud.h"
#include "game/visuals/hero_visual.h"
#include "platform/render/canvas.h"
#include "platform/render/viewport.h"

namespace khv::game {

using namespace platform;

namespace {

const Color DISC = Color::hex("fff7df");
const Color EDGE = Color::hex("284448");

// The arrow of one marker, drawn pointing along +x; its node turns it toward the dog.
class MarkerArrow : public Node2D {
protected:
    void _draw(Canvas& canvas) override {
        constexpr float R = DogMarkers::RADIUS;
        canvas.draw_polygon({Vec2{R + 9.0f, 0}, Vec2{R - 2.0f, 7.0f}, Vec2{R - 2.0f, -7.0f}}, EDGE);
    }
};

// One marker in screen px around its centre: the disc with the dog's face, and its arrow.
class MarkerBadge : public Node2D {
public:
    MarkerBadge() { arrow = create_child<MarkerArrow>(); }
    void set_dog(const DogMarkers::Marker& m) {
        const bool stack = m.dogs > 1;
        if (m.kind == _kind && m.fur == _fur && m.accent == _accent && stack == _stack) return;
        _kind = m.kind;
        _fur = m.fur;
        _accent = m.accent;
        _stack = stack;
        queue_redraw();
    }
    MarkerArrow* arrow = nullptr;

protected:
    void _draw(Canvas& canvas) override {
        // A disc standing for several dogs has a second one peeking out behind it.
        if (_stack) {
            canvas.draw_circle({4.0f, -4.0f}, DogMarkers::RADIUS + 2.0f, EDGE);
            canvas.draw_circle({4.0f, -4.0f}, DogMarkers::RADIUS, DISC);
        }
        canvas.draw_circle({}, DogMarkers::RADIUS + 2.0f, EDGE);
        canvas.draw_circle({}, DogMarkers::RADIUS, DISC);
        // The dog's own face, small, so each marker tells which dog it is.
        canvas.set_transform({0, 1.5f}, 0.0f, {0.42f, 0.42f});
        HeroVisual::paint(canvas, "dog", _kind, _fur, _accent, 0.0, 0.0, "idle");
        canvas.reset_transform();
    }

private:
    std::string _kind;
    Color _fur, _accent;
    bool _stack = false;
};

}  // namespace

DogMarkers::DogMarkers(std::string name) : Node2D(std::move(name)) { set_z_index(DRAW_LAYER); }

std::vector<DogMarkers::Marker> DogMarkers::markers_for(const std::vector<Dog>& dogs, const Rect2& view,
                                                        float zoom, float covered) {
    std::vector<Marker> out;
    if (!(zoom > 0.0f) || !(view.size.x > 0.0f) || !(view.size.y > 0.0f)) return out;
    const float inset = EDGE_INSET / zoom;
    const Rect2 seen = view.grown(DOG_REACH);
    // The discs stay inside the view; a view too small for the inset puts them at its centre.
    const float top = std::isfinite(covered) ? std::max(covered, 0.0f) / zoom + inset : inset;
    const Vec2 lo = view.position + Vec2{std::min(inset, view.size.x / 2), std::min(top, view.size.y / 2)};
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
        const auto shared = std::find_if(out.begin(), out.end(), [&](const Marker& m) {
            return (m.at - at).length_squared() < (SHARED / zoom) * (SHARED / zoom);
        });
        if (shared != out.end()) {
            ++shared->dogs;
            continue;
        }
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
        dogs.push_back({dog->global_position(),
                        dog->definition ? dog->definition->fur_color : Color::hex("e9dfc3"),
                        dog->accent_color(), dog->kind()});
    }
    // The view in world px: the viewport's rectangle taken back through the world's canvas transform.
    const Transform2D to_view = canvas_transform();
    const Transform2D to_world = to_view.affine_inverse();
    const Rect2 rect = view->visible_rect();
    const Vec2 a = to_world.xform(rect.position), b = to_world.xform(rect.end());
    const Rect2 world{{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::fabs(b.x - a.x), std::fabs(b.y - a.y)}};
    const float zoom = std::max(to_view.max_scale(), 1e-3f);
    const auto* game = dynamic_cast<const GameRound*>(round);
    const RoundHud* hud = game != nullptr ? game->hud() : nullptr;
    _markers = markers_for(dogs, world, zoom, hud != nullptr ? hud->header_bottom() : 0.0f);

    // One badge per marker, reused in order; the arrow goes behind the disc it sticks out of.
    std::vector<MarkerBadge*> badges;
    for (Node* child : children())
        if (auto* badge = dynamic_cast<MarkerBadge*>(child); badge && !badge->is_queued_for_deletion())
            badges.push_back(badge);
    while (badges.size() < _markers.size()) {
        badges.push_back(create_child<MarkerBadge>());
        badges.back()->arrow->set_draw_behind_parent(true);
    }
    for (size_t i = 0; i < badges.size(); ++i) {
        if (i >= _markers.size()) {
            badges[i]->queue_free();
            continue;
        }
        const Marker& m = _markers[i];
        badges[i]->set_dog(m);
        badges[i]->set_position(m.at);
        badges[i]->set_scale({1.0f / zoom, 1.0f / zoom});
        badges[i]->arrow->set_rotation(std::atan2(m.direction.y, m.direction.x));
    }
}

}  // namespace khv::game
