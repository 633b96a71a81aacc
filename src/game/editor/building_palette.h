#pragma once

#include <vector>

#include "platform/core/signal.h"
#include "platform/ui/accept_dialog.h"

namespace khv::platform {
class Button;
class Label;
class VBoxContainer;
}  // namespace khv::platform

namespace khv::game {

// "Готовые постройки": one card per ready-made building, its picture filled by the building, its title
// and its hint. Pressing a card closes the dialog and emits `building_selected`; the editor then arms the
// canvas's building tool. Built once when it enters the tree, and built again in the new language when the
// language changes, so it never shows the texts of the one before.
class BuildingPalette : public platform::AcceptDialog {
public:
    BuildingPalette();

    // Opens the dialog centred, 760 x 600 or 40 px less than the view when the view is smaller.
    void show_palette();
    const std::vector<platform::Button*>& cards() const { return _cards; }

    // The template index of the pressed card.
    platform::Signal<int> building_selected;

protected:
    void _enter_tree() override;

private:
    void build();
    // The title, the close button and, once built, the hint and the cards, in the active language.
    void relabel();

    std::vector<platform::Button*> _cards;
    platform::Label* _hint = nullptr;
    platform::VBoxContainer* _list = nullptr;
};

}  // namespace khv::game
