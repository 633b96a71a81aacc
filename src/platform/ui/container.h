#pragma once

#include <string>
#include <vector>

#include "platform/ui/control.h"

namespace khv::platform {

// A control that places its children. Subclasses implement `_layout_children` (placing each visible
// child control with fit_child_in_rect) and `_get_minimum_size`.
class Container : public Control {
public:
    explicit Container(std::string name = {});
    std::string_view theme_type() const override { return "Container"; }

protected:
    // The visible child controls, in child order.
    std::vector<Control*> sortable_children() const;
    // Lays out each child's own subtree once this container has placed it.
    void layout_placed_children() const;
    void _notification(int what) override;
};

}  // namespace khv::platform
