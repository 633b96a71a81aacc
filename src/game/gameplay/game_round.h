#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/data/character_definition.h"
#include "game/gameplay/round_recording.h"
#include "game/gameplay/round_state.h"
#include "game/levels/level_definition.h"
#include "game/ui/ability_state.h"
#include "platform/core/signal.h"
#include "platform/math/rect2.h"
#include "platform/render/node_2d.h"

namespace khv::game {

class AimGestureVisual;
class BackgroundMusic;
class CatProjectile;
class CatQueue;
class DogHouse;
class DogTarget;
class GameCamera;
class RoundHud;
class ShotTrail;
class Slingshot;
class SlingshotProjectile;

// One round of play. It builds the yard of its level as bodies under "Actors", loads one cat after
// another into the slingshot, counts shots and dogs, decides when a shot has ended, ends in a win or a
// loss rated with stars, and keeps the HUD informed.
//
// The scene is built in the constructor: "Backdrop" (the scenery, drawn first), "Actors" (every body of the
// round), "Slingshot", "CatQueue", "Camera" (a GameCamera at its home), and "Ground" (a static slab on layer
// 1 whose top is y = 620, the line the backdrop draws). The creator sets the fields and may add a "HUD" child
// implementing RoundHud, then adds the round to the tree, at which moment the round builds the yard. The
// watch runs in the physics update; a shot ends at the end of the frame.
//
// The round records the player's pulls and abilities by its own physics update (RoundRecording) and can
// be played again from its start: a round given a `replay` plays those inputs by itself, earlier shots
// fast-forwarded and the last one at normal speed (or in slow motion), and at the end shows the panel
// the replay was asked from, in the state the original round was in then. A replay reports no result.
class GameRound : public platform::Node2D {
public:
    static constexpr double MIN_FLIGHT_TIME = 1.2;   // s: no shot ends earlier
    static constexpr double SETTLE_TIME = 0.8;       // s everything must have been still
    static constexpr double MAX_FLIGHT_TIME = 10.0;  // s, only while cats remain
    static constexpr float STILL_SPEED = 22.0f;      // px/s
    static constexpr float STILL_SPIN = 0.4f;        // rad/s
    // The live world: x in [-400, 1800), y in [-1000, 1100).
    static constexpr platform::Rect2 WORLD_BOUNDS = LevelDefinition::WORLD_BOUNDS;
    // Time scales of a replay: the flights before the last shot (the waits between them go at the
    // tree's fastest), and the slow motion of the last one.
    static constexpr double REPLAY_FAST_FORWARD = 8.0;
    static constexpr double REPLAY_SLOW_MOTION = 0.25;
    // Updates a replay of a finished round keeps going after the win or the loss, before the result panel.
    static constexpr int64_t REPLAY_RESULT_TAIL = 90;
    // Where the scene puts its parts, world px: the slingshot's foot on the ground line, and the
    // queue beside it far enough from the left edge for its longest row (six cats and "+N").
    static constexpr platform::Vec2 SLINGSHOT_POSITION{280.0f, 471.0f};
    static constexpr platform::Vec2 QUEUE_POSITION{220.0f, 604.0f};
    // The camera's home in a 1280 x 720 view with the footer in the ground band.
    static constexpr platform::Vec2 CAMERA_HOME{640.0f, 360.0f};
    // Room kept between the ground line and the top of the HUD's footer, view units: the slingshot's
    // foot reaches this far below the ground line.
    static constexpr float FOOTER_GAP = 14.0f;

    // The camera's home for a view of `view` units (zoom 1) whose HUD footer starts at view y
    // `footer_top`: a view taller than 720 shows more sky, never more ground than the 100 px under
    // the ground line, and the ground line stays above the footer (lifting the yard when a phone's
    // safe area raises the footer). A view wider than 1280 shows more on both sides.
    static platform::Vec2 camera_home_for(platform::Vec2 view, float footer_top);

    explicit GameRound(std::string name = "GameRound");
    ~GameRound() override;

    // --- Set by the creator before the round enters the tree. ---
    LevelDefinition level = sandbox_level();
    CharacterDefinition cat_definition;  // every shot's cat when the level has no cat sequence
    CharacterDefinition dog_definition;  // every dog when the level has no dog kinds
    bool editor_preview = false;
    bool campaign_mode = false;
    bool has_next_level = false;
    // Whether the blocks and houses show their materials' patterns (set_material_patterns later on).
    bool material_patterns = false;
    // The music player to use; when none is given the round makes its own.
    BackgroundMusic* background_music = nullptr;
    // Adds the parts of the round's scene that live outside this layer (its HUD) to a new round;
    // a restart hands it to the fresh round, which so gets a fresh HUD.
    std::function<void(GameRound&)> dress;
    // Inputs to play by themselves instead of the player's (a replay); the slingshot takes no pull
    // from the player until the replay has ended.
    std::optional<RoundRecording> replay;

    // The yard the round's scene carries.
    static LevelDefinition sandbox_level();

    // --- Operations for the HUD and the shell. ---
    // Unpauses; with nobody listening to restart_requested the round replaces itself with a fresh copy.
    void restart();
    void return_to_menu();
    void toggle_pause();
    // Refused once the round is over; pausing cancels any camera gesture. Pausing a replay skips it to
    // its end instead.
    void set_paused(bool paused);
    void use_ability();
    // Only in a won campaign round that has a next level.
    void request_next();
    // A replay of the last shot, from the result panel or the pause panel: refused while replaying,
    // before any launch, and while the round is neither over nor paused. Unpauses; with nobody
    // listening to replay_requested the round replaces itself with a fresh copy that replays it.
    void request_replay();
    bool can_replay() const;
    // Runs a replay on to its end at the fastest time scale (the pause key and the back request while
    // it plays); ignored outside a replay.
    void skip_replay();
    bool is_skipping_replay() const { return _replay_skipping; }
    // Slow motion of the replayed last shot (the tree's time scale); ignored outside a replay.
    void set_slow_motion(bool slow);
    bool is_slow_motion() const { return _slow_motion; }
    // Shows or hides the materials' patterns on every block and house of the yard, now and from now on.
    void set_material_patterns(bool on);

    // --- State. ---
    RoundState state() const { return _state; }
    int shots_left() const { return _shots_left; }
    int dogs_left() const { return _dogs_left; }
    double flight_time() const { return _flight_time; }
    double still_time() const { return _still_time; }
    bool is_built() const { return _built; }
    // Physics updates run since the round was built (paused ones not counted).
    int64_t step() const { return _step; }
    // The update in which the round was won or lost; -1 before.
    int64_t completed_step() const { return _completed_step; }
    // The player's inputs so far (a replaying round records its replayed ones again).
    const RoundRecording& recording() const { return _recording; }
    bool is_replaying() const { return _replaying; }
    ShotTrail* shot_trail() const { return _trail; }
    CatProjectile* active_cat() const;
    platform::Node2D* actors() const { return _actors; }
    Slingshot* slingshot() const { return _slingshot; }
    CatQueue* cat_queue() const { return _queue; }
    GameCamera* camera() const { return _camera; }
    RoundHud* hud() const;
    AimGestureVisual* aim_gesture() const;
    // The cat definitions of the shots from `first` to the last.
    std::vector<CharacterDefinition> cats_from(int first) const;

    platform::Signal<> restart_requested;
    platform::Signal<> menu_requested;
    platform::Signal<> next_requested;
    // A replay is asked for: the owner opens a round that plays the recording (see `replay`).
    platform::Signal<const RoundRecording&> replay_requested;
    // A replay has come back to its panel (emitted after the panel shows).
    platform::Signal<> replay_finished;
    // won, shots used, stars.
    platform::Signal<bool, int, int> round_completed;

protected:
    void _ready() override;
    void _physics_process(double delta) override;
    void _notification(int what) override;
    void _exit_tree() override;

private:
    // A fresh round with this one's settings, dressed, to take this one's place at the end of the frame.
    std::unique_ptr<GameRound> _fresh_copy() const;
    void _replace_with(std::unique_ptr<GameRound> fresh);
    // Runs at the start of every physics update of a replay: the inputs of this update, the time
    // scale, and the end.
    void _drive_replay();
    void _finish_replay();
    void _apply_time_scale() const;
    bool _activate_ability();
    void _build();
    // Whether the physics world can hold every body of the level (PhysicsWorld::can_take).
    bool _physics_takes_level() const;
    // Moves the camera's home (and the camera with it, keeping any pan) to fit the current view.
    void _place_camera();
    const CharacterDefinition& _cat_for_shot(int index) const;
    void _load_next_cat();
    void _on_launched(SlingshotProjectile* projectile);
    void _on_dog_defeated();
    void _on_shelter_destroyed();
    void _on_ability_used();
    void _refresh_ability();
    void _refresh_tutorial();
    void _update_queue();
    void _update_hud();
    void _end_shot();
    void _complete(bool won);
    bool _watch_body(platform::Node* node);

    platform::Node2D* _actors = nullptr;
    Slingshot* _slingshot = nullptr;
    ShotTrail* _trail = nullptr;
    CatQueue* _queue = nullptr;
    GameCamera* _camera = nullptr;
    platform::ObjectId _active_cat = 0;
    platform::ObjectId _aim_gesture = 0;
    RoundState _state = RoundState::READY;
    int _shots_left = 0;
    int _dogs_left = 0;
    double _flight_time = 0.0;
    double _still_time = 0.0;
    bool _ability_tutorial_done = false;
    bool _shelter_tutorial_done = false;
    bool _built = false;
    bool _shot_end_queued = false;
    int64_t _step = 0;
    int64_t _completed_step = -1;
    RoundRecording _recording;
    // A replay under way: the next launch and ability of `replay` to play, the update it ends at, and
    // whether the replayed last shot is showing (not fast-forwarded).
    bool _replaying = false;
    size_t _replay_launch = 0;
    size_t _replay_ability = 0;
    size_t _replay_aim = 0;
    // The aim last recorded (a drag's pull, or none).
    std::optional<platform::Vec2> _aim;
    int64_t _replay_end = 0;
    bool _replay_showing = false;
    bool _slow_motion = false;
    bool _replay_skipping = false;
    bool _result_won = false;
    int _result_shots = 0;
    int _result_stars = 0;
};

}  // namespace khv::game
