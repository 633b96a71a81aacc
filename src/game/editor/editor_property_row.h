#pragma once

#include <array>

#include "platform/ui/box_container.h"

namespace khv::platform {
class Button;
class SpinBox;
}  // namespace khv::platform

namespace khv::game {

class LevelEditor;

// The row under the canvas: the selected object's position (X, Y) and, for a block, its size (Ш, В) as
// whole-number fields, and the rotate and delete buttons. Every change goes through the canvas's
// constrained move, so a field then shows where the object really stands.
class EditorPropertyRow : public platform::HBoxContainer {
public:
    enum Field { X, Y, WIDTH, HEIGHT };

    explicit EditorPropertyRow(LevelEditor& editor);

    // Shows the selection (run with the editor syncing).
    void sync();
    // On small screens the fields drop their step buttons (typing still works) so the row fits.
    void set_compact(bool compact);

    platform::SpinBox* field(Field f) const { return _fields[f]; }
    platform::Button* rotate_button() const { return _rotate; }
    platform::Button* delete_button() const { return _delete; }

private:
    void on_field(Field f, int value);

    LevelEditor& _editor;
    std::array<platform::SpinBox*, 4> _fields{};
    platform::Button* _rotate = nullptr;
    platform::Button* _delete = nullptr;
};

}  // namespace khv::game
