/*
 * Prepares the round's actors in two stages. The setup functions give a bare body its layers,
 * mask, damping and, where fixed, its mass and shape; the factories then construct an actor, fill
 * in its fields and place it. The factories do not call the setup functions, which belong in the
 * actors' constructors. The ground is the exception and is configured wholly in its factory. Each
 * factory hands ownership to the caller, who adds the actor to a tree.
 */
#include "game/actors/actor_templates.h"

#include "game/actors/cat_projectile.h"
#include "game/actors/dog_house.h"
#include "game/actors/dog_target.h"
#include "game/actors/hanging_weight.h"
#include "game/actors/wooden_block.h"
#include "game/audio/cat_voice.h"
#include "game/audio/dog_voice.h"
#include "platform/physics/physics_area.h"
#include "platform/physics/static_body.h"

namespace khv::game {

using platform::CollisionShape;
using platform::Vec2;

// Mass and shape are left out because a block's size and material are assigned after its
// constructor has run.
void ActorTemplates::setup_block(platform::RigidBody& body) {
    body.set_collision_layer(LAYER_BLOCKS);
    body.set_collision_mask(MASK_ALL);
    body.set_max_contacts_reported(CONTACT_CAP);
    body.set_linear_damp(0.05f);
    body.set_angular_damp(0.3f);
}

void ActorTemplates::setup_weight(platform::RigidBody& body) {
    body.set_collision_layer(LAYER_WEIGHTS);
    body.set_collision_mask(MASK_ALL);
    body.set_max_contacts_reported(CONTACT_CAP);
    body.set_angular_damp(0.3f);
    body.set_shape(CollisionShape::rectangle({HangingWeight::WIDTH, HangingWeight::HEIGHT}));
    body.set_frozen(true);
}

void ActorTemplates::setup_rope(platform::PhysicsArea& rope) {
    // On layer 0 the rope cannot be found by others, while its mask still lets it notice bodies
    // that enter.
    rope.set_collision_layer(0);
    rope.set_collision_mask(MASK_ALL);
    // The rectangle is placed by its centre: 0.5 * (-172 - 32) = -102, with a height of 140, which
    // spans -172 to -32.
    rope.set_position({0.0f, 0.5f * (ROPE_TOP + ROPE_BOTTOM)});
    rope.set_shape(CollisionShape::rectangle({ROPE_WIDTH, ROPE_BOTTOM - ROPE_TOP}));
}

void ActorTemplates::setup_dog(platform::RigidBody& body) {
    body.set_collision_layer(LAYER_DOGS);
    body.set_collision_mask(MASK_ALL);
    body.set_max_contacts_reported(CONTACT_CAP);
    body.set_mass(DOG_MASS);
    body.set_linear_damp(0.1f);
    body.set_angular_damp(1.5f);
}

void ActorTemplates::setup_cat(platform::RigidBody& body) {
    body.set_collision_layer(LAYER_CATS);
    body.set_collision_mask(MASK_ALL);
    body.set_max_contacts_reported(CONTACT_CAP);
    body.set_mass(CAT_MASS);
    body.set_angular_damp(0.6f);
    body.set_continuous(true);
    body.set_freeze_mode(platform::RigidBody::FreezeMode::KINEMATIC);
    // A cat starts frozen, so gravity cannot pull it away before something unfreezes it.
    body.set_frozen(true);
}

std::unique_ptr<platform::StaticBody> ActorTemplates::ground() {
    auto g = std::make_unique<platform::StaticBody>("Ground");
    g->set_collision_layer(LAYER_GROUND);
    g->set_collision_mask(MASK_ALL);
    // The centre lies half the slab's height below the ground line: 620 + 200 = 820, so the top
    // edge is at 620. Sideways it reaches from 700 - 2200 = -1500 to 2900.
    g->set_position({700.0f, GROUND_LINE + 200.0f});
    g->set_shape(CollisionShape::rectangle({4400.0f, 400.0f}));
    return g;
}

std::unique_ptr<WoodenBlock> ActorTemplates::block(Vec2 position, Vec2 size, const std::string& material) {
    auto b = std::make_unique<WoodenBlock>("Block");
    b->size = size;
    b->material_id = material;
    b->set_position(position);
    return b;
}

std::unique_ptr<DogHouse> ActorTemplates::house(Vec2 position, const std::string& material,
                                                const std::string& type) {
    auto h = std::make_unique<DogHouse>("DogHouse");
    h->material_id = material;
    h->house_type = type;
    h->set_position(position);
    return h;
}

std::unique_ptr<HangingWeight> ActorTemplates::weight(Vec2 position) {
    auto w = std::make_unique<HangingWeight>("HangingWeight");
    w->set_position(position);
    return w;
}

// A null definition leaves the dog's own default in place. Otherwise the definition is copied, so
// the pointer need not outlive the call.
std::unique_ptr<DogTarget> ActorTemplates::dog(const CharacterDefinition* definition, Vec2 position) {
    auto d = std::make_unique<DogTarget>("Dog");
    if (definition != nullptr) d->definition = *definition;
    d->set_position(position);
    d->create_child<DogVoice>();
    return d;
}

std::unique_ptr<CatProjectile> ActorTemplates::cat(const CharacterDefinition* definition, Vec2 position) {
    auto c = std::make_unique<CatProjectile>("Cat");
    if (definition != nullptr) c->definition = *definition;
    c->set_position(position);
    c->create_child<CatVoice>();
    return c;
}

}  // namespace khv::game
