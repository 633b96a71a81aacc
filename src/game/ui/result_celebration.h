#pragma once
#include <string>
#include <vector>

#include "game/data/character_definition.h"
#include "platform/ui/control.h"

namespace khv::game {

// The short victory strip of the result panel: up to three cats jump one after another, bow together,
// and confetti bursts around them. Hidden until `start`; takes no pointer input; stops while the game is
// paused or the application has lost focus, and keeps its last frame after DURATION.
class ResultCelebration : public platform::Control {
public:
    static constexpr double DURATION = 2.6;
    static constexpr const char* CONFETTI_COLORS[3] = {"f2bd62", "68ae98", "ef9c8e"};
    static constexpr float MIN_HEIGHT = 112.0f;

    explicit ResultCelebration(std::string name = {});

    // The cast becomes the cats of these ids in order (at most three; an unknown id gives the catalog's
    // first cat; an empty list the catalog's first cat alone); restarts the animation and shows the strip.
    void start(const std::vector<std::string>& kinds);
    // Hides the strip, stops the animation and rewinds it.
    void stop();

    double elapsed() const { return _elapsed; }
    const std::vector<CharacterDefinition>& cast() const { return _cast; }
    bool is_running() const { return _running; }
    // Where cat `index` stands (its ground point) in the strip's frame.
    platform::Vec2 ground_of(int index) const;

protected:
    void _process(double delta) override;
    void _draw(platform::Canvas& canvas) override;
    void _notification(int what) override;
    void _resized() override { queue_redraw(); }

private:
    std::vector<CharacterDefinition> _cast;
    double _elapsed = 0.0;
    bool _running = false;
    bool _focused = true;
};

}  // namespace khv::game
