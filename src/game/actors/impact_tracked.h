#pragma once

#include "game/actors/impact_motion.h"

namespace khv::game {

class DestructibleBody;

// A body of the round that carries a velocity tracker (every destructible body and every cat), so other
// bodies can ask for its velocity before the current physics step.
class ImpactTracked {
public:
    virtual ~ImpactTracked() = default;

    // This body as a destructible one, or nullptr (a cat): a cheap answer for the impact rule.
    virtual DestructibleBody* as_destructible() { return nullptr; }

    ImpactMotion impact_motion;
};

}  // namespace khv::game
