#pragma once

#include "game/actors/impact_motion.h"

namespace khv::game {

// A body of the round that carries a velocity tracker (every destructible body and every cat), so other
// bodies can ask for its velocity before the current physics step.
class ImpactTracked {
public:
    virtual ~ImpactTracked() = default;

    ImpactMotion impact_motion;
};

}  // namespace khv::game
