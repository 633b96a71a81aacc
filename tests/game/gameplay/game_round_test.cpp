/*
 * Plays whole rounds in headless frames and checks the round's states, its counts, what it tells
 * the HUD and how it answers the HUD's requests. A fixture puts a GameRound with a recording HUD
 * into a scene tree, and the tests step the main loop at a fixed rate, so times appear as frame
 * counts, 60 to the second. The level and options have to be set before the round enters the tree,
 * because that is when it builds its yard. Many tests then launch the loaded cat, park it and wait
 * for the round to end the shot. The last part plays one yard with and without material patterns,
 * in separate trees, and compares the bodies exactly.
 */
#include "game/gameplay/game_round.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/actors/cat_projectile.h"
#include "game/actors/dog_house.h"
#include "game/actors/dog_target.h"
#include "game/actors/wooden_block.h"
#include "game/data/character_catalog.h"
#include "game/gameplay/aim_gesture_visual.h"
#include "game/gameplay/dog_markers.h"
#include "game/gameplay/game_camera.h"
#include "game/gameplay/input_script.h"
#include "game/gameplay/slingshot.h"
#include "game/ui/round_hud.h"
#include "game/visuals/cat_queue.h"
#include "platform/core/main_loop.h"
#include "platform/core/scene_tree.h"
#include "platform/physics/collision_shape.h"
#include "platform/render/draw_list.h"

namespace khv::game {
namespace {

using platform::Node;
using platform::SceneTree;
using platform::Vec2;

// A HUD that keeps what the round told it.
class RecordingHud : public Node, public RoundHud {
public:
    RecordingHud() : Node("HUD") {}
    void set_editor_preview(bool) override {}
    void set_campaign(bool, bool, int) override {}
    void set_result_cast(const std::vector<std::string>& kinds) override { cast = kinds; }
    void set_loadout(const CharacterDefinition& cat, const CharacterDefinition&, bool) override {
        // Appended, not overwritten, so a test can see how often a cat was loaded and in what
        // order.
        loadouts.push_back(cat.id);
    }
    void set_queue(const std::vector<std::string>& n, bool f) override {
        names = n;
        queue_flying = f;
    }
    void update_status(const std::string& t, int c, int d, bool) override {
        title = t;
        cats = c;
        dogs = d;
    }
    void set_ability_state(AbilityState s) override { ability = s; }
    void set_tutorial_hint(const std::string& m) override { hint = m; }
    void show_pause(bool p) override { pause_shown = p; }
    // Kept in the same form as the fixture's completed entries, {won, shots used, stars}, so the
    // two compare whole: a win with one shot at par 1 is {1, 1, 3}.
    void show_result(bool w, int s, int st) override { result = {w ? 1 : 0, s, st}; }

    std::vector<std::string> cast, loadouts, names;
    bool queue_flying = false, pause_shown = false;
    std::string title, hint;
    // No count can be -1, so this value shows that update_status has not been called.
    int cats = -1, dogs = -1;
    AbilityState ability = AbilityState::BEFORE_LAUNCH;
    std::vector<int> result;
};

// One dog on the ground at the far end of the yard, nothing else.
LevelDefinition lone_dog_level(int shots) {
    LevelDefinition l;
    l.shots = shots;
    l.dog_positions = {{1150, 595}};
    return l;
}

// The tree owns the round and the round owns its HUD. The round and hud pointers here own nothing
// and dangle once those nodes are freed.
class GameRoundTest : public ::testing::Test {
protected:
    // Builds a round for the level and returns it ready to play. The setup callback runs before
    // the round enters the tree, which is the last moment to set options the build reads, such as
    // campaign_mode.
    GameRound* start(const LevelDefinition& level, std::function<void(GameRound&)> setup = {}) {
        // An invalid level builds nothing, so the reason is reported here, ahead of the failures
        // that would follow from it. GoogleTest's ASSERT macros can't be used in a function that
        // returns a value.
        EXPECT_TRUE(level.is_valid()) << level.validity_problem();
        auto r = std::make_unique<GameRound>();
        r->level = level;
        // The HUD has to be a child before the round enters the tree: the build already sends it
        // names and counts, which some tests read without running a frame.
        hud = r->add_child(std::make_unique<RecordingHud>());
        if (setup) setup(*r);
        round = tree.root()->add_child(std::move(r));
        round->round_completed.connect([this](bool w, int s, int st) {
            completed.push_back({w ? 1 : 0, s, st});
        });
        loop.set_fixed_step(true);
        return round;
    }
    void frames(int n) {
        // With the fixed step on, a frame advances the game by 1/60 s although the elapsed time
        // passed in is zero, so results don't depend on the speed of the machine.
        for (int i = 0; i < n; ++i) loop.iterate(0.0);
    }
    // Launches the loaded cat and then puts it at rest on the ground beside the slingshot.
    CatProjectile* shoot_and_rest() {
        auto* cat = dynamic_cast<CatProjectile*>(round->slingshot()->loaded_projectile());
        EXPECT_NE(cat, nullptr);
        EXPECT_TRUE(round->slingshot()->launch_from_pull({-60, 30}));
        // The ground is at y 620, so a centre one radius above it touches without overlapping.
        // Both velocities are cleared after the launch, which has just set the cat moving;
        // otherwise it would not count as still.
        cat->set_global_position({420, 620 - CatProjectile::RADIUS});
        cat->set_linear_velocity({});
        cat->set_angular_velocity(0);
        return cat;
    }

    // The loop refers to the tree, so the tree is declared first and destroyed after it.
    SceneTree tree;
    platform::MainLoop loop{tree};
    GameRound* round = nullptr;
    RecordingHud* hud = nullptr;
    std::vector<std::vector<int>> completed;
};

// A cat that lies still from the start would end its shot at once if there were no minimum flight
// time.
TEST_F(GameRoundTest, AShotAtRestEndsAtTheMinimumFlightTime) {
    start(lone_dog_level(2));
    frames(30);  // the yard settles
    ASSERT_EQ(round->state(), RoundState::READY);
    shoot_and_rest();
    EXPECT_EQ(round->state(), RoundState::FLYING);
    EXPECT_EQ(round->shots_left(), 1);
    // 71 frames are 1.183 s, just short of the minimum of 1.2 s; the two that follow make 73
    // frames, or 1.217 s.
    frames(71);
    EXPECT_EQ(round->state(), RoundState::FLYING) << "not before 1.2 s";
    frames(2);
    EXPECT_EQ(round->state(), RoundState::READY);
    EXPECT_NE(round->slingshot()->loaded_projectile(), nullptr);
    // One loadout came from the build and one from loading the second cat.
    EXPECT_EQ(hud->loadouts.size(), 2u);
}

// Keeps the active cat floating sideways at 25 px/s, faster than still.
class Drifter : public Node {
public:
    explicit Drifter(platform::RigidBody* body) : _body(body) {}
    bool on = true;

protected:
    void _ready() override { set_physics_process(true); }
    void _physics_process(double) override {
        // Set again in each physics step, so the speed holds for as long as the drifter is on.
        if (auto* b = _body.get(); b != nullptr && on) b->set_linear_velocity({25, 0});
    }

private:
    // A weak reference, because the cat can be freed with its round before the drifter is.
    platform::WeakRef<platform::RigidBody> _body;
};

// The same drifting cat is tried with a cat left over and as the last one. With one left, the shot
// is cut off at ten seconds; the last cat may move on until it comes to rest.
TEST_F(GameRoundTest, AMovingShotEndsAfterTenSecondsOnlyWhileCatsRemain) {
    for (int shots : {2, 1}) {
        completed.clear();
        // The free is deferred to the end of a frame, so the old round is still in the tree when
        // the new one is added. From here on the test uses the pointers that start() sets anew.
        if (round != nullptr) round->queue_free();
        start(lone_dog_level(shots));
        frames(30);
        CatProjectile* cat = shoot_and_rest();
        cat->set_global_position({300, 200});
        // Without gravity the cat stays in the air and meets nothing. Even after the longest wait,
        // about 1200 frames or 20 s at 25 px/s, it has gone only some 500 px from x 300.
        cat->set_gravity_scale(0.0f);
        auto* drifter = tree.root()->create_child<Drifter>(cat);
        // 590 frames are 9.83 s, and the 12 after them make 10.03 s, so the limit falls between
        // the two checks.
        frames(590);
        EXPECT_EQ(round->state(), RoundState::FLYING) << shots;
        frames(12);
        if (shots == 2) {
            EXPECT_EQ(round->state(), RoundState::READY) << "ended by time";
        } else {
            frames(600);
            ASSERT_EQ(round->state(), RoundState::FLYING) << "the last cat has no time limit";
            drifter->on = false;
            // Switching the drifter off leaves the last speed on the body, and with no gravity it
            // would keep floating, so it is stopped by hand. The 60 frames then cover the 0.8 s of
            // stillness the round waits for.
            cat->set_linear_velocity({});
            frames(60);
            EXPECT_EQ(round->state(), RoundState::LOST);
            ASSERT_EQ(completed.size(), 1u);
            // Lost, one shot used, no stars.
            EXPECT_EQ(completed[0], (std::vector<int>{0, 1, 0}));
        }
        drifter->queue_free();
    }
}

// A frozen dog counts as something still going on, even though nothing in the yard moves. Without
// the frost this shot would be over after 73 frames.
TEST_F(GameRoundTest, AFrozenDogKeepsTheShotGoing) {
    start(lone_dog_level(2));
    frames(30);
    shoot_and_rest();
    // The level has no blocks or houses, so the dog is the first actor.
    auto* dog = dynamic_cast<DogTarget*>(round->actors()->child(0));
    ASSERT_NE(dog, nullptr);
    dog->apply_frost(3.0);
    frames(180);
    EXPECT_EQ(round->state(), RoundState::FLYING);
    frames(60);  // frost over at 3 s, then 0.8 s of stillness
    EXPECT_EQ(round->state(), RoundState::READY);
}

TEST_F(GameRoundTest, ACatLeavingTheWorldIsFreedAndTheShotStillEnds) {
    start(lone_dog_level(2));
    frames(30);
    CatProjectile* cat = shoot_and_rest();
    // The id is taken while the cat exists. Afterwards the pointer dangles, and only a lookup by
    // id can tell that the object is gone.
    const platform::ObjectId id = cat->instance_id();
    cat->set_global_position({1850, 300});
    frames(2);
    EXPECT_EQ(platform::Object::from_id(id), nullptr);
    EXPECT_EQ(round->active_cat(), nullptr);
    EXPECT_EQ(hud->ability, AbilityState::WAITING);
    // Together with the two frames before, 74 frames or 1.23 s: losing the cat does not shorten
    // the minimum flight time, and the round needs no cat to finish the shot.
    frames(72);
    EXPECT_EQ(round->state(), RoundState::READY);
}

// Dogs below the world count as defeated without being hit, and the win comes within three frames
// instead of waiting for the shot's minimum time.
TEST_F(GameRoundTest, ADogPushedOutOfTheWorldIsDefeatedAndTheLastOneWins) {
    struct Case {
        int par, shots_used_before_win;
        int stars;
    };
    // Wins with one shot used: par 0 gives nothing, par 1 three stars.
    const Case cases[] = {{0, 1, 0}, {1, 1, 3}};
    for (const Case& c : cases) {
        completed.clear();
        if (round != nullptr) round->queue_free();
        LevelDefinition l = lone_dog_level(3);
        // A second dog, so that the win has to wait until the count has gone from two to zero.
        l.dog_positions.push_back({1050, 595});
        l.par_shots = c.par;
        start(l);
        frames(30);
        shoot_and_rest();
        for (Node* n : round->actors()->children())
            if (auto* dog = dynamic_cast<DogTarget*>(n)) dog->set_global_position({600, 1150});
        frames(3);
        EXPECT_EQ(round->dogs_left(), 0);
        EXPECT_EQ(round->state(), RoundState::WON);
        ASSERT_EQ(completed.size(), 1u);
        EXPECT_EQ(completed[0], (std::vector<int>{1, c.shots_used_before_win, c.stars})) << "par " << c.par;
        // The HUD and the listeners of round_completed must be given the same result.
        EXPECT_EQ(hud->result, completed[0]);
        EXPECT_FALSE(round->slingshot()->is_enabled());
        // Over is over: no pause, nothing more counted.
        round->set_paused(true);
        EXPECT_FALSE(tree.is_paused());
    }
}

// Follows three cats through one shot. The HUD's names include the cat on the slingshot, while the
// row in the yard holds just those waiting behind it, so the two lists differ by one cat until a
// launch.
TEST_F(GameRoundTest, TheQueueAndTheNamesFollowTheCatSequence) {
    LevelDefinition l = lone_dog_level(3);
    l.cat_sequence = {"bomb", "zigzag", "heavy"};
    start(l);
    const auto name = [](const char* id) { return CharacterCatalog::find_cat(id).display_name; };
    const auto row_ids = [this] {
        std::vector<std::string> ids;
        for (const auto& c : round->cat_queue()->cats()) ids.push_back(c.id);
        return ids;
    };
    // No frame has run yet: the build itself fills the names, the row and the count.
    EXPECT_EQ(hud->names, (std::vector<std::string>{name("bomb"), name("zigzag"), name("heavy")}));
    EXPECT_FALSE(hud->queue_flying);
    EXPECT_EQ(row_ids(), (std::vector<std::string>{"zigzag", "heavy"}));
    EXPECT_EQ(hud->cast, l.cat_sequence);
    EXPECT_EQ(hud->cats, 3);
    frames(30);
    shoot_and_rest();
    EXPECT_EQ(hud->names, (std::vector<std::string>{name("zigzag"), name("heavy")}));
    EXPECT_TRUE(hud->queue_flying);
    // The row stays as it was during the flight. Its first cat leaves only when it is loaded for
    // the next shot, whereas the names dropped the launched cat at once.
    EXPECT_EQ(row_ids(), (std::vector<std::string>{"zigzag", "heavy"}));
    EXPECT_EQ(hud->cats, 2);
    // 75 frames are 1.25 s, past the minimum flight time, so the second cat is on the slingshot.
    frames(75);
    ASSERT_EQ(round->state(), RoundState::READY);
    EXPECT_EQ(hud->loadouts, (std::vector<std::string>{"bomb", "zigzag"}));
    EXPECT_EQ(row_ids(), (std::vector<std::string>{"heavy"}));
}

TEST_F(GameRoundTest, ADogOutOfSightGetsAnEdgeMarkerWhileItIsInPlay) {
    start(lone_dog_level(3));
    frames(5);
    auto* markers = dynamic_cast<DogMarkers*>(round->find_child("DogMarkers"));
    ASSERT_NE(markers, nullptr);
    EXPECT_TRUE(markers->markers().empty());
    DogTarget* dog = nullptr;
    for (Node* n : round->actors()->children())
        if (auto* d = dynamic_cast<DogTarget*>(n)) dog = d;
    ASSERT_NE(dog, nullptr);
    // To the right of the 1280 px wide view but still inside the world; a dog outside the world
    // would be defeated and have no marker.
    dog->set_global_position({1750, 450});
    frames(2);
    ASSERT_EQ(markers->markers().size(), 1u);
    // The marker itself has to lie within the view, with its direction pointing mostly to the
    // right, towards the dog.
    EXPECT_LT(markers->markers()[0].at.x, 1280.0f);
    EXPECT_GT(markers->markers()[0].direction.x, 0.9f);
    // A dog moving out there moves its marker without drawing it again.
    ASSERT_EQ(markers->child_count(), 1u);
    auto* badge = dynamic_cast<platform::Node2D*>(markers->children().front());
    ASSERT_NE(badge, nullptr);
    // Nothing draws pictures in these headless frames: record them here as a frame's drawing would, so
    // that a redraw asked for in between shows as a new picture.
    badge->update_picture();
    const uint64_t drawn = badge->picture_version();
    const Vec2 before = badge->position();
    dog->set_global_position({1800, 150});
    frames(2);
    // If moving the badge had asked for a redraw, this call would record a new picture and raise
    // the version.
    badge->update_picture();
    EXPECT_NE(badge->position(), before);
    EXPECT_EQ(badge->picture_version(), drawn);
    dog->set_global_position({1150, 560});
    frames(2);
    EXPECT_TRUE(markers->markers().empty());
    // Back in view, the badge node is removed and not merely hidden.
    EXPECT_EQ(markers->child_count(), 0u);
}

// Checks both sides of the rule: a round in play pauses and tells the HUD, while a finished one
// leaves the tree running, so a pause can't cover the result.
TEST_F(GameRoundTest, LosingTheFocusPausesOnlyWhilePlaying) {
    start(lone_dog_level(1));
    frames(5);
    tree.notify_application(platform::NOTIFICATION_APPLICATION_FOCUS_OUT);
    EXPECT_TRUE(tree.is_paused());
    EXPECT_TRUE(hud->pause_shown);
    round->toggle_pause();
    EXPECT_FALSE(tree.is_paused());
    EXPECT_FALSE(hud->pause_shown);
    // After the result it does not.
    for (Node* n : round->actors()->children())
        if (auto* dog = dynamic_cast<DogTarget*>(n)) dog->destroy();
    // Destroying the last dog wins the round even though no cat was launched.
    frames(2);
    ASSERT_EQ(round->state(), RoundState::WON);
    tree.notify_application(platform::NOTIFICATION_APPLICATION_FOCUS_OUT);
    EXPECT_FALSE(tree.is_paused());
}

TEST_F(GameRoundTest, AnInvalidLevelBuildsNothing) {
    LevelDefinition l = lone_dog_level(1);
    l.shots = 0;
    // Put together by hand because start() expects a valid level. Zero shots is what makes this
    // one invalid.
    auto r = std::make_unique<GameRound>();
    r->level = l;
    hud = r->add_child(std::make_unique<RecordingHud>());
    round = tree.root()->add_child(std::move(r));
    EXPECT_FALSE(round->is_built());
    EXPECT_EQ(round->actors()->child_count(), 0u);
    EXPECT_EQ(round->slingshot()->loaded_projectile(), nullptr);
    // Still the initial value, so the round sent no status to the HUD.
    EXPECT_EQ(hud->cats, -1);
}

// The HUD only emits signals. The round handles pause and camera reset itself, and passes restart
// and menu on through its own signals for its owner to act on.
TEST_F(GameRoundTest, TheHudsRequestsReachTheRound) {
    start(lone_dog_level(2), [](GameRound& r) { r.campaign_mode = true; });
    int restarts = 0, menus = 0;
    round->restart_requested.connect([&] { ++restarts; });
    round->menu_requested.connect([&] { ++menus; });
    hud->pause_requested.emit();
    EXPECT_TRUE(tree.is_paused());
    hud->restart_requested.emit();
    EXPECT_FALSE(tree.is_paused()) << "a restart unpauses";
    EXPECT_EQ(restarts, 1);
    hud->menu_requested.emit();
    EXPECT_EQ(menus, 1);
    // No frame runs between the request and the check, so the reset has to take effect at once and
    // not glide back.
    round->camera()->set_zoom(1.8f);
    hud->camera_reset_requested.emit();
    EXPECT_FLOAT_EQ(round->camera()->zoom(), 1.0f);
}

// Plays the lesson with real touch events, once outside and once inside a campaign. The hints are
// the same in both; the gesture visual exists only in the campaign round.
TEST_F(GameRoundTest, TheAimLessonHintsFollowTheShotAndShowTheHandOnlyInCampaignRounds) {
    for (bool campaign : {false, true}) {
        if (round != nullptr) round->queue_free();
        LevelDefinition l = lone_dog_level(2);
        l.tutorial = "aim";
        start(l, [campaign](GameRound& r) { r.campaign_mode = campaign; });
        EXPECT_EQ(round->aim_gesture() != nullptr, campaign);
        frames(2);
        EXPECT_EQ(hud->hint, "Шаг 1/2. Возьми кошку у рогатки мышью или пальцем.");
        if (campaign) {
            EXPECT_TRUE(round->aim_gesture()->is_enabled());
        }
        const Vec2 view_origin = round->slingshot()->global_position();  // the camera shows the world 1:1
        testing::touch(tree, 0, view_origin, true);
        frames(1);
        EXPECT_EQ(hud->hint, "Шаг 2/2. Потяни назад, наведи точки на собаку и отпусти.");
        // The finger moves by the same pull as in shoot_and_rest, and letting go there launches
        // the cat, so the state is FLYING before another frame runs.
        testing::drag(tree, 0, view_origin + Vec2{-60, 30});
        testing::touch(tree, 0, view_origin + Vec2{-60, 30}, false);
        ASSERT_EQ(round->state(), RoundState::FLYING);
        frames(1);
        EXPECT_EQ(hud->hint, "Выстрел получился! Чем сильнее натяжение, тем дальше полёт.");
        if (campaign) {
            EXPECT_FALSE(round->aim_gesture()->is_enabled()) << "gone for good after the first launch";
        }
        // The round is taken out and the deferred frees are run at once, so the next pass begins
        // with no older round in the tree. The pointer is cleared because the check at the top of
        // the loop would otherwise use a freed object.
        tree.root()->remove_child(round)->queue_free();
        round = nullptr;
        tree.flush_end_of_frame();
    }
}

TEST_F(GameRoundTest, TheShelterLessonOpensWhenAHouseBreaks) {
    LevelDefinition l = lone_dog_level(2);
    l.tutorial = "shelter";
    l.dog_house_materials = {"wood"};
    l.dog_house_types = {"classic"};
    start(l);
    frames(2);
    EXPECT_EQ(hud->hint, "Шаг 1/2. Разрушь будку: пока она цела, собака защищена.");
    // With a house over the dog, the house comes first among the actors; in the levels without
    // one, that place is the dog's.
    auto* house = dynamic_cast<DogHouse*>(round->actors()->child(0));
    ASSERT_NE(house, nullptr);
    house->destroy();
    frames(2);
    EXPECT_EQ(hud->hint, "Шаг 2/2. Укрытие открыто! Теперь попади в собаку.");
    EXPECT_EQ(round->state(), RoundState::READY) << "the dog is still there";
}

}  // namespace
}  // namespace khv::game

namespace khv::game {
namespace {

// A yard with blocks of every material, upright and lying, and a house of every type, each type in
// another material.
LevelDefinition every_material_yard() {
    // The block lists run in parallel, entry i describing one block, and so do the dog and house
    // lists. Keep their lengths equal when adding to them.
    LevelDefinition l;
    l.shots = 3;
    // Positions are centres. The first two blocks, 110 high at y 565, stand on the ground at 620
    // and reach up to 510; the third, 20 high at y 500, has its lower edge at 510 and so lies
    // exactly across them.
    l.block_positions = {{415, 565}, {455, 565},  {435, 500}, {1215, 592},
                         {560, 487}, {1100, 455}, {720, 546}};
    l.block_sizes = {{30, 110}, {30, 110}, {90, 20}, {46, 56}, {140, 18}, {150, 18}, {100, 16}};
    l.block_materials = {"wood", "glass", "metal", "stone", "wood", "glass", "stone"};
    l.dog_positions = {{560, 595}, {720, 595}, {900, 595}, {1100, 595}};
    l.dog_house_materials = {"wood", "stone", "glass", "metal"};
    l.dog_house_types = {"classic", "barrel", "igloo", "fortress"};
    return l;
}

// What the physics world knows of one body of the yard, after some frames of play.
struct BodyRecord {
    // The type stays empty for a plain block, as only houses have one.
    std::string material, type;
    Vec2 position;
    float rotation, mass, friction;
    int hits_left;
    std::vector<platform::CollisionShape> shapes;
};

// Entry i of both lists belongs to the same block or house.
struct PlayedYard {
    std::vector<BodyRecord> bodies;
    std::vector<platform::DrawList> pictures;
};

// Plays the yard in a tree of its own, so that runs share nothing, and returns copies, since the
// tree and its actors are gone when the function ends.
PlayedYard play_yard(bool patterns, bool switched_later) {
    SceneTree tree;
    platform::MainLoop loop(tree);
    loop.set_fixed_step(true);
    auto made = std::make_unique<GameRound>();
    made->level = every_material_yard();
    // With (true, true) the round starts without patterns and gets them after the first frame;
    // with (true, false) it has them from the build on.
    made->material_patterns = patterns && !switched_later;
    GameRound* round = tree.root()->add_child(std::move(made));
    loop.iterate(0.0);
    if (switched_later) {
        // Pictures drawn without the patterns are drawn again once the option is switched on.
        for (Node* child : round->actors()->children())
            if (auto* block = dynamic_cast<WoodenBlock*>(child)) block->update_picture();
        round->set_material_patterns(patterns);
        for (Node* child : round->actors()->children())
            if (auto* block = dynamic_cast<WoodenBlock*>(child)) EXPECT_TRUE(block->is_redraw_queued());
    }
    // The first cat flies into the yard, so bodies are hit and fall while the frames run.
    round->slingshot()->launch_from_pull({-95, 40});
    // 150 frames are 2.5 s. Each run must step the same number of frames, or the exact comparison
    // of positions would fail for that reason alone.
    for (int i = 0; i < 150; ++i) loop.iterate(0.0);
    PlayedYard yard;
    for (Node* child : round->actors()->children()) {
        auto* block = dynamic_cast<WoodenBlock*>(child);
        // Dogs are skipped. Houses pass, because a DogHouse is a WoodenBlock too.
        if (block == nullptr) continue;
        auto* house = dynamic_cast<DogHouse*>(block);
        yard.bodies.push_back({block->material_id, house != nullptr ? house->house_type : "",
                               block->global_position(), block->global_rotation(), block->mass(),
                               block->friction(), block->hits_left(), block->shapes()});
        block->update_picture();
        yard.pictures.push_back(block->draw_list());
    }
    return yard;
}

bool same_shapes(const std::vector<platform::CollisionShape>& a,
                 const std::vector<platform::CollisionShape>& b) {
    // Comes first so that b[i] stays in range below. Shapes are compared by position, so the same
    // shapes in another order count as different.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].kind != b[i].kind || a[i].radius != b[i].radius || !(a[i].size == b[i].size) ||
            !(a[i].offset == b[i].offset) || a[i].points != b[i].points)
            return false;
    }
    return true;
}

// The materials' patterns are pictures only: with them on, from the start or switched on in play, every
// block and house has the same shapes, mass and friction, and the same shot moves and breaks the yard
// exactly as without them, while each picture shows more.
TEST(MaterialPatterns, ChangeNoHitBoxAndNothingOfThePlay) {
    const PlayedYard plain = play_yard(false, false);
    ASSERT_FALSE(plain.bodies.empty());
    for (const bool switched_later : {false, true}) {
        SCOPED_TRACE(switched_later ? "switched on in play" : "on from the start");
        const PlayedYard patterned = play_yard(true, switched_later);
        // The loop uses one index for both yards, so a difference in length has to stop the test
        // here. It would also mean that another number of bodies broke.
        ASSERT_EQ(patterned.bodies.size(), plain.bodies.size());
        for (size_t i = 0; i < plain.bodies.size(); ++i) {
            const BodyRecord &a = plain.bodies[i], &b = patterned.bodies[i];
            SCOPED_TRACE(a.material + " " + a.type);
            EXPECT_EQ(b.material, a.material);
            EXPECT_EQ(b.type, a.type);
            EXPECT_TRUE(same_shapes(b.shapes, a.shapes));
            EXPECT_EQ(b.mass, a.mass);
            EXPECT_EQ(b.friction, a.friction);
            // Floats are compared exactly on purpose: two runs of the same fixed steps give the
            // same values, so even the slightest influence of the patterns shows.
            EXPECT_EQ(b.position, a.position);
            EXPECT_EQ(b.rotation, a.rotation);
            EXPECT_EQ(b.hits_left, a.hits_left);
            EXPECT_GT(patterned.pictures[i].commands.size(), plain.pictures[i].commands.size());
        }
    }
    // The shot did move the yard (or broke some of it): the comparison is of a yard in play, not one at
    // rest.
    const LevelDefinition start = every_material_yard();
    // The yard starts with 7 blocks and 4 houses, one for each dog, so fewer than 11 bodies means
    // something broke. In that case the indices below may have shifted, but moved is already true.
    bool moved = plain.bodies.size() < start.block_positions.size() + start.dog_positions.size();
    for (size_t i = 0; i < plain.bodies.size() && i < start.block_positions.size(); ++i)
        moved = moved || plain.bodies[i].position.distance_to(start.block_positions[i]) > 1.0f;
    EXPECT_TRUE(moved);
}

}  // namespace
}  // namespace khv::game
