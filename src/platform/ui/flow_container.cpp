/*
 * Wraps children into lines with one routine that serves both measuring and placing, so the two
 * agree on where lines break. The minimum height is computed from the current width, so a new
 * width can change it on the next pass.
 */
#include "platform/ui/flow_container.h"

#include <algorithm>

namespace khv::platform {

Vec2 FlowContainer::_get_minimum_size() const {
    float w = 0;
    for (Control* c : sortable_children()) w = std::max(w, c->minimum_size().x);
    const float h = const_cast<FlowContainer*>(this)->flow(std::max(w, size().x), false);
    return {w, h};
}

void FlowContainer::_layout_children() {
    flow(size().x, true);
    layout_placed_children();
}

float FlowContainer::flow(float width, bool place) {
    const float hsep = static_cast<float>(theme_constant("h_separation"));
    const float vsep = static_cast<float>(theme_constant("v_separation"));
    const bool rtl = is_layout_rtl();
    float x = 0, y = 0, line_height = 0;
    int lines = 0;
    for (Control* c : sortable_children()) {
        const Vec2 m = c->minimum_size();
        // A child wider than the line stays alone on it instead of leaving an empty line above.
        // With width 100, separation 10 and three children 40 wide, the third starts at 100 and
        // wraps.
        if (x > 0 && x + m.x > width) {
            x = 0;
            y += line_height + vsep;
            line_height = 0;
        }
        if (x == 0) ++lines;
        if (place) {
            Rect2 r(x, y, m.x, m.y);
            if (rtl) r.position.x = width - x - m.x;
            fit_child_in_rect(c, r);
        }
        x += m.x + hsep;
        line_height = std::max(line_height, m.y);
    }
    if (place) _lines = lines;
    return lines == 0 ? 0 : y + line_height;
}

}  // namespace khv::platform
