/*
 * Centres each visible child at its own minimum size, so several children overlap, and needs the
 * widest width and tallest height among them: 40x10 and 20x30 give 40x30.
 */
#include "platform/ui/center_container.h"

#include <algorithm>
#include <cmath>

namespace khv::platform {

Vec2 CenterContainer::_get_minimum_size() const {
    Vec2 m;
    for (Control* c : sortable_children()) {
        const Vec2 cm = c->minimum_size();
        m = {std::max(m.x, cm.x), std::max(m.y, cm.y)};
    }
    return m;
}

void CenterContainer::_layout_children() {
    for (Control* c : sortable_children()) {
        const Vec2 m = c->minimum_size();
        // Rounding down keeps the child on whole pixels: 101 wide around 40 gives 30, not 30.5.
        c->set_position({std::floor((size().x - m.x) / 2), std::floor((size().y - m.y) / 2)});
        c->set_size(m);
    }
    layout_placed_children();
}

}  // namespace khv::platform
