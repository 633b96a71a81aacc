#pragma once

#include "platform/ui/container.h"

namespace khv::platform {

enum class BoxAlignment { BEGIN, CENTER, END };

// Places its children in a row (horizontal) or a column (vertical), `separation` apart (theme
// constant "separation"). Children with the EXPAND flag share the room left over by their stretch
// ratios; without any, the row sits at the alignment. A horizontal box runs right to left in a
// right-to-left layout.
class BoxContainer : public Container {
public:
    explicit BoxContainer(bool vertical, std::string name = {});
    std::string_view theme_type() const override { return "BoxContainer"; }

    bool is_vertical() const { return _vertical; }
    BoxAlignment alignment() const { return _alignment; }
    void set_alignment(BoxAlignment alignment);
    int separation() const { return theme_constant("separation"); }

protected:
    Vec2 _get_minimum_size() const override;
    void _layout_children() override;

private:
    bool _vertical;
    BoxAlignment _alignment = BoxAlignment::BEGIN;
};

class HBoxContainer : public BoxContainer {
public:
    explicit HBoxContainer(std::string name = {}) : BoxContainer(false, std::move(name)) {}
};

class VBoxContainer : public BoxContainer {
public:
    explicit VBoxContainer(std::string name = {}) : BoxContainer(true, std::move(name)) {}
};

}  // namespace khv::platform
