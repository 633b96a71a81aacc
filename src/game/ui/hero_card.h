#pragma once

#include <string>

#include "platform/ui/button.h"

namespace khv::game {

// A roster card: a toggle button whose one content control (added as its child) fills the room inside
// its style box, instead of sitting centred at its minimum size as a button's icon does. The hero's id
// rides along as `character_id`.
class HeroCard : public platform::Button {
public:
    explicit HeroCard(std::string character_id, std::string name = {});

    const std::string& character_id() const { return _character_id; }

protected:
    void _layout_children() override;

private:
    std::string _character_id;
};

}  // namespace khv::game
