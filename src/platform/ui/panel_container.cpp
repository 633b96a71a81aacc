/*
 * Sizes itself to the largest child plus the panel's content margins, then gives the same inner
 * rectangle to each sortable child, so several children overlap instead of stacking. Measuring and
 * placing read the same style box, which keeps the two in agreement.
 */
#include "platform/ui/panel_container.h"

#include <algorithm>

#include "platform/render/canvas.h"

namespace khv::platform {

PanelContainer::PanelContainer(std::string name) : Container(std::move(name)) {
    set_mouse_filter(MouseFilter::STOP);
}

Vec2 PanelContainer::_get_minimum_size() const {
    const StyleBox box = theme_stylebox("panel");
    Vec2 inner;
    for (Control* c : sortable_children()) {
        const Vec2 m = c->minimum_size();
        inner = {std::max(inner.x, m.x), std::max(inner.y, m.y)};
    }
    return {inner.x + box.content_margin[0] + box.content_margin[2],
            inner.y + box.content_margin[1] + box.content_margin[3]};
}

void PanelContainer::_layout_children() {
    const StyleBox box = theme_stylebox("panel");
    float l = box.content_margin[0], r = box.content_margin[2];
    // The left and right margins trade places in right-to-left layouts; their sum is unchanged, so
    // the minimum size needs no such swap.
    if (is_layout_rtl()) std::swap(l, r);
    // Clamped at zero so that a control smaller than its margins never hands out a negative size.
    const Rect2 inner(l, box.content_margin[1], std::max(0.0f, size().x - l - r),
                      std::max(0.0f, size().y - box.content_margin[1] - box.content_margin[3]));
    for (Control* c : sortable_children()) fit_child_in_rect(c, inner);
    layout_placed_children();
}

void PanelContainer::_draw(Canvas& canvas) {
    canvas.draw_style_box(theme_stylebox("panel"), Rect2({0, 0}, size()));
}

}  // namespace khv::platform
