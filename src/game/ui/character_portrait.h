#pragma once
#include <optional>

#include "game/data/character_definition.h"
#include "platform/core/rest_clock.h"
#include "platform/ui/control.h"

namespace khv::game {

// A breathing hero on a round tinted backdrop (HUD, level and roster cards). Takes no pointer input.
// Its clock runs only while it is visible in the tree and the game is not paused, and rests like the
// menu's backdrop (platform::RestClock): left alone for a while, or with the window away, it slows to
// a stop and is not redrawn until the next input.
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
    void _notification(int what) override;

private:
    platform::RestClock _rest;
    std::optional<CharacterDefinition> _definition;
    double _phase;
};

}  // namespace khv::game
