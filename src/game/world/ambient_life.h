#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/math/rect2.h"
#include "platform/math/vec2.h"
#include "platform/render/node_2d.h"

namespace khv::game {

// The moving layer of the round's scenery, a child of the Backdrop named "AmbientLife" that draws over
// it. The backdrop tells it the biome and the stream's path and advances it every frame with the clock
// and the part of the world that the view shows; it keeps all of that for the motion it draws. So far
// it draws nothing of its own: the backdrop's picture is complete without it.
class AmbientLife : public platform::Node2D {
  public:
    AmbientLife();

    // The biome, already checked by the backdrop; requests a redraw.
    void set_biome(std::string_view id);
    // The stream's path in world px (empty: no water); requests a redraw.
    void set_water_path(std::vector<platform::Vec2> path);
    // Once per frame: `delta` and `elapsed` in seconds, `visible` the world rectangle the view shows.
    void advance(double delta, double elapsed, const platform::Rect2& visible);

    const std::string& biome() const { return _biome; }
    const std::vector<platform::Vec2>& water_path() const { return _water_path; }
    // The elapsed seconds last given to advance.
    double clock() const { return _clock; }
    const platform::Rect2& visible_world() const { return _visible_world; }

  private:
    std::string _biome = "backyard";
    std::vector<platform::Vec2> _water_path;
    double _clock = 0.0;
    platform::Rect2 _visible_world{0.0f, 0.0f, 1280.0f, 720.0f};
};

}  // namespace khv::game
