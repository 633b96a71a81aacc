#pragma once

#include "platform/ui/container.h"

namespace khv::platform {

// A card: draws its "panel" style box and keeps its children inside the box's content margins.
class PanelContainer : public Container {
public:
    explicit PanelContainer(std::string name = {});
    std::string_view theme_type() const override { return "PanelContainer"; }

protected:
    Vec2 _get_minimum_size() const override;
    void _layout_children() override;
    void _draw(Canvas& canvas) override;
};

}  // namespace khv::platform
