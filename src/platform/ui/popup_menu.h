#pragma once

#include <string>
#include <vector>

#include "platform/core/signal.h"
#include "platform/ui/control.h"

namespace khv::platform {

// A pop-up list of items: a press outside it, Escape or the back request closes it. Items can be
// disabled; the keyboard moves over the enabled ones (Up, Down, Home, End) and Enter picks one.
// Open it with popup(); it draws above its siblings (put it under a canvas layer to rise above other
// layers). Style boxes "panel", "hover"; colours "font_color", "font_disabled_color".
class PopupMenu : public Control {
public:
    explicit PopupMenu(std::string name = {});
    std::string_view theme_type() const override { return "PopupMenu"; }

    // Adds an item; `id` -1 uses its index. Returns the index.
    int add_item(std::string text, int id = -1);
    void clear();
    int item_count() const { return static_cast<int>(_items.size()); }
    const std::string& item_text(int index) const { return _items.at(static_cast<size_t>(index)).text; }
    int item_id(int index) const { return _items.at(static_cast<size_t>(index)).id; }
    int index_of_id(int id) const;
    void set_item_disabled(int index, bool disabled);
    bool is_item_disabled(int index) const;
    void set_item_checked(int index, bool checked);
    bool is_item_checked(int index) const;

    // Shows the menu with its top-left corner at `position` (its parent's frame), at least `min_width`
    // wide, moved back inside the view where it would stick out; the item `focus_index` is highlighted.
    void popup(Vec2 position, float min_width = 0.0f, int focus_index = -1);
    void close();
    int highlighted() const { return _highlight; }
    void set_highlighted(int index);
    float item_height() const;
    // The row of item `index` in the menu's frame (empty for an index it does not have).
    Rect2 item_rect(int index) const;

    Signal<int> id_pressed;     // the picked item's id
    Signal<int> index_pressed;  // the picked item's index
    Signal<> closed;

protected:
    Vec2 _get_minimum_size() const override;
    void _gui_input(InputEvent& event) override;
    void _draw(Canvas& canvas) override;
    void _notification(int what) override;

private:
    struct Item {
        std::string text;
        int id = 0;
        bool disabled = false;
        bool checked = false;
    };
    int index_at(Vec2 local) const;
    void pick(int index);
    void step_highlight(int direction);

    std::vector<Item> _items;
    int _highlight = -1;
};

}  // namespace khv::platform
