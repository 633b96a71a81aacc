#include "game/visuals/hero_hit_echo.h"

#include <algorithm>

#include "platform/render/canvas.h"

namespace khv::game {

HeroHitEcho::HeroHitEcho(std::string name) : Node2D(std::move(name)) {
    set_z_index(DRAW_LAYER);
    set_process(true);
}

platform::Vec2 HeroHitEcho::drift() const {
    platform::Vec2 d = drift_velocity;
    const float speed = d.length();
    if (speed > 180.0f) d = d * (180.0f / speed);
    return d * static_cast<float>(std::min(elapsed, 0.32) * 0.35);
}

void HeroHitEcho::_process(double delta) {
    elapsed += delta;
    visual_time += delta;
    if (elapsed >= LIFETIME) {
        queue_free();
    } else {
        queue_redraw();
    }
}

void HeroHitEcho::_draw(platform::Canvas& /*canvas*/) {}

}  // namespace khv::game
