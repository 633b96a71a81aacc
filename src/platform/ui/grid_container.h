#pragma once

#include "platform/ui/container.h"

namespace khv::platform {

// Places its children in rows of `columns` cells (left to right, or right to left in a right-to-left
// layout). Each column is as wide as its widest child and each row as tall as its tallest; columns
// (rows) holding an expanding child share the width (height) left over.
class GridContainer : public Container {
public:
    explicit GridContainer(std::string name = {}) : Container(std::move(name)) {}
    std::string_view theme_type() const override { return "GridContainer"; }

    int columns() const { return _columns; }
    void set_columns(int columns);

protected:
    Vec2 _get_minimum_size() const override;
    void _layout_children() override;

private:
    int _columns = 1;
};

}  // namespace khv::platform
