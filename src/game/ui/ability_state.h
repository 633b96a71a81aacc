#pragma once

namespace khv::game {

// What the HUD shows of the current cat's ability. Set by the round, shown by the HUD; only READY enables
// the ability button.
enum class AbilityState { BEFORE_LAUNCH, READY, USED, CONTACTED, AUTOMATIC, WAITING };

}  // namespace khv::game
