#pragma once

#include "platform/ui/container.h"

namespace khv::platform {

// Places its children in a row that wraps onto the next line when the width runs out (right to left
// in a right-to-left layout). Its minimum width is its widest child; its minimum height follows
// from the width it was last given.
class FlowContainer : public Container {
public:
    explicit FlowContainer(std::string name = {}) : Container(std::move(name)) {}
    std::string_view theme_type() const override { return "FlowContainer"; }

    // How many lines the last layout used.
    int line_count() const { return _lines; }

protected:
    Vec2 _get_minimum_size() const override;
    void _layout_children() override;

private:
    // Lays out for `width`; with `place`, also places the children. Returns the height used.
    float flow(float width, bool place);
    int _lines = 0;
};

}  // namespace khv::platform
