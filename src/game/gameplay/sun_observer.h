#pragma once

#include <set>
#include <string>
#include <vector>

#include "platform/core/node.h"
#include "platform/core/object.h"
#include "platform/math/vec2.h"

namespace khv::game {

class AmbientLife;
class CatProjectile;
class GameRound;
class SunFace;

// Makes the sun of the round's sky watch the play: it looks at the cat in the slingshot, follows the
// flight, glances at events, is surprised by abilities, first contacts and blocks that are hit or break,
// delighted when a dog is knocked out, and ends the round delighted or sad.
//
// A child of the GameRound; it finds the actors under "Actors", the slingshot and the sun face of
// "Backdrop/AmbientLife", and attaches to them by signals only. Runs in the frame update; once the round
// has completed it changes nothing more.
class SunObserver : public platform::Node {
public:
    static constexpr double SURPRISE_DURATION = 0.85;
    static constexpr double DELIGHT_DURATION = 1.35;
    static constexpr double EVENT_ATTENTION_DURATION = 0.45;
    static constexpr int PRIORITY_NONE = 0;
    static constexpr int PRIORITY_SURPRISE = 1;
    static constexpr int PRIORITY_DELIGHT = 2;

    explicit SunObserver(std::string name = "SunObserver");
    ~SunObserver() override;

    double reaction_time_left() const { return _reaction_time; }
    int reaction_priority() const { return _priority; }
    double attention_time_left() const { return _attention_time; }
    platform::Vec2 event_point() const { return _event_point; }
    const std::string& last_mood() const { return _mood; }
    bool is_finished() const { return _finished; }
    // The cats of the round still listed (launched or not).
    size_t cat_count() const { return _cats.size(); }

protected:
    void _ready() override;
    void _process(double delta) override;

private:
    GameRound* _round() const;
    SunFace* _sun() const;
    void _observe(platform::Node* actor);
    void _forget(platform::Node* actor);
    // Looks at a world point through the sun's parent frame.
    void _look_at(platform::Vec2 world_point);
    void _set_mood(const std::string& mood);
    void _reset_expression();
    void _react(const char* emotion, double duration, int priority, platform::Vec2 point);
    void _follow_flight();
    void _on_launched(platform::Node* cat);
    void _on_completed(bool won);

    std::vector<platform::WeakRef<CatProjectile>> _cats;
    std::set<platform::ObjectId> _contacted;  // cats whose first touch was already reacted to
    platform::ObjectId _last_loaded = 0;
    platform::WeakRef<CatProjectile> _active;
    double _reaction_time = 0.0;
    int _priority = PRIORITY_NONE;
    double _attention_time = 0.0;
    platform::Vec2 _event_point;
    std::string _mood = "happy";
    bool _finished = false;
};

}  // namespace khv::game
