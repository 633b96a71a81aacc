#include "game/visuals/shot_trail.h"

#include <utility>

#include "platform/render/canvas.h"

namespace khv::game {

using platform::Color;
using platform::Vec2;

ShotTrail::ShotTrail(std::string name) : Node2D(std::move(name)) {}

void ShotTrail::begin_shot(Vec2 from) {
    _previous = std::move(_dots);
    _dots.clear();
    _dots.push_back(from);
    _last = from;
    _since_dot = 0.0f;
    _started = true;
    queue_redraw();
}

void ShotTrail::add_point(Vec2 at) {
    if (!_started || _dots.size() >= MAX_DOTS) return;
    const Vec2 step = at - _last;
    const float length = step.length();
    if (!(length > 0.0f)) return;
    // Dots go where the path's length since the last dot reaches the spacing, on the straight piece
    // between two positions, so each lies on the flown line however fast the cat went.
    const size_t before = _dots.size();
    float along = DOT_SPACING - _since_dot;
    while (along <= length && _dots.size() < MAX_DOTS) {
        _dots.push_back(_last + step * (along / length));
        along += DOT_SPACING;
    }
    _since_dot = length - (along - DOT_SPACING);
    _last = at;
    if (_dots.size() != before) queue_redraw();
}

void ShotTrail::clear() {
    _dots.clear();
    _previous.clear();
    _started = false;
    _since_dot = 0.0f;
    queue_redraw();
}

void ShotTrail::_draw(platform::Canvas& canvas) {
    // Warm white like the aiming dots, with a soft dark rim that keeps them visible against a pale sky
    // or snow. Each path's first dot is its launch point in the pouch, under the next cat: left out.
    const auto paint = [&canvas](const std::vector<Vec2>& dots, float radius, float alpha) {
        const Color rim = Color::hex("284448").with_alpha(alpha * 0.35f);
        const Color fill{1.0f, 0.98f, 0.85f, alpha};
        for (size_t i = 1; i < dots.size(); ++i) {
            canvas.draw_circle(dots[i], radius + 1.0f, rim);
            canvas.draw_circle(dots[i], radius, fill);
        }
    };
    paint(_previous, PREVIOUS_DOT_RADIUS, PREVIOUS_ALPHA);
    paint(_dots, DOT_RADIUS, ALPHA);
}

}  // namespace khv::game
