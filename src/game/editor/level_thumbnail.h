#pragma once

#include <string>

#include "game/editor/level_canvas.h"

namespace khv::game {

// A small read-only picture of a level: exactly what the level canvas draws (backdrop and slingshot
// included), without grid and guides, scaled so that `view_bounds` fill it. It takes no pointer input at
// all: presses pass through to the control beneath (a card button). It keeps its own copy of the level.
class LevelThumbnail : public LevelCanvas {
public:
    static constexpr Vec2 MINIMUM_SIZE{184.0f, 104.0f};

    explicit LevelThumbnail(std::string name = "LevelThumbnail");

    // Shows a copy of `level`.
    void set_level(const LevelDefinition& level);
    const LevelDefinition& level() const { return _level; }
    // The world rectangle that fills the picture (default the whole world).
    const Rect2& view_bounds() const { return _view_bounds; }
    void set_view_bounds(const Rect2& bounds);

protected:
    Rect2 view_bounds_for_layout() const override { return _view_bounds; }

private:
    LevelDefinition _level;
    Rect2 _view_bounds{{0.0f, 0.0f}, WORLD_SIZE};
};

}  // namespace khv::game
