#pragma once

#include <string>
#include <vector>

#include "game/data/character_definition.h"
#include "game/ui/ability_state.h"
#include "platform/core/signal.h"
#include "platform/math/vec2.h"
#include "platform/text/translation_server.h"

namespace khv::game {

// What a round tells its HUD and what the HUD asks of the round: the operations and requests of the
// in-round overlay, as the round uses them. The round's "HUD" child implements it.
class RoundHud {
public:
    // The aim lesson's two steps as the round words them (for the mouse and fingers); a HUD may word
    // them for the input the player uses.
    static constexpr std::string_view AIM_GRAB =
        platform::tr_noop("Шаг 1/2. Возьми кошку у рогатки мышью или пальцем.");
    static constexpr std::string_view AIM_PULL =
        platform::tr_noop("Шаг 2/2. Потяни назад, наведи точки на собаку и отпусти.");

    virtual ~RoundHud() = default;

    virtual void set_editor_preview(bool preview) = 0;
    virtual void set_campaign(bool campaign, bool has_next_level, int par_shots) = 0;
    // Cat ids for the victory celebration.
    virtual void set_result_cast(const std::vector<std::string>& kinds) = 0;
    virtual void set_loadout(const CharacterDefinition& cat, const CharacterDefinition& dog,
                             bool mixed_dogs) = 0;
    // Display names (source texts) of the cats to come, the loaded one first before a launch.
    virtual void set_queue(const std::vector<std::string>& names, bool flying) = 0;
    // `title` is shown as given (the round looks it up already); cats still to shoot, dogs still standing.
    virtual void update_status(const std::string& title, int cats, int dogs, bool flying) = 0;
    virtual void set_ability_state(AbilityState state) = 0;
    // A source text (looked up by the HUD), or empty for the HUD's default hint.
    virtual void set_tutorial_hint(const std::string& message) = 0;
    virtual void show_pause(bool paused) = 0;
    virtual void show_result(bool won, int shots_used, int stars) = 0;
    // Whether the pause and result panels offer a replay of the last shot (a shot has been taken).
    virtual void set_replay_available(bool /*available*/) {}
    // A replay is playing: the player watches, with a slow-motion switch instead of the pause button.
    virtual void set_replay(bool /*replaying*/) {}
    // The view y (units) of the top of the HUD's bottom band for a view of `view` units; the round keeps
    // its ground line above it. A HUD without such a band answers the view's height.
    virtual float footer_top(platform::Vec2 view) const { return view.y; }
    // The view y (units) of the bottom of the HUD's top band as it is laid out now; 0 without one. Markers
    // at the top of the view keep below it.
    virtual float header_bottom() const { return 0.0f; }

    platform::Signal<> restart_requested;
    platform::Signal<> pause_requested;
    platform::Signal<> menu_requested;
    platform::Signal<> next_requested;
    platform::Signal<> ability_requested;
    platform::Signal<> camera_reset_requested;
    platform::Signal<> replay_requested;
    // The slow-motion switch of a replay, on or off.
    platform::Signal<bool> slow_motion_toggled;
};

}  // namespace khv::game
