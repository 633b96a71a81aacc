#include "game/effects/impact_burst.h"

#include <algorithm>

#include "platform/render/canvas.h"

namespace khv::game {

ImpactBurst::ImpactBurst(std::string name) : Node2D(std::move(name)) {
    set_z_index(DRAW_LAYER);
    set_process(true);
}

float ImpactBurst::progress() const {
    return static_cast<float>(std::clamp(elapsed / std::max(lifetime, 0.001), 0.0, 1.0));
}

platform::Color ImpactBurst::material_color(const std::string& material) {
    if (material == "glass") return platform::Color::hex("9ce8ed");
    if (material == "stone") return platform::Color::hex("b8b4a0");
    if (material == "metal") return platform::Color::hex("ffcc64");
    if (material == "fur") return platform::Color::hex("fff0cb");
    return platform::Color::hex("dfad6a");
}

void ImpactBurst::_process(double delta) {
    elapsed += delta;
    if (elapsed >= lifetime) {
        queue_free();
    } else {
        queue_redraw();
    }
}

void ImpactBurst::_draw(platform::Canvas& /*canvas*/) {}

}  // namespace khv::game
