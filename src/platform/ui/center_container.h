#pragma once

#include "platform/ui/container.h"

namespace khv::platform {

// Keeps each child at its minimum size in the middle.
class CenterContainer : public Container {
public:
    explicit CenterContainer(std::string name = {}) : Container(std::move(name)) {}
    std::string_view theme_type() const override { return "CenterContainer"; }

protected:
    Vec2 _get_minimum_size() const override;
    void _layout_children() override;
};

}  // namespace khv::platform
