// Screenshot scene "actors": a small yard a moment into the action. Blocks of the four materials (one
// cracked), a dog house of each type with its dog, a weight on its rope and one falling, a dog under frost,
// a cat of every ability kind with its effect running, their bursts, an impact burst and a knocked-out
// dog's echo. The yard runs through the real physics for a few frames before the picture is taken.
#include <functional>
#include <string>
#include <vector>

#include "cli/screenshot_scene.h"
#include "game/actors/actor_templates.h"
#include "game/actors/breakable_rope.h"
#include "game/actors/cat_projectile.h"
#include "game/actors/dog_house.h"
#include "game/actors/dog_target.h"
#include "game/actors/hanging_weight.h"
#include "game/actors/wooden_block.h"
#include "game/data/character_catalog.h"
#include "game/data/dog_house_types.h"
#include "game/effects/impact_burst.h"
#include "platform/core/scene_tree.h"
#include "platform/physics/static_body.h"
#include "platform/render/canvas.h"
#include "platform/render/node_2d.h"

namespace {

using namespace khv::game;
using khv::platform::Canvas;
using khv::platform::Color;
using khv::platform::Node2D;
using khv::platform::Rect2;
using khv::platform::SceneTree;
using khv::platform::Vec2;
using khv::platform::WeakRef;

class GroundStrip : public Node2D {
protected:
    void _draw(Canvas& canvas) override {
        canvas.draw_rect(Rect2{-200, ActorTemplates::GROUND_LINE, 1700, 200}, Color::hex("8fb573"));
        canvas.draw_rect(Rect2{-200, ActorTemplates::GROUND_LINE, 1700, 6}, Color::hex("6f9a58"));
    }
};

void frames(SceneTree& tree, int n) {
    for (int i = 0; i < n; ++i) {
        tree.physics_step();
        tree.process_frame(SceneTree::PHYSICS_STEP);
        tree.flush_end_of_frame();
    }
}

bool build_actors_scene(khv::cli::ScreenshotContext& ctx) {
    ctx.clear_color = Color::hex("cfe6ee");
    SceneTree& tree = ctx.tree;
    // The view already stretches the 1280 x 720 yard to the picture; the yard itself stays in world pixels,
    // so the physics runs the same moment whatever --size asks for.
    auto* view = tree.root()->create_child<Node2D>("View");
    view->create_child<GroundStrip>();
    view->add_child(ActorTemplates::ground());
    auto* actors = view->create_child<Node2D>("Actors");

    // Blocks: wood upright, glass lying, cracked stone, metal.
    actors->add_child(ActorTemplates::block({70, 550}, {34, 140}, "wood"));
    actors->add_child(ActorTemplates::block({160, 603}, {140, 34}, "glass"));
    WoodenBlock* stone = actors->add_child(ActorTemplates::block({160, 551}, {120, 70}, "stone"));
    actors->add_child(ActorTemplates::block({250, 550}, {34, 140}, "metal"));

    // A weight on its rope, and one whose rope was just cut.
    actors->add_child(ActorTemplates::weight({1210, 330}));
    HangingWeight* falling = actors->add_child(ActorTemplates::weight({330, 250}));

    // A house of each type and material, each with its dog inside.
    const std::vector<std::string> materials = {"wood", "stone", "glass", "metal"};
    const std::vector<std::string> dogs = {"scout", "armored", "jumper", "scout"};
    for (size_t i = 0; i < DogHouseTypes::IDS.size(); ++i) {
        const std::string type(DogHouseTypes::IDS[i]);
        const Vec2 size = DogHouse::size_for(type);
        DogHouse* house = actors->add_child(ActorTemplates::house(
            {420.0f + 175.0f * static_cast<float>(i), ActorTemplates::GROUND_LINE - 0.5f * size.y},
            materials[i], type));
        DogTarget* dog =
            actors->add_child(ActorTemplates::dog(&CharacterCatalog::find_dog(dogs[i]), house->position()));
        dog->enter_shelter(house);
    }
    // A dog out in the open under frost, and one about to be knocked out.
    DogTarget* cold =
        actors->add_child(ActorTemplates::dog(&CharacterCatalog::find_dog("armored"), {1110, 595}));
    DogTarget* beaten =
        actors->add_child(ActorTemplates::dog(&CharacterCatalog::find_dog("jumper"), {1000, 595}));

    // A cat of every kind in flight.
    struct Throw {
        const char* kind;
        Vec2 at;
        Vec2 velocity;
    };
    const std::vector<Throw> throws = {
        {"classic", {110, 150}, {700, -80}},  {"heavy", {300, 110}, {500, -60}},
        {"wind", {470, 170}, {600, -120}},    {"magnet", {200, 420}, {400, -200}},
        {"ghost", {650, 120}, {650, -40}},    {"homing", {830, 160}, {600, -90}},
        {"splitter", {960, 120}, {650, -60}}, {"zigzag", {600, 300}, {520, -50}},
        {"frost", {1110, 420}, {200, -60}},   {"bomb", {1250, 80}, {-100, 0}},
    };
    // Cats may be gone after a few frames (a hit, a split): they are held by weak reference.
    std::vector<WeakRef<CatProjectile>> cats;
    for (const Throw& t : throws) {
        CatProjectile* cat =
            actors->add_child(ActorTemplates::cat(&CharacterCatalog::find_cat(t.kind), t.at));
        cat->launch(t.velocity);
        cats.emplace_back(cat);
    }
    frames(tree, 18);
    for (const WeakRef<CatProjectile>& ref : cats)
        if (CatProjectile* cat = ref.get(); cat != nullptr && cat->kind() != "zigzag")
            cat->activate_ability();
    stone->receive_hit(500);
    falling->rope()->receive_hit(1000);
    cold->apply_frost(2.4);
    beaten->destroy();
    frames(tree, 8);
    auto impact = std::make_unique<ImpactBurst>();
    impact->material_id = "glass";
    impact->intensity = 0.8f;
    impact->set_position({160, 590});
    impact->elapsed = 0.1;
    actors->add_child(std::move(impact));
    frames(tree, 1);
    return true;
}

}  // namespace

KHV_SCREENSHOT_SCENE(
    actors, "a small yard mid-action: blocks, houses with dogs, weights, every ability, bursts and an echo",
    build_actors_scene);
