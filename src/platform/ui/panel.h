#pragma once

#include "platform/ui/control.h"

namespace khv::platform {

// A plain box: draws its "panel" style box over its rectangle; children keep their anchors.
class Panel : public Control {
public:
    explicit Panel(std::string name = {}) : Control(std::move(name)) {}
    std::string_view theme_type() const override { return "Panel"; }

protected:
    void _draw(Canvas& canvas) override;
};

}  // namespace khv::platform
