#pragma once

#include <string>
#include <vector>

#include "platform/math/vec2.h"
#include "platform/render/node_2d.h"

namespace khv::game {

// The faint dots behind the cat: the path of the shot flown last, and fainter still the shot before it,
// in world px. The round starts a path at each launch and adds the flying cat's position at every
// physics update; the dots stand at even distances along the path, the first at the launch point, so
// each lies on the line the cat flew. The node sits at the world origin below the actors.
class ShotTrail : public platform::Node2D {
public:
    static constexpr float DOT_SPACING = 20.0f;  // px along the path between two dots
    static constexpr float DOT_RADIUS = 3.2f;    // px, the last shot's dots
    static constexpr float PREVIOUS_DOT_RADIUS = 2.6f;
    static constexpr float ALPHA = 0.62f;  // the last shot's dots
    static constexpr float PREVIOUS_ALPHA = 0.3f;
    // The most dots one path keeps; a cat rolling about for long stops adding at this many.
    static constexpr size_t MAX_DOTS = 2000;

    explicit ShotTrail(std::string name = "ShotTrail");

    // A launch from `from`: the path flown so far becomes the shot before, and the one before that goes.
    void begin_shot(platform::Vec2 from);
    // The flying cat is at `at` now; nothing before the first begin_shot.
    void add_point(platform::Vec2 at);
    // Both paths go.
    void clear();

    const std::vector<platform::Vec2>& dots() const { return _dots; }
    const std::vector<platform::Vec2>& previous_dots() const { return _previous; }

protected:
    void _draw(platform::Canvas& canvas) override;

private:
    std::vector<platform::Vec2> _dots;
    std::vector<platform::Vec2> _previous;
    platform::Vec2 _last;     // the last position added
    float _since_dot = 0.0f;  // path length from the last dot to _last, px
    bool _started = false;
};

}  // namespace khv::game
