#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/actors/cat_projectile.h"
#include "game/gameplay/game_round.h"
#include "game/gameplay/input_script.h"
#include "game/gameplay/slingshot.h"
#include "game/levels/campaign_catalog.h"
#include "game/ui/round_hud.h"
#include "platform/core/main_loop.h"
#include "platform/core/scene_tree.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/viewport.h"

namespace khv::game {
namespace {

using platform::Node;
using platform::SceneTree;
using platform::Vec2;

// A HUD that keeps what the round told it about results, pauses and replays, and lets a test press its
// buttons through the HUD's own signals.
class ReplayHud : public Node, public RoundHud {
public:
    ReplayHud() : Node("HUD") {}
    void set_editor_preview(bool) override {}
    void set_campaign(bool, bool, int) override {}
    void set_result_cast(const std::vector<std::string>&) override {}
    void set_loadout(const CharacterDefinition&, const CharacterDefinition&, bool) override {}
    void set_queue(const std::vector<std::string>&, bool) override {}
    void update_status(const std::string&, int, int, bool) override {}
    void set_ability_state(AbilityState) override {}
    void set_tutorial_hint(const std::string&) override {}
    void show_pause(bool p) override { pause_shown = p; }
    void show_result(bool w, int s, int st) override { results.push_back({w ? 1 : 0, s, st}); }
    void set_replay_available(bool a) override { replay_available = a; }
    void set_replay(bool r) override { replay_calls.push_back(r); }

    bool pause_shown = false;
    bool replay_available = false;
    std::vector<std::vector<int>> results;
    std::vector<bool> replay_calls;
};

// The bodies of the round after each of its physics updates, as a fingerprint of their exact bits:
// positions, turns and velocities of every rigid body under "Actors" (the cat held in a drag too), in
// child order.
uint64_t bodies_fingerprint(const GameRound& round) {
    uint64_t h = 1469598103934665603ull;
    const auto mix = [&h](float v) {
        uint32_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        h = (h ^ bits) * 1099511628211ull;
    };
    for (Node* n : round.actors()->children()) {
        if (!n->is_kind(Node::KIND_RIGID_BODY) || n->is_queued_for_deletion()) continue;
        const auto* body = static_cast<const platform::RigidBody*>(n);
        const Vec2 at = body->global_position();
        const Vec2 v = body->linear_velocity();
        for (float f : {at.x, at.y, body->global_rotation(), v.x, v.y, body->angular_velocity()}) mix(f);
    }
    return h;
}

// Wins by hand with the real pointer: each shot waits a different while after the cat is loaded, the
// frames take uneven times, and abilities go off through the HUD's button.
class RoundReplayTest : public ::testing::Test {
protected:
    struct Shot {
        Vec2 pull;
        int idle_frames;     // frames waited with the cat in the pouch
        int ability_frames;  // frames after the release; -1 for none
    };

    // Fingerprints the bodies after every update, once the physics world has finished its step (its own
    // handler of the step's end was connected when the first round's bodies came).
    void trace_steps() {
        tree.physics_frame_end.connect([this] {
            if (GameRound* r = current(); r != nullptr && r->is_built()) {
                auto& trace = r->is_replaying() || replayed ? replay_trace : original_trace;
                trace[r->step()] = bodies_fingerprint(*r);
            }
        });
    }
    void TearDown() override { tree.set_time_scale(1.0); }

    GameRound* start(const LevelDefinition& level) {
        EXPECT_TRUE(level.is_valid()) << level.validity_problem();
        auto r = std::make_unique<GameRound>();
        r->level = level;
        r->dress = [](GameRound& g) { g.add_child(std::make_unique<ReplayHud>()); };
        r->dress(*r);
        round = tree.root()->add_child(std::move(r));
        if (!traced) trace_steps();
        traced = true;
        round->round_completed.connect([this](bool, int, int) { ++completions; });
        return round;
    }
    GameRound* current() const { return dynamic_cast<GameRound*>(tree.root()->find_child("GameRound")); }
    ReplayHud* hud() const { return dynamic_cast<ReplayHud*>(current()->hud()); }

    // Uneven frames as a real display gives them: some with no physics step, some with several.
    void uneven_frame() {
        static constexpr double TIMES[] = {1.0 / 144, 1.0 / 30, 1.0 / 60, 1.0 / 45, 0.07, 1.0 / 120};
        loop.set_fixed_step(false);
        loop.iterate(TIMES[uneven++ % std::size(TIMES)]);
    }
    void fixed_frames(int n) {
        loop.set_fixed_step(true);
        for (int i = 0; i < n; ++i) loop.iterate(0.0);
    }
    Vec2 to_screen(Vec2 world) { return platform::Viewport::of(tree).canvas_transform().xform(world); }

    void play(const Shot& shot) {
        for (int i = 0; i < 3000 && round->state() != RoundState::READY; ++i) uneven_frame();
        ASSERT_EQ(round->state(), RoundState::READY);
        for (int i = 0; i < shot.idle_frames; ++i) uneven_frame();
        const Vec2 origin = round->slingshot()->global_position();
        using testing::mouse_button;
        using testing::mouse_motion;
        ASSERT_TRUE(mouse_button(tree, platform::MouseButton::LEFT, to_screen(origin), true));
        uneven_frame();
        mouse_motion(tree, to_screen(origin + shot.pull * 0.5f));
        uneven_frame();
        mouse_motion(tree, to_screen(origin + shot.pull));
        uneven_frame();
        mouse_button(tree, platform::MouseButton::LEFT, to_screen(origin + shot.pull), false);
        ASSERT_EQ(round->state(), RoundState::FLYING);
        if (shot.ability_frames < 0) return;
        for (int i = 0; i < shot.ability_frames; ++i) uneven_frame();
        hud()->ability_requested.emit();
    }
    // Runs the replay in fixed steps to its end; answers the highest time scale seen on the way, and
    // keeps the one of each frame by the round's state.
    double run_replay() {
        replayed = true;
        const platform::ObjectId played = round->instance_id();
        fixed_frames(1);
        double fastest = 0.0;
        GameRound* r = current();
        EXPECT_NE(r->instance_id(), played) << "a fresh round replays";
        EXPECT_TRUE(r->is_replaying());
        for (int i = 0; i < 40000 && r->is_replaying(); ++i) {
            fastest = std::max(fastest, tree.time_scale());
            scales[r->state()].push_back(tree.time_scale());
            fixed_frames(1);
        }
        EXPECT_FALSE(r->is_replaying());
        return fastest;
    }

    // Two shots with abilities on a level that needs both.
    static LevelDefinition level() {
        LevelDefinition l = CampaignCatalog::LEVELS()[7];
        l.shots = 2;
        if (l.cat_sequence.size() > 2) l.cat_sequence.resize(2);
        l.par_shots = std::min(l.par_shots, 2);
        return l;
    }
    static constexpr Shot FIRST{{-74.6f, 50.3f}, 40, 15};
    // Pulled further than the slingshot reaches: cut to its longest pull.
    static constexpr Shot SECOND{{-140.0f, 45.0f}, 97, 16};

    SceneTree tree;
    platform::MainLoop loop{tree};
    GameRound* round = nullptr;
    int completions = 0;
    size_t uneven = 0;
    bool replayed = false;
    bool traced = false;
    std::map<int64_t, uint64_t> original_trace, replay_trace;
    std::map<RoundState, std::vector<double>> scales;
};

TEST_F(RoundReplayTest, AReplayFromTheResultRepeatsTheRoundExactlyAndReportsNothing) {
    start(level());
    play(FIRST);
    play(SECOND);
    for (int i = 0; i < 6000 && round->completed_step() < 0; ++i) uneven_frame();
    ASSERT_GE(round->completed_step(), 0) << "the second shot ends the round, won or lost";
    for (int i = 0; i < 200; ++i) uneven_frame();  // the result panel shows a while
    ASSERT_EQ(completions, 1);
    const std::vector<int> result = hud()->results.at(0);
    const RoundState state = round->state();
    const int dogs_left = round->dogs_left();
    const int64_t completed = round->completed_step();
    const RoundRecording recorded = round->recording();
    ASSERT_EQ(recorded.launches.size(), 2u);
    ASSERT_EQ(recorded.abilities.size(), 2u);
    EXPECT_TRUE(hud()->replay_available);

    hud()->replay_requested.emit();
    // The slow motion of the last shot changes how fast it plays, not how it ends.
    bool slowed = false;
    bool aimed = false;
    tree.physics_frame_end.connect([this, &slowed, &aimed, &recorded] {
        GameRound* r = current();
        // The player's aim shows as it was, with the aiming dots.
        if (r->is_replaying() && r->slingshot()->is_preview_shown()) aimed = true;
        if (!slowed && r->is_replaying() && r->step() > recorded.launches[1].step + 5) {
            r->hud()->slow_motion_toggled.emit(true);
            slowed = true;
        }
    });
    const double fastest = run_replay();
    EXPECT_TRUE(slowed);
    EXPECT_TRUE(aimed);
    EXPECT_EQ(fastest, SceneTree::MAX_TIME_SCALE) << "the waits with a cat in the pouch go by fastest";
    const std::vector<double>& flying = scales[RoundState::FLYING];
    EXPECT_NE(std::find(flying.begin(), flying.end(), GameRound::REPLAY_FAST_FORWARD), flying.end())
        << "the first flight fast-forwarded";
    EXPECT_NE(std::find(flying.begin(), flying.end(), GameRound::REPLAY_SLOW_MOTION), flying.end())
        << "the last one in slow motion";
    EXPECT_EQ(tree.time_scale(), 1.0);

    GameRound* again = current();
    EXPECT_EQ(completions, 1) << "the replay reports no result";
    EXPECT_EQ(again->state(), state);
    EXPECT_EQ(again->dogs_left(), dogs_left);
    EXPECT_EQ(again->completed_step(), completed);
    ASSERT_EQ(hud()->results.size(), 1u) << "the result panel comes back once, at the end";
    EXPECT_EQ(hud()->results[0], result);
    EXPECT_EQ(hud()->replay_calls, (std::vector<bool>{true, false}));
    // Every update up to the result moved every body to the same bits.
    ASSERT_GT(replay_trace.size(), static_cast<size_t>(completed));
    for (int64_t step = 1; step <= completed; ++step)
        ASSERT_EQ(replay_trace.at(step), original_trace.at(step)) << "update " << step;
    // It can be replayed again, with the same inputs.
    ASSERT_EQ(again->recording().launches.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(again->recording().launches[i].step, recorded.launches[i].step);
        EXPECT_EQ(again->recording().launches[i].pull, recorded.launches[i].pull);
    }
    EXPECT_EQ(again->recording().abilities, recorded.abilities);
    ASSERT_EQ(again->recording().aims.size(), recorded.aims.size());
    for (size_t i = 0; i < recorded.aims.size(); ++i) {
        EXPECT_EQ(again->recording().aims[i].step, recorded.aims[i].step);
        EXPECT_EQ(again->recording().aims[i].pull, recorded.aims[i].pull);
    }
    EXPECT_TRUE(again->can_replay());
}

TEST_F(RoundReplayTest, AReplayFromThePauseComesBackToTheRoundAsItWasWhenPaused) {
    // Paused with the next cat waiting, and paused with the second cat in the air.
    for (const int flown_frames : {-1, 50}) {
        SCOPED_TRACE(flown_frames);
        if (round != nullptr) tree.root()->remove_child(current()).reset();
        original_trace.clear();
        replay_trace.clear();
        replayed = false;
        completions = 0;
        start(level());
        play(FIRST);
        if (flown_frames < 0) {
            for (int i = 0; i < 3000 && round->state() != RoundState::READY; ++i) uneven_frame();
            for (int i = 0; i < 33; ++i) uneven_frame();
        } else {
            play({SECOND.pull, 10, -1});
            for (int i = 0; i < flown_frames; ++i) uneven_frame();
        }
        const RoundState state = round->state();
        ASSERT_NE(state, RoundState::WON);
        ASSERT_NE(state, RoundState::LOST);
        hud()->pause_requested.emit();
        ASSERT_TRUE(tree.is_paused());
        fixed_frames(3);
        const int64_t paused_at = round->step();
        const uint64_t bodies = bodies_fingerprint(*round);
        const int shots_left = round->shots_left();
        const int dogs_left = round->dogs_left();

        hud()->replay_requested.emit();
        EXPECT_FALSE(tree.is_paused()) << "the replay runs";
        run_replay();
        GameRound* again = current();
        EXPECT_TRUE(tree.is_paused());
        EXPECT_TRUE(hud()->pause_shown) << "back on the pause panel";
        EXPECT_EQ(again->step(), paused_at);
        EXPECT_EQ(again->state(), state);
        EXPECT_EQ(again->shots_left(), shots_left);
        EXPECT_EQ(again->dogs_left(), dogs_left);
        EXPECT_EQ(bodies_fingerprint(*again), bodies);
        EXPECT_EQ(completions, 0);

        // And play goes on from there: the cat in the pouch takes the player's pull.
        hud()->pause_requested.emit();
        EXPECT_FALSE(tree.is_paused());
        if (state == RoundState::READY) {
            EXPECT_TRUE(again->slingshot()->launch_from_pull({-80.0f, 20.0f}));
        }
        round = again;
    }
}

TEST_F(RoundReplayTest, ThePauseKeyDuringAReplayRunsItOnToItsPanelAtOnce) {
    start(level());
    play(FIRST);
    play(SECOND);
    for (int i = 0; i < 6000 && round->completed_step() < 0; ++i) uneven_frame();
    ASSERT_GE(round->completed_step(), 0);
    const int64_t completed = round->completed_step();
    const std::vector<int> result = hud()->results.at(0);
    hud()->replay_requested.emit();
    replayed = true;
    fixed_frames(2);
    GameRound* again = current();
    ASSERT_TRUE(again->is_replaying());
    hud()->pause_requested.emit();
    EXPECT_FALSE(tree.is_paused()) << "a replay is not paused but skipped";
    EXPECT_TRUE(again->is_skipping_replay());
    // The fastest time scale: the rest of it in a frame for every MAX_TIME_SCALE updates.
    const int64_t left = completed + GameRound::REPLAY_RESULT_TAIL - again->step();
    const int most = static_cast<int>(left / static_cast<int64_t>(SceneTree::MAX_TIME_SCALE)) + 2;
    int frames_run = 0;
    while (again->is_replaying() && frames_run < most) {
        fixed_frames(1);
        ++frames_run;
    }
    EXPECT_FALSE(again->is_replaying()) << "after " << frames_run << " frames";
    EXPECT_EQ(again->completed_step(), completed);
    ASSERT_EQ(hud()->results.size(), 1u);
    EXPECT_EQ(hud()->results[0], result);
    EXPECT_EQ(tree.time_scale(), 1.0);
    for (int64_t step = 1; step <= completed; ++step)
        ASSERT_EQ(replay_trace.at(step), original_trace.at(step)) << "update " << step;
}

TEST_F(RoundReplayTest, AReplayIsOfferedOnlyAfterALaunchFromAPanelAndTakesNoInputOfThePlayer) {
    start(level());
    fixed_frames(2);
    hud()->pause_requested.emit();
    EXPECT_FALSE(round->can_replay()) << "nothing launched yet";
    EXPECT_FALSE(hud()->replay_available);
    hud()->pause_requested.emit();
    play(FIRST);
    EXPECT_TRUE(hud()->replay_available);
    for (int i = 0; i < 30; ++i) uneven_frame();  // well into the flight
    EXPECT_FALSE(round->can_replay()) << "in play, without a panel";
    hud()->replay_requested.emit();
    fixed_frames(2);
    EXPECT_EQ(current(), round);

    hud()->pause_requested.emit();
    ASSERT_TRUE(round->can_replay());
    const platform::ObjectId played = round->instance_id();
    hud()->replay_requested.emit();
    fixed_frames(1);
    GameRound* again = current();
    ASSERT_NE(again->instance_id(), played);
    ASSERT_TRUE(again->is_replaying());
    // While it plays: no pull and no ability of the player's.
    EXPECT_FALSE(again->slingshot()->is_enabled());
    EXPECT_FALSE(again->slingshot()->launch_from_pull({-80.0f, 20.0f}));
    for (int i = 0; i < 3000 && again->state() != RoundState::FLYING; ++i) fixed_frames(1);
    const size_t abilities = again->recording().abilities.size();
    again->use_ability();
    EXPECT_EQ(again->recording().abilities.size(), abilities);
    EXPECT_FALSE(again->can_replay());
    // A restart in the middle, even of a fast-forward, puts the time back to normal.
    again->skip_replay();
    EXPECT_EQ(tree.time_scale(), SceneTree::MAX_TIME_SCALE);
    const platform::ObjectId replaying = again->instance_id();
    again->restart();
    fixed_frames(2);
    EXPECT_NE(current()->instance_id(), replaying);
    EXPECT_FALSE(current()->is_replaying());
    EXPECT_EQ(tree.time_scale(), 1.0);
}

}  // namespace
}  // namespace khv::game
