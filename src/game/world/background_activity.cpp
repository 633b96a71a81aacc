#include "game/world/background_activity.h"

#include <cmath>
#include <numbers>

namespace khv::game {

BackgroundActivity::BackgroundActivity() : Node2D("BackgroundActivity") {}

platform::Vec2 BackgroundActivity::cable_point(float p) {
    return CABLE_START + (CABLE_END - CABLE_START) * p +
           platform::Vec2{0.0f, 19.0f * std::sin(std::numbers::pi_v<float> * p)};
}

}  // namespace khv::game
