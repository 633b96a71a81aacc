#pragma once

// What the backdrop's biome painters share: colours from hex, the seeded scatter, the sky and ground fills
// around their gradient bands, and patches under a landform's edge. Internal to the backdrop's files.

#include <array>
#include <cstdint>
#include <numbers>
#include <span>

#include "game/world/backdrop.h"
#include "platform/core/random.h"
#include "platform/render/canvas.h"

namespace khv::game::backdrop_kit {

using platform::Color;
using platform::Vec2;

constexpr float PI = std::numbers::pi_v<float>;

constexpr Color rgb(uint32_t hex) {
    return {static_cast<float>((hex >> 16) & 0xff) / 255.0f, static_cast<float>((hex >> 8) & 0xff) / 255.0f,
            static_cast<float>(hex & 0xff) / 255.0f, 1.0f};
}

constexpr float WORLD_WIDTH = Backdrop::WORLD_RIGHT - Backdrop::WORLD_LEFT;

inline float frand(platform::Random& random, float from, float to) {
    return static_cast<float>(random.randf_range(from, to));
}

// The whole sky (or the whole ground) in one colour, where the opaque gradient bands drawn over it leave it
// visible: above `covered_from` and below `covered_to`, each reaching a pixel under the band so that the
// feathered edges meet without a seam. Filling only these parts gives the same picture with a full screen
// less to fill on every frame. The sky below the ground line is never seen: the ground covers it.
inline void sky(platform::Canvas& canvas, Color color, float covered_from, float covered_to) {
    canvas.draw_rect(
        {Backdrop::WORLD_LEFT, Backdrop::SKY_TOP, WORLD_WIDTH, covered_from + 1.0f - Backdrop::SKY_TOP},
        color);
    if (covered_to < Backdrop::GROUND_Y)
        canvas.draw_rect(
            {Backdrop::WORLD_LEFT, covered_to - 1.0f, WORLD_WIDTH, Backdrop::GROUND_Y + 1.0f - covered_to},
            color);
}

inline void ground(platform::Canvas& canvas, Color color, float covered_from, float covered_to) {
    constexpr float bottom = Backdrop::GROUND_Y + Backdrop::GROUND_DEPTH;
    canvas.draw_rect(
        {Backdrop::WORLD_LEFT, Backdrop::GROUND_Y, WORLD_WIDTH, covered_from + 1.0f - Backdrop::GROUND_Y},
        color);
    canvas.draw_rect({Backdrop::WORLD_LEFT, covered_to - 1.0f, WORLD_WIDTH, bottom - covered_to + 1.0f},
                     color);
}

// A lens-shaped patch lying a few pixels under a landform's edge between x `from` and `to`.
inline std::array<Vec2, 8> patch_under(std::span<const Vec2> edge, float from, float to) {
    const auto at = [&](float t, float below) {
        const float x = from + (to - from) * t;
        return Vec2{x, Backdrop::edge_y(edge, x, Backdrop::GROUND_Y) + below};
    };
    return {at(0.0f, 15.0f), at(0.25f, 6.0f),  at(0.5f, 4.0f),  at(0.75f, 6.0f),
            at(1.0f, 15.0f), at(0.75f, 29.0f), at(0.5f, 37.0f), at(0.25f, 28.0f)};
}

}  // namespace khv::game::backdrop_kit
