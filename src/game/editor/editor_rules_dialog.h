#pragma once

#include <functional>
#include <vector>

#include "platform/ui/accept_dialog.h"

namespace khv::platform {
class CheckButton;
class ScrollContainer;
class SpinBox;
}  // namespace khv::platform

namespace khv::game {

class LevelEditor;
class TouchOptionButton;

// "Правила двора": the level's biome, the par for three stars, its own order of cats (one picker per
// shot) and its own dog kinds. Every change is one edit of the draft.
class EditorRulesDialog : public platform::AcceptDialog {
public:
    explicit EditorRulesDialog(LevelEditor& editor);

    // Refreshes the controls and opens the dialog centred.
    void open();
    // Rewrites the controls from the draft (run with the editor syncing).
    void refresh();

    TouchOptionButton* biome_picker() const { return _biome; }
    platform::SpinBox* par_field() const { return _par; }
    platform::CheckButton* cats_toggle() const { return _cats; }
    platform::CheckButton* dogs_toggle() const { return _dogs; }
    // One picker per shot while the draft has a cat sequence.
    const std::vector<TouchOptionButton*>& cat_pickers() const { return _cat_pickers; }
    platform::VBoxContainer* cat_rows() const { return _rows; }

private:
    void rebuild_rows(int count);
    void edit(const std::function<void()>& change);

    LevelEditor& _editor;
    TouchOptionButton* _biome = nullptr;
    platform::SpinBox* _par = nullptr;
    platform::CheckButton* _cats = nullptr;
    platform::CheckButton* _dogs = nullptr;
    platform::ScrollContainer* _rows_scroll = nullptr;
    platform::VBoxContainer* _rows = nullptr;
    std::vector<TouchOptionButton*> _cat_pickers;
    std::vector<platform::Label*> _cat_labels;
};

}  // namespace khv::game
