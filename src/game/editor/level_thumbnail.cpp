/*
 * Configures a level canvas as a passive picture and points its draft at the thumbnail's own
 * `_level`, so replacing the content means assigning that member and handing over the same address
 * again.
 */
#include "game/editor/level_thumbnail.h"

namespace khv::game {

using namespace platform;

LevelThumbnail::LevelThumbnail(std::string name) : LevelCanvas(std::move(name)) {
    read_only = true;
    set_grid_enabled(false);
    set_show_guides(false);
    set_mouse_filter(MouseFilter::IGNORE);
    // Its view bounds may leave objects outside the picture.
    set_clip_contents(true);
    set_process_input(false);
    set_cursor_shape(CursorShape::ARROW);
    set_custom_minimum_size(MINIMUM_SIZE);
    set_draft(&_level);
}

void LevelThumbnail::set_level(const LevelDefinition& level) {
    _level = level;
    set_draft(&_level);
}

void LevelThumbnail::set_view_bounds(const Rect2& bounds) {
    // Bounds with a zero or negative side have no usable scale, so the whole world replaces them.
    _view_bounds = bounds.size.x > 0.0f && bounds.size.y > 0.0f ? bounds : Rect2{{0.0f, 0.0f}, WORLD_SIZE};
    update_transform();
}

}  // namespace khv::game
