#pragma once

#include <array>
#include <string>

#include "platform/ui/scroll_container.h"

namespace khv::platform {
class Button;
class CheckButton;
class Label;
class VBoxContainer;
}  // namespace khv::platform

namespace khv::game {

class LevelEditor;
class TouchOptionButton;

// The editor's sidebar, a scrolling column beside the canvas: the rules button, the selected dog's kind,
// the ready-made buildings and review buttons, the material and house-type pickers with the house's
// description, the eight tool buttons, the grid switch and the selection label. Its controls write into
// the draft through the editor's edits; `sync` rewrites them from the draft and the canvas.
class EditorSidebar : public platform::ScrollContainer {
public:
    static constexpr float WIDTH = 236.0f;  // 224 for the controls and 12 for the scroll bar
    static constexpr int TOOL_COUNT = 8;

    explicit EditorSidebar(LevelEditor& editor);

    // Shows the selection, the canvas's tool, material and house type (run with the editor syncing).
    void sync();

    platform::Button* rules_button() const { return _rules; }
    platform::Button* buildings_button() const { return _buildings; }
    platform::Button* review_button() const { return _review; }
    platform::VBoxContainer* dog_panel() const { return _dog_panel; }
    TouchOptionButton* dog_picker() const { return _dog_picker; }
    TouchOptionButton* material_picker() const { return _material; }
    TouchOptionButton* house_picker() const { return _house; }
    platform::Label* house_description() const { return _description; }
    platform::Button* tool_button(int tool) const { return _tools[static_cast<size_t>(tool)]; }
    platform::CheckButton* grid_toggle() const { return _grid; }
    platform::Label* selection_label() const { return _selection; }

private:
    void build();
    void fill_pickers();
    void on_tool(int tool);
    void on_dog_kind(int item);
    void on_material(int item);
    void on_house_type(int item);

    LevelEditor& _editor;
    platform::VBoxContainer* _column = nullptr;
    platform::Button* _rules = nullptr;
    platform::VBoxContainer* _dog_panel = nullptr;
    TouchOptionButton* _dog_picker = nullptr;
    platform::Button* _buildings = nullptr;
    platform::Button* _review = nullptr;
    TouchOptionButton* _material = nullptr;
    TouchOptionButton* _house = nullptr;
    platform::Label* _description = nullptr;
    std::array<platform::Button*, TOOL_COUNT> _tools{};
    platform::CheckButton* _grid = nullptr;
    platform::Label* _selection = nullptr;
};

}  // namespace khv::game
