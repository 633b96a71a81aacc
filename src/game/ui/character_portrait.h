#pragma once
#include <optional>

#include "game/data/character_definition.h"
#include "platform/ui/control.h"

namespace khv::game {

// A breathing hero on a round tinted backdrop (HUD, level and roster cards). Takes no pointer input.
// Its clock runs only while it is visible in the tree and the game is not paused.
class CharacterPortrait : public platform::Control {
public:
    explicit CharacterPortrait(std::string name = {});

    const std::optional<CharacterDefinition>& definition() const { return _definition; }
    // Setting it redraws; nullopt draws nothing.
    void set_definition(std::optional<CharacterDefinition> definition);
    // Animation clock, seconds.
    double visual_time = 0.0;
    double phase() const { return _phase; }

protected:
    void _process(double delta) override;
    void _draw(platform::Canvas& canvas) override;
    void _resized() override { queue_redraw(); }

private:
    std::optional<CharacterDefinition> _definition;
    double _phase;
};

}  // namespace khv::game
