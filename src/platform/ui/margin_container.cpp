/*
 * Gives all its sortable children the same rectangle, the container's area less four margins held
 * as theme constants. The minimum size and the layout read the same constants, so a container at
 * its minimum size leaves just enough room for its largest child.
 */
#include "platform/ui/margin_container.h"

#include <algorithm>
#include <cmath>

namespace khv::platform {

void MarginContainer::set_margins(float left, float top, float right, float bottom) {
    // Theme constants are whole numbers, so margins are rounded: 7.6 becomes 8.
    add_theme_constant_override("margin_left", static_cast<int>(std::lround(left)));
    add_theme_constant_override("margin_top", static_cast<int>(std::lround(top)));
    add_theme_constant_override("margin_right", static_cast<int>(std::lround(right)));
    add_theme_constant_override("margin_bottom", static_cast<int>(std::lround(bottom)));
}

Vec2 MarginContainer::_get_minimum_size() const {
    Vec2 inner;
    for (Control* c : sortable_children()) {
        const Vec2 m = c->minimum_size();
        // Children overlap, so sizes are not added: 40x20 and 30x50 need 40x50.
        inner = {std::max(inner.x, m.x), std::max(inner.y, m.y)};
    }
    const auto l = static_cast<float>(theme_constant("margin_left")),
               r = static_cast<float>(theme_constant("margin_right"));
    const auto t = static_cast<float>(theme_constant("margin_top")),
               b = static_cast<float>(theme_constant("margin_bottom"));
    return {inner.x + l + r, inner.y + t + b};
}

void MarginContainer::_layout_children() {
    auto l = static_cast<float>(theme_constant("margin_left")),
         r = static_cast<float>(theme_constant("margin_right"));
    const auto t = static_cast<float>(theme_constant("margin_top")),
               b = static_cast<float>(theme_constant("margin_bottom"));
    // Only the layout swaps sides; the minimum size needs just their sum.
    if (is_layout_rtl()) std::swap(l, r);
    // Margins wider than the container give an empty rectangle, not a negative size.
    const Rect2 inner(l, t, std::max(0.0f, size().x - l - r), std::max(0.0f, size().y - t - b));
    for (Control* c : sortable_children()) fit_child_in_rect(c, inner);
    layout_placed_children();
}

}  // namespace khv::platform
