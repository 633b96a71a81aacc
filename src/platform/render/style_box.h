#pragma once

#include "platform/math/color.h"
#include "platform/math/vec2.h"

namespace khv::platform {

// A flat box: background, rounded corners, borders and a drop shadow (what panels, buttons and cards
// are drawn with). Lengths in the drawing frame's units.
struct StyleBox {
    Color bg_color{0.6f, 0.6f, 0.6f, 1.0f};
    bool draw_center = true;
    // Corner radii: top-left, top-right, bottom-right, bottom-left.
    float corner_radius[4] = {0, 0, 0, 0};
    // Border widths: left, top, right, bottom.
    float border_width[4] = {0, 0, 0, 0};
    Color border_color{0.8f, 0.8f, 0.8f, 1.0f};
    // A blurred copy of the box under it: fades from shadow_color at the box's edge to nothing
    // shadow_size further out; moved by shadow_offset.
    Color shadow_color{0, 0, 0, 0.6f};
    float shadow_size = 0;
    Vec2 shadow_offset;
    bool anti_aliased = true;
    // Room kept free inside the box for its content (left, top, right, bottom); used by the controls.
    float content_margin[4] = {0, 0, 0, 0};

    bool operator==(const StyleBox&) const = default;

    void set_corner_radius_all(float r) {
        for (float& c : corner_radius) c = r;
    }
    void set_border_width_all(float w) {
        for (float& b : border_width) b = w;
    }
    void set_content_margin_all(float m) {
        for (float& c : content_margin) c = m;
    }
};

}  // namespace khv::platform
