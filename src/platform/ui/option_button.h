#pragma once

#include <string>

#include "platform/ui/button.h"

namespace khv::platform {

class CanvasLayer;
class PopupMenu;

// A picker: shows the selected item's text and opens a drop-down list of all items on a press (or
// Enter / Space from the keyboard). Disabled items cannot be picked. Up and Down change the selection
// without opening the list.
class OptionButton : public Button {
public:
    explicit OptionButton(std::string name = {});
    std::string_view theme_type() const override { return "OptionButton"; }

    int add_item(std::string text, int id = -1);
    void clear();
    int item_count() const;
    void set_item_disabled(int index, bool disabled);
    bool is_item_disabled(int index) const;
    int item_id(int index) const;
    const std::string& item_text(int index) const;

    int selected() const { return _selected; }
    int selected_id() const;
    // Selects without emitting `item_selected`; -1 clears. A disabled or missing index is refused.
    void select(int index);
    PopupMenu* popup_menu() const { return _popup; }
    void show_popup();

    Signal<int> item_selected;  // the index picked by the player

protected:
    float extra_width() const override { return 26.0f; }
    void _gui_input(InputEvent& event) override;
    void _draw(Canvas& canvas) override;

private:
    void on_index_pressed(int index);

    CanvasLayer* _layer;
    PopupMenu* _popup;
    int _selected = -1;
};

}  // namespace khv::platform
