#pragma once

#include <string>

#include "platform/core/object.h"
#include "platform/core/signal.h"
#include "platform/math/vec2.h"
#include "platform/render/node_2d.h"

namespace khv::game {

class DestructibleBody;
class GameRound;

// Turns the round's strong hits into feedback: watches every destructible body under the round's "Actors"
// (blocks, dog houses, hanging weights, dogs; never cats) by its `impact_received` signal and, at most once
// a frame and never within `impact_interval` of the last time, presents the strongest hit of the frame: an
// ImpactBurst of the struck material (a child of this node, at most `max_bursts` alive), a punch of the
// round's camera, and `impact_presented`, which the world audio turns into the impact sound.
//
// A child of the GameRound named "ImpactFeedback", at the world origin. Hits arrive during the physics
// steps; the presentation waits for the end of the frame, so every hit of the frame competes. Nothing is
// presented while the game is paused or the round is not FLYING.
class ImpactFeedback : public platform::Node2D {
public:
    static constexpr int FULL_FRAGMENTS = 12;
    static constexpr int REDUCED_FRAGMENTS = 4;
    // A hit must reach the body's threshold times this (a hanging weight's: its own threshold).
    static constexpr float THRESHOLD_FACTOR = 1.35f;

    explicit ImpactFeedback(std::string name = "ImpactFeedback");
    ~ImpactFeedback() override;

    // --- Settings (px/s, seconds), set by the round's scene. ---
    float minimum_strength = 450.0f;  // weaker hits are never presented; intensity 0
    float full_strength = 1600.0f;    // hits this strong or stronger have intensity 1
    double impact_interval = 0.09;    // quiet time after each presentation
    int max_bursts = 6;               // impact bursts alive at once
    bool reduced_particles = false;   // from the desktop preferences: bursts of 4 fragments instead of 12

    // Offers one hit of `strength` on `body`; runs the acceptance rules and keeps the strongest hit of the
    // frame, presented at the end of the frame. The body's signal calls this; so may a test.
    void offer_hit(DestructibleBody& body, float strength);
    // Intensity of a hit of `strength`, 0..1.
    float intensity_for(float strength) const;

    double cooldown() const { return _cooldown; }
    bool has_pending_impact() const { return _pending; }
    // Impact bursts under this node that are still running.
    int live_bursts() const;

    // point (world px), intensity (0..1), material id ("wood", "glass", "stone", "metal", "fur").
    platform::Signal<platform::Vec2, double, std::string> impact_presented;

protected:
    void _ready() override;
    void _process(double delta) override;

private:
    GameRound* _round() const;
    void _observe(platform::Node* actor);
    void _present();

    double _cooldown = 0.0;
    bool _pending = false;
    float _pending_strength = 0.0f;
    platform::Vec2 _pending_point;
    platform::Vec2 _pending_direction;
    std::string _pending_material;
};

}  // namespace khv::game
