/*
 * Checks how hits on bodies become one presented impact: a signal, a burst of fragments, a punch
 * of the camera and a sound. The fixture starts a complete round scene, records the
 * impact_presented signals and parks a frozen cat so that the round is in flight with nothing
 * colliding. The tests then offer hits of chosen strength, directly or through a body's own
 * signal, and run a frame, because a hit is only shown once the frame is processed. After a
 * presented hit a short quiet time drops further ones, so tests that offer several must wait it
 * out or set the interval to zero.
 */
#include "game/gameplay/impact_feedback.h"

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/actors/cat_projectile.h"
#include "game/actors/dog_target.h"
#include "game/actors/hanging_weight.h"
#include "game/actors/wooden_block.h"
#include "game/audio/world_audio.h"
#include "game/effects/impact_burst.h"
#include "game/gameplay/game_camera.h"
#include "game/gameplay/game_round.h"
#include "game/gameplay/round_scene.h"
#include "game/gameplay/slingshot.h"
#include "platform/audio/audio_server.h"
#include "platform/core/main_loop.h"
#include "platform/core/scene_tree.h"

namespace khv::game {
namespace {

using platform::Vec2;

// A yard of a wood block, a glass block, a hanging weight and a dog, far from where the cat is parked.
LevelDefinition test_yard(int shots) {
    LevelDefinition l;
    l.shots = shots;
    // Both blocks are 140 high with their centres at y 550, so they stand on the ground at 620 and
    // don't fall when the yard starts.
    l.block_positions = {{800, 550}, {900, 550}};
    l.block_sizes = {{34, 140}, {34, 140}};
    l.block_materials = {"wood", "glass"};
    l.weight_positions = {{1000, 300}};
    l.dog_positions = {{1150, 595}};
    return l;
}

// Finds the first actor of a type, or null if there is none. The material is compared only for
// block types, and an empty one accepts any block.
template <class T>
T* first_actor(GameRound* round, const std::string& material = {}) {
    for (platform::Node* child : round->actors()->children()) {
        auto* t = dynamic_cast<T*>(child);
        if (t == nullptr) continue;
        if constexpr (std::is_base_of_v<WoodenBlock, T>)
            if (!material.empty() && t->material_id != material) continue;
        return t;
    }
    return nullptr;
}

struct Presented {
    Vec2 point;
    double intensity;
    std::string material;
};

class ImpactFeedbackTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Silence is set up before a round exists. The audio nodes still report the effects they
        // play, which the last test relies on.
        setenv("KHVOSTOBOI_AUDIO", "none", 1);
        platform::AudioServer::get().set_forced_silent(true);
        loop.set_fixed_step(true);
    }
    // The level is set before the round enters the tree, where the yard is built from it. An
    // ASSERT that fails in here ends this helper but not the test that called it.
    void start(int shots = 2) {
        auto owned = RoundScene::instantiate();
        owned->level = test_yard(shots);
        round = tree.root()->add_child(std::move(owned));
        frames(1);
        feedback = dynamic_cast<ImpactFeedback*>(round->find_child("ImpactFeedback"));
        ASSERT_NE(feedback, nullptr);
        feedback->impact_presented.connect([this](Vec2 p, double i, const std::string& m) {
            shown.push_back({p, i, m});
        });
    }
    // Launches the loaded cat and parks it, frozen, far from the yard: the round flies and nothing collides.
    void fly() {
        auto* cat = dynamic_cast<CatProjectile*>(round->slingshot()->loaded_projectile());
        ASSERT_NE(cat, nullptr);
        ASSERT_TRUE(round->slingshot()->launch_from_pull({-60, 30}));
        cat->set_global_position({-200, 200});
        // Frozen, so that gravity can't pull the cat out of its place while the round still counts
        // as flying.
        cat->set_frozen(true);
        cat->set_linear_velocity({});
        cat->set_angular_velocity(0);
        ASSERT_EQ(round->state(), RoundState::FLYING);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) loop.iterate(0.0);
    }

    platform::SceneTree tree;
    platform::MainLoop loop{tree};
    GameRound* round = nullptr;
    ImpactFeedback* feedback = nullptr;
    std::vector<Presented> shown;
};

TEST_F(ImpactFeedbackTest, OnlyHitsAboveTheBodysOwnBarArePresented) {
    start();
    fly();
    WoodenBlock* wood = first_actor<WoodenBlock>(round, "wood");
    HangingWeight* weight = first_actor<HangingWeight>(round);
    DogTarget* dog = first_actor<DogTarget>(round);
    ASSERT_TRUE(wood && weight && dog);
    struct Case {
        DestructibleBody* body;
        float threshold, strength;
        bool presented;
        double intensity;
        const char* material;
    };
    // A block or dog must reach 1.35 times its threshold and at least 450: 449 fails for the first
    // block although 1.35 x 300 is just 405. The fifth case fails because 1.35 x 500 is 675.
    // Intensity is (strength - 450) / 1150, held at 1, so 1600 gives exactly 1 and 4000 gives no
    // more.
    const Case cases[] = {
        {wood, 300, 449, false, 0, ""},
        {wood, 300, 450, true, 0.0, "wood"},               // 450 >= 1.35 x 300
        {wood, 345, 450, false, 0, ""},                    // below 465.75
        {weight, 500, 500, true, 50.0 / 1150.0, "metal"},  // a weight's own threshold counts
        {wood, 500, 500, false, 0, ""},
        {dog, 200, 1600, true, 1.0, "fur"},
        {wood, 200, 4000, true, 1.0, "wood"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.strength);
        shown.clear();
        c.body->impact_threshold = c.threshold;
        feedback->offer_hit(*c.body, c.strength);
        frames(1);
        ASSERT_EQ(shown.size(), c.presented ? 1u : 0u);
        if (c.presented) {
            EXPECT_NEAR(shown[0].intensity, c.intensity, 1e-6);
            EXPECT_EQ(shown[0].material, c.material);
            EXPECT_EQ(shown[0].point, c.body->global_position());
        }
        // Without these frames the next case would be dropped by the quiet time of this one,
        // whatever its strength.
        frames(6);  // past the quiet time
    }
}

TEST_F(ImpactFeedbackTest, TheStrongestHitOfAFrameWinsAndTheQuietTimeDropsTheNext) {
    start();
    fly();
    WoodenBlock* wood = first_actor<WoodenBlock>(round, "wood");
    WoodenBlock* glass = first_actor<WoodenBlock>(round, "glass");
    wood->impact_threshold = glass->impact_threshold = 100;
    // Sent through the bodies' own signals, so this also covers the feedback's connection to them.
    // The strongest is in the middle, so neither a first-wins nor a last-wins rule would pass.
    glass->impact_received.emit(700.0f);
    wood->impact_received.emit(900.0f);
    glass->impact_received.emit(800.0f);
    frames(1);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NEAR(shown[0].intensity, (900.0 - 450.0) / 1150.0, 1e-6);
    EXPECT_EQ(shown[0].material, "wood");
    EXPECT_GT(feedback->cooldown(), 0.0);
    // 0.05 s later a stronger hit is still inside the quiet time.
    frames(2);
    glass->impact_received.emit(1200.0f);
    frames(1);
    EXPECT_EQ(shown.size(), 1u);
    // The next hit comes six frames, 0.1 s, after the first was shown, by which time the quiet
    // time is over.
    frames(3);
    glass->impact_received.emit(1200.0f);
    frames(1);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].material, "glass");
}

TEST_F(ImpactFeedbackTest, BurstsAreCappedWhileTheCameraStillPunchesAndTheSignalStillGoes) {
    start();
    fly();
    // Without a quiet time each of the eight frames can present its hit, which is more than the
    // cap on bursts allows.
    feedback->impact_interval = 0.0;
    WoodenBlock* glass = first_actor<WoodenBlock>(round, "glass");
    glass->impact_threshold = 100;
    for (int i = 0; i < 8; ++i) {
        // Clears the shake left by the previous hit, so that is_shaking speaks for this one alone.
        round->camera()->clear_impact();
        feedback->offer_hit(*glass, 1000.0f);
        frames(1);
        EXPECT_TRUE(round->camera()->is_shaking()) << i;
    }
    EXPECT_EQ(shown.size(), 8u);
    EXPECT_EQ(feedback->live_bursts(), feedback->max_bursts);
    for (platform::Node* child : feedback->children()) {
        auto* burst = dynamic_cast<ImpactBurst*>(child);
        ASSERT_NE(burst, nullptr);
        EXPECT_EQ(burst->material_id, "glass");
        EXPECT_EQ(burst->fragment_count, ImpactFeedback::FULL_FRAGMENTS);
        EXPECT_EQ(burst->global_position(), glass->global_position());
    }
    // The bursts run out on their own; reduced particles make the next ones sparse.
    frames(30);
    EXPECT_EQ(feedback->live_bursts(), 0);
    feedback->reduced_particles = true;
    feedback->offer_hit(*glass, 1000.0f);
    frames(1);
    // Has to hold before the list's last child is read below, as an empty list has none.
    ASSERT_EQ(feedback->live_bursts(), 1);
    EXPECT_EQ(dynamic_cast<ImpactBurst*>(feedback->children().back())->fragment_count,
              ImpactFeedback::REDUCED_FRAGMENTS);
}

TEST_F(ImpactFeedbackTest, WithCameraShakeOffAnImpactStillShowsButTheViewStaysPut) {
    start();
    fly();
    WoodenBlock* glass = first_actor<WoodenBlock>(round, "glass");
    glass->impact_threshold = 100;
    round->camera()->max_impact_pixels = 0.0f;
    const Vec2 view = round->camera()->screen_center_position();
    feedback->offer_hit(*glass, 1600.0f);
    frames(1);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(feedback->live_bursts(), 1);
    // The offset is watched for 12 frames, 0.2 s, in case a shake starts late. This also takes the
    // test past the quiet time, so the second hit below is accepted.
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(round->camera()->offset(), Vec2{}) << i;
        EXPECT_EQ(round->camera()->screen_center_position(), view) << i;
        frames(1);
    }
    // With shake on the same hit moves the view at once.
    round->camera()->max_impact_pixels = 6.0f;
    feedback->offer_hit(*glass, 1600.0f);
    frames(1);
    EXPECT_GT(round->camera()->offset().length(), 0.0f);
}

// The list of shown impacts is never cleared here, so the last check also proves that the hit held
// back by the pause did not appear after it. One shot is enough, as the round must end in a loss.
TEST_F(ImpactFeedbackTest, NothingIsPresentedOutsideAFlightOrWhilePaused) {
    start(1);
    WoodenBlock* glass = first_actor<WoodenBlock>(round, "glass");
    glass->impact_threshold = 100;
    ASSERT_EQ(round->state(), RoundState::READY);
    feedback->offer_hit(*glass, 1500.0f);
    frames(1);
    EXPECT_TRUE(shown.empty()) << "ready";

    fly();
    tree.set_paused(true);
    feedback->offer_hit(*glass, 1500.0f);
    frames(1);
    EXPECT_TRUE(shown.empty()) << "paused";
    // A hit accepted just before the pause is not shown while paused either.
    tree.set_paused(false);
    // The order matters: the hit is taken while the round runs, and the pause comes before the
    // frame that would show it.
    feedback->offer_hit(*glass, 1500.0f);
    tree.set_paused(true);
    frames(1);
    EXPECT_TRUE(shown.empty()) << "paused before the end of the frame";
    EXPECT_FALSE(round->camera()->is_shaking());
    tree.set_paused(false);

    // The last cat's shot settles with the dog left: lost.
    for (int i = 0; i < 400 && round->state() == RoundState::FLYING; ++i) frames(1);
    // The loop above stops after 400 frames, about 6.7 s, so a round that never ends fails here
    // and doesn't hang the test.
    ASSERT_EQ(round->state(), RoundState::LOST);
    feedback->offer_hit(*glass, 1500.0f);
    frames(1);
    EXPECT_TRUE(shown.empty()) << "lost";
}

TEST_F(ImpactFeedbackTest, ThePresentedImpactIsHeardThroughTheWorldAudio) {
    start();
    auto* audio = round->add_child(std::make_unique<WorldAudio>());
    std::vector<std::string> played;
    audio->effect_played.connect([&](const std::string& id) { played.push_back(id); });
    // Gives the audio node, added after the round was built, a frame in which to bind to the
    // feedback.
    frames(1);
    ASSERT_TRUE(audio->is_bound(feedback));
    fly();
    // Drops whatever the launch played, so the list compared below holds only the sounds of the
    // hit.
    played.clear();
    WoodenBlock* glass = first_actor<WoodenBlock>(round, "glass");
    glass->impact_threshold = 100;
    feedback->offer_hit(*glass, 1200.0f);
    frames(1);
    // Comparing the whole list also rules out a second sound for the same hit.
    EXPECT_EQ(played, std::vector<std::string>{"impact"});
}

}  // namespace
}  // namespace khv::game
