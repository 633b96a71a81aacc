#include "game/world/ambient_life.h"

#include <utility>

namespace khv::game {

AmbientLife::AmbientLife() : Node2D("AmbientLife") {}

void AmbientLife::set_biome(std::string_view id) {
    _biome = std::string(id);
    queue_redraw();
}

void AmbientLife::set_water_path(std::vector<platform::Vec2> path) {
    _water_path = std::move(path);
    queue_redraw();
}

void AmbientLife::advance(double /*delta*/, double elapsed, const platform::Rect2& visible) {
    _clock = elapsed;
    _visible_world = visible;
}

}  // namespace khv::game
