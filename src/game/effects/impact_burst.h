#pragma once

#include <string>

#include "platform/math/color.h"
#include "platform/render/node_2d.h"

namespace khv::game {

// A flash, a shock ring and fragments shaped by the struck material, marking a strong impact.
class ImpactBurst : public platform::Node2D {
public:
    static constexpr int DRAW_LAYER = 6;

    explicit ImpactBurst(std::string name = "ImpactBurst");

    float intensity = 1.0f;                 // 0..1
    std::string material_id = "wood";       // "wood", "glass", "stone", "metal", or "fur" for a dog
    platform::Vec2 direction{0.0f, -1.0f};  // the struck body's direction of travel
    double elapsed = 0.0;
    double lifetime = 0.38;
    int fragment_count = 12;  // 4 with reduced particles

    float progress() const;
    static platform::Color material_color(const std::string& material);

protected:
    void _process(double delta) override;
    void _draw(platform::Canvas& canvas) override;
};

}  // namespace khv::game
