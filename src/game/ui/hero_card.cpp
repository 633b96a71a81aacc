/*
 * A toggle button that lets the base class lay out first, then places its content over the whole
 * content rectangle.
 */
#include "game/ui/hero_card.h"

namespace khv::game {

HeroCard::HeroCard(std::string character_id, std::string name)
    : Button({}, std::move(name)), _character_id(std::move(character_id)) {
    set_toggle_mode(true);
}

void HeroCard::_layout_children() {
    Button::_layout_children();
    if (platform::Control* content = icon()) content->place(content_rect());
}

}  // namespace khv::game
