#pragma once

#include <string>

#include "game/actors/destructible_body.h"

namespace khv::game {

class BreakableRope;

// A heavy weight hanging frozen on its rope ("Rope", a child BreakableRope) until the rope is cut; then it
// falls. It is never destroyed by hits, only by leaving the world.
class HangingWeight : public DestructibleBody {
public:
    static constexpr float WIDTH = 76.0f;
    static constexpr float HEIGHT = 64.0f;

    explicit HangingWeight(std::string name = {});

    float weight_mass = 12.0f;  // kg, set before entering the tree

    bool is_suspended() const { return _suspended; }
    BreakableRope* rope() const { return _rope; }

    void receive_hit(float strength) override;

    platform::Signal<> released;
    platform::Signal<std::string> material_hit;

protected:
    void _enter_tree() override;
    void _draw(platform::Canvas& canvas) override;

private:
    void _on_rope_broken();

    BreakableRope* _rope = nullptr;
    bool _suspended = true;
};

}  // namespace khv::game
