#pragma once

#include "platform/ui/container.h"

namespace khv::platform {

// Keeps its children inside margins (theme constants "margin_left", "margin_top", "margin_right",
// "margin_bottom"; left and right swap in a right-to-left layout). Screens use it for safe areas.
class MarginContainer : public Container {
public:
    explicit MarginContainer(std::string name = {}) : Container(std::move(name)) {}
    std::string_view theme_type() const override { return "MarginContainer"; }

    void set_margins(float left, float top, float right, float bottom);
    void set_margin_all(float margin) { set_margins(margin, margin, margin, margin); }

protected:
    Vec2 _get_minimum_size() const override;
    void _layout_children() override;
};

}  // namespace khv::platform
