#pragma once

#include <optional>
#include <string>

#include "game/data/character_definition.h"
#include "platform/math/color.h"
#include "platform/render/node_2d.h"

namespace khv::game {

// The little scene that replaces a knocked-out dog: it pops up dazed and vanishes into a puff of clouds while
// stars fly off. Frees itself after LIFETIME.
class HeroHitEcho : public platform::Node2D {
public:
    static constexpr double LIFETIME = 1.1;
    static constexpr double DOG_GONE = 0.46;  // s: the dog has vanished into the clouds
    static constexpr int DRAW_LAYER = 2;

    explicit HeroHitEcho(std::string name = "HeroHitEcho");

    std::optional<CharacterDefinition> definition;
    double visual_time = 0.0;
    float phase = 0.0f;
    float initial_rotation = 0.0f;
    platform::Vec2 drift_velocity;
    double elapsed = 0.0;

    // The whole scene's drift from its start (px): the dog's last motion, for at most 0.32 s.
    platform::Vec2 drift() const;

protected:
    void _process(double delta) override;
    void _draw(platform::Canvas& canvas) override;
};

}  // namespace khv::game
