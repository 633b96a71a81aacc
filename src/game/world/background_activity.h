#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/math/color.h"
#include "platform/math/vec2.h"
#include "platform/render/node_2d.h"

namespace khv::platform {
class Canvas;
}

namespace khv::game {

// The little scenes far behind the playfield, one set per biome: in the backyard a kite, chimney smoke, a
// swing and a garden bird that flies out from its birdhouse and back; in the mountains two cable cars and
// two goats; on the glacier three waddling penguins and one sliding on its belly. Every scene is a pure
// function of the clock; the landmarks they belong to (house, pergola, birdhouse, cable, pond) are the
// backdrop's. Drawn in world px (its parent's frame); the ambient layer advances it every frame.
class BackgroundActivity : public platform::Node2D {
public:
    static constexpr platform::Vec2 CABLE_START{395.0f, 345.0f};
    static constexpr platform::Vec2 CABLE_END{942.0f, 304.0f};
    static constexpr platform::Color PENGUIN_COLOR{0x75 / 255.0f, 0x94 / 255.0f, 0xa5 / 255.0f};
    static constexpr int ELLIPSE_POINTS = 20;

    BackgroundActivity();

    // Once per frame and on every biome change: the elapsed seconds and the biome id; requests a redraw.
    // Any id but "backyard", "mountain" and "glacier" draws no scene.
    void advance(double elapsed, std::string_view biome);

    const std::string& biome() const { return _biome; }
    double animation_time() const { return _animation_time; }

    // The point of the cable at progress p (0 at CABLE_START, 1 at CABLE_END), sagging 19 px at p = 0.5.
    static platform::Vec2 cable_point(float p);
    // Progress of cable car 0 or 1 along the cable at time t: shuttles within 0.04..0.96.
    static float cable_car_progress(int car, double t);
    // Where the garden bird is at time t (its feet), and whether it is flying then.
    struct BirdPose {
        platform::Vec2 position;
        bool flying;
        bool facing_right;
    };
    static BirdPose garden_bird(double t);

protected:
    void _draw(platform::Canvas& canvas) override;

private:
    void _draw_kite(platform::Canvas& canvas, float t) const;
    void _draw_smoke(platform::Canvas& canvas, float t) const;
    void _draw_swing(platform::Canvas& canvas, float t) const;
    void _draw_garden_bird(platform::Canvas& canvas, float t) const;
    void _draw_cable_cars(platform::Canvas& canvas, float t) const;
    void _draw_goats(platform::Canvas& canvas, float t) const;
    void _draw_penguins(platform::Canvas& canvas, float t) const;

    std::string _biome = "backyard";
    double _animation_time = 0.0;
    // The cabins' rounded rectangle (-17, 0, 34, 26), corner radius 5, built once.
    std::array<platform::Vec2, 24> _cabin{};
};

}  // namespace khv::game
