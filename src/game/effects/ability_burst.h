#pragma once

#include <string>

#include "platform/math/color.h"
#include "platform/render/node_2d.h"

namespace khv::game {

// A short ring, rays, wind streams, puffs or snowflakes marking an ability or a dog's action, in the hero's
// accent colour. Frees itself when its lifetime is over.
class AbilityBurst : public platform::Node2D {
public:
    static constexpr int DRAW_LAYER = 5;

    explicit AbilityBurst(std::string name = "AbilityBurst");

    float radius = 155.0f;  // px (at least 1 is drawn)
    platform::Color color = platform::Color::hex("ffcb72");
    double lifetime = 0.6;  // s
    std::string kind;       // a cat kind, "bomb", or empty for dogs
    platform::Vec2 direction{1.0f, 0.0f};

    double elapsed() const { return _elapsed; }
    // elapsed / lifetime clamped to 0..1 (a lifetime under 1 ms counts as 1 ms).
    float progress() const;

protected:
    void _process(double delta) override;
    void _draw(platform::Canvas& canvas) override;

private:
    double _elapsed = 0.0;
};

}  // namespace khv::game
