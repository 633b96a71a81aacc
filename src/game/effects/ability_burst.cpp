#include "game/effects/ability_burst.h"

#include <algorithm>

#include "platform/render/canvas.h"

namespace khv::game {

AbilityBurst::AbilityBurst(std::string name) : Node2D(std::move(name)) {
    set_z_index(DRAW_LAYER);
    set_process(true);
}

float AbilityBurst::progress() const {
    return static_cast<float>(std::clamp(_elapsed / std::max(lifetime, 0.001), 0.0, 1.0));
}

void AbilityBurst::_process(double delta) {
    _elapsed += delta;
    if (_elapsed >= lifetime) {
        queue_free();
    } else {
        queue_redraw();
    }
}

void AbilityBurst::_draw(platform::Canvas& /*canvas*/) {}

}  // namespace khv::game
