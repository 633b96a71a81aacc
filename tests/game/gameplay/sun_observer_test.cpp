/*
 * Plays a small yard of two blocks and two dogs and checks how the sun's face answers to the
 * round. Most tests launch a real cat, park it out of the way and then emit the actors' signals
 * themselves, so that the moment of an event is exact. SunObserver turns round states and these
 * signals into a mood, a passing reaction and a gaze for the SunFace under the backdrop. A
 * reaction needs a flight in progress and gives way only to a higher priority, and the end of the
 * round fixes the face.
 */
#include "game/gameplay/sun_observer.h"

#include <cstdlib>

#include <gtest/gtest.h>

#include "game/actors/cat_projectile.h"
#include "game/actors/dog_target.h"
#include "game/actors/wooden_block.h"
#include "game/gameplay/game_round.h"
#include "game/gameplay/round_scene.h"
#include "game/gameplay/slingshot.h"
#include "game/visuals/sun_face.h"
#include "game/world/ambient_life.h"
#include "platform/audio/audio_server.h"
#include "platform/core/main_loop.h"
#include "platform/core/scene_tree.h"

namespace khv::game {
namespace {

using platform::Vec2;

// The block lists run in parallel: entry i of positions, sizes and materials describes one block,
// so they must be equally long. The shot count decides what follows a settled shot that left dogs
// standing: with 1 the round is lost, with 2 the next cat is loaded.
LevelDefinition two_dog_yard(int shots) {
    LevelDefinition l;
    l.shots = shots;
    l.block_positions = {{800, 550}, {900, 550}};
    l.block_sizes = {{34, 140}, {34, 140}};
    l.block_materials = {"wood", "stone"};
    l.dog_positions = {{1050, 595}, {1150, 595}};
    return l;
}

// Tries the cast on the direct children of the actors node and keeps the matches in child order;
// nodes deeper down are not searched. The tree still owns what is returned.
template <class T>
std::vector<T*> actors_of(GameRound* round) {
    std::vector<T*> found;
    for (platform::Node* child : round->actors()->children())
        if (auto* t = dynamic_cast<T*>(child)) found.push_back(t);
    return found;
}

// The direction of a target gaze, which `focus_on` scales by (320, 260) from the sun.
Vec2 gaze_toward(Vec2 world_point) {
    const Vec2 d = world_point - AmbientLife::SUN_CENTER;
    Vec2 g{d.x / 320.0f, d.y / 260.0f};
    // Only a gaze longer than 1 is shortened. A point 160 px right of the sun and 130 px below it
    // gives (0.5, 0.5), which stays; one 640 px to the right gives (2, 0), which becomes (1, 0).
    if (g.length() > 1.0f) g = g.normalized();
    return g;
}

class SunObserverTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("KHVOSTOBOI_AUDIO", "none", 1);
        platform::AudioServer::get().set_forced_silent(true);
        loop.set_fixed_step(true);
    }
    // Adds a round to the tree, with its level set before it enters, and runs a frame before
    // looking up the observer and the sun. A second call in one test overwrites the three
    // pointers, so the earlier round must be gone by then.
    void start(int shots) {
        auto owned = RoundScene::instantiate();
        owned->level = two_dog_yard(shots);
        round = tree.root()->add_child(std::move(owned));
        frames(1);
        observer = dynamic_cast<SunObserver*>(round->find_child("SunObserver"));
        auto* ambient = dynamic_cast<AmbientLife*>(round->get_node("Backdrop/AmbientLife"));
        ASSERT_NE(observer, nullptr);
        ASSERT_NE(ambient, nullptr);
        sun = ambient->sun_face();
        ASSERT_NE(sun, nullptr);
    }
    // Launches the loaded cat so that the round is flying, then parks it frozen and without speed
    // at (-200, 200), away from the blocks and dogs. The round still ends the shot later, because
    // the cat is at rest.
    CatProjectile* fly() {
        auto* cat = dynamic_cast<CatProjectile*>(round->slingshot()->loaded_projectile());
        // A fatal gtest assertion needs a function that returns void, hence EXPECT here.
        EXPECT_NE(cat, nullptr);
        EXPECT_TRUE(round->slingshot()->launch_from_pull({-60, 30}));
        cat->set_global_position({-200, 200});
        cat->set_frozen(true);
        cat->set_linear_velocity({});
        cat->set_angular_velocity(0);
        return cat;
    }
    // Each pass is one fixed step of 1/60 s, so 30 frames make half a second.
    void frames(int n) {
        for (int i = 0; i < n; ++i) loop.iterate(0.0);
    }
    static void expect_gaze_at(const SunFace& face, Vec2 world_point) {
        const Vec2 want = gaze_toward(world_point), got = face.target_gaze();
        EXPECT_NEAR(got.x, want.x, 1e-3f);
        EXPECT_NEAR(got.y, want.y, 1e-3f);
    }

    platform::SceneTree tree;
    platform::MainLoop loop{tree};
    GameRound* round = nullptr;
    SunObserver* observer = nullptr;
    SunFace* sun = nullptr;
};

TEST_F(SunObserverTest, TheSunWatchesTheLoadedCatHappilyAndTheFlightFocused) {
    start(2);
    frames(1);
    const auto* loaded = dynamic_cast<platform::Node2D*>(round->slingshot()->loaded_projectile());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(sun->mood(), "happy");
    expect_gaze_at(*sun, loaded->global_position());
    CatProjectile* cat = fly();
    frames(1);
    EXPECT_EQ(sun->mood(), "focused");
    EXPECT_EQ(observer->last_mood(), "focused");
    // A cat that has touched nothing yet is followed wherever it goes.
    cat->set_global_position({300, 100});
    frames(1);
    expect_gaze_at(*sun, cat->global_position());
    // The sun keeps blinking and breathing: the ambient layer advances it.
    EXPECT_GT(sun->animation_time(), 0.0);
}

TEST_F(SunObserverTest, ADelightCutsIntoASurpriseButNoSurpriseCutsIntoAnother) {
    start(2);
    fly();
    frames(1);
    const auto blocks = actors_of<WoodenBlock>(round);
    const auto dogs = actors_of<DogTarget>(round);
    ASSERT_EQ(blocks.size(), 2u);
    ASSERT_EQ(dogs.size(), 2u);

    blocks[0]->material_hit.emit(blocks[0]->material_id);
    EXPECT_EQ(sun->emotion(), "surprised");
    EXPECT_EQ(observer->reaction_priority(), SunObserver::PRIORITY_SURPRISE);
    EXPECT_NEAR(sun->reaction_time_left(), SunObserver::SURPRISE_DURATION, 1e-9);
    expect_gaze_at(*sun, blocks[0]->global_position());

    // Half a second on, a block breaking adds nothing: the first surprise runs on.
    frames(30);
    const double left = observer->reaction_time_left();
    EXPECT_NEAR(left, SunObserver::SURPRISE_DURATION - 0.5, 1e-6);
    blocks[1]->destroyed.emit();
    // The comparison is exact because an ignored event must leave the running timer untouched.
    EXPECT_EQ(observer->reaction_time_left(), left);
    EXPECT_EQ(observer->event_point(), blocks[0]->global_position());

    // A dog knocked out makes the sun delighted at once, and it looks at the dog for 0.45 s.
    dogs[0]->defeated.emit();
    EXPECT_EQ(sun->emotion(), "delighted");
    EXPECT_EQ(observer->reaction_priority(), SunObserver::PRIORITY_DELIGHT);
    EXPECT_NEAR(observer->attention_time_left(), SunObserver::EVENT_ATTENTION_DURATION, 1e-9);
    // 20 frames are 0.33 s, still within the 0.45 s of attention. The 8 frames further down bring
    // it to 0.47 s, so the time left has then stopped at zero.
    frames(20);
    expect_gaze_at(*sun, dogs[0]->global_position());
    EXPECT_GT(observer->attention_time_left(), 0.0);
    // During the delight an ability surprises no one either.
    dynamic_cast<CatProjectile*>(round->active_cat())->ability_used.emit();
    EXPECT_EQ(sun->emotion(), "delighted");
    frames(8);
    EXPECT_EQ(observer->attention_time_left(), 0.0);
}

// The cat is still in the pouch, so the hit must start no reaction.
TEST_F(SunObserverTest, EventsOutsideAFlightLeaveTheSunAlone) {
    start(2);
    const auto blocks = actors_of<WoodenBlock>(round);
    ASSERT_FALSE(blocks.empty());
    blocks[0]->material_hit.emit(blocks[0]->material_id);
    EXPECT_EQ(sun->emotion(), "happy");
    EXPECT_EQ(observer->reaction_time_left(), 0.0);
}

TEST_F(SunObserverTest, TheNextCatBringsBackTheDefaultFace) {
    start(2);
    fly();
    frames(1);
    actors_of<WoodenBlock>(round)[0]->destroyed.emit();
    ASSERT_EQ(sun->emotion(), "surprised");
    // The parked cat is still, so the shot ends after the minimum flight time and the next cat is loaded.
    for (int i = 0; i < 600 && round->state() == RoundState::FLYING; ++i) frames(1);
    // A shot that has not ended within the 600 frames, 10 s, fails here instead of hanging the
    // test.
    ASSERT_EQ(round->state(), RoundState::READY);
    frames(1);
    EXPECT_EQ(sun->mood(), "happy");
    EXPECT_EQ(sun->emotion(), "happy");
    EXPECT_EQ(sun->reaction_time_left(), 0.0);
    EXPECT_EQ(observer->reaction_priority(), SunObserver::PRIORITY_NONE);
    const auto* loaded = dynamic_cast<platform::Node2D*>(round->slingshot()->loaded_projectile());
    ASSERT_NE(loaded, nullptr);
    expect_gaze_at(*sun, loaded->global_position());
}

TEST_F(SunObserverTest, TheRoundEndsWithTheSunDelightedOrSadForGood) {
    // Lost: the only cat's shot settles with both dogs left.
    start(1);
    fly();
    for (int i = 0; i < 600 && round->state() == RoundState::FLYING; ++i) frames(1);
    ASSERT_EQ(round->state(), RoundState::LOST);
    EXPECT_TRUE(observer->is_finished());
    EXPECT_EQ(sun->mood(), "sad");
    EXPECT_EQ(sun->target_gaze(), (Vec2{-0.6f, 0.5f}));
    // A knockout after the end must change nothing: 120 frames, or 2 s, later the sun is still
    // sad.
    actors_of<DogTarget>(round)[0]->defeated.emit();
    frames(120);
    EXPECT_EQ(sun->emotion(), "sad");
    // The round is only queued for deletion, and the frame lets it be freed before start adds
    // another one to the same tree.
    round->queue_free();
    frames(1);

    // Won: both dogs are knocked out in flight.
    start(2);
    fly();
    frames(1);
    // The round learns of the knockouts from these signals, so it is won by the end of the loop
    // without another frame.
    for (DogTarget* dog : actors_of<DogTarget>(round)) dog->defeated.emit();
    ASSERT_EQ(round->state(), RoundState::WON);
    // About 3.3 s later the delight must still hold, both as the mood and as the emotion.
    frames(200);
    EXPECT_EQ(sun->mood(), "delighted");
    EXPECT_EQ(sun->emotion(), "delighted");
}

}  // namespace
}  // namespace khv::game
