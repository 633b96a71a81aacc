#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/node.h"
#include "platform/math/vec2.h"

namespace khv::platform {
class RigidBody;
class PhysicsArea;
class StaticBody;
}  // namespace khv::platform

namespace khv::game {

class WoodenBlock;
class DogHouse;
class HangingWeight;
class DogTarget;
class CatProjectile;
struct CharacterDefinition;

// The body templates of the round's actors, as code. Every actor's constructor applies its template, so a
// body made any other way behaves the same.
//
// Settings chosen for the feel of the game:
//   collision layers  ground 1, blocks and houses 2, weights 4, dogs 8, cats 16; every body's mask holds all
//                     five, so everything collides with everything (a sheltered dog and a destroyed body
//                     clear their own bits). The dog's jump rule knows the ground by layer 1.
//   contact cap       8 points per body and step: a block lying on two others and struck by a cat needs 6.
//   cat               mass 2.0 kg at full size (between wood 1.4 and stone 2.6, so a cat moves a wooden
//                     tower but only rocks a stone one); no linear damping (the slingshot's preview is the
//                     exact ballistic arc), angular damping 0.6; continuous collision, so a cat at 2000 px/s
//                     does not pass through a 34 px block.
//   dog               mass 1.6 kg; angular damping 1.5 so a knocked dog does not roll across the yard;
//                     linear damping 0.1.
//   blocks, houses    angular damping 0.3, linear damping 0.05: towers topple, debris settles.
//   weight            frozen (static) until its rope breaks; angular damping 0.3.
//   rope              a 10 px wide sensor over the drawn rope, from 172 px to 32 px above the weight's
//   centre. voices            every dog carries a DogVoice child and every cat a CatVoice child, so each
//   actor made
//                     here barks or meows as it asks to.
//   thresholds        the defaults (260 px/s, 0.75 s grace, 0.25 s cooldown) for dogs and weights; blocks
//                     and houses take theirs from the material.
class ActorTemplates {
public:
    static constexpr uint32_t LAYER_GROUND = 1;
    static constexpr uint32_t LAYER_BLOCKS = 2;
    static constexpr uint32_t LAYER_WEIGHTS = 4;
    static constexpr uint32_t LAYER_DOGS = 8;
    static constexpr uint32_t LAYER_CATS = 16;
    static constexpr uint32_t MASK_ALL = 31;
    // Node kinds of the actors that the round's per-step walks pick out (see Node::is_kind).
    static constexpr uint8_t KIND_DOG = platform::Node::KIND_USER_0;
    static constexpr uint8_t KIND_CAT = platform::Node::KIND_USER_1;
    static constexpr int CONTACT_CAP = 8;
    static constexpr float CAT_MASS = 2.0f;
    static constexpr float DOG_MASS = 1.6f;
    static constexpr float GROUND_LINE = 620.0f;
    static constexpr float ROPE_WIDTH = 10.0f;
    static constexpr float ROPE_TOP = -172.0f;
    static constexpr float ROPE_BOTTOM = -32.0f;

    static void setup_block(platform::RigidBody& body);
    static void setup_weight(platform::RigidBody& body);
    static void setup_rope(platform::PhysicsArea& rope);
    static void setup_dog(platform::RigidBody& body);
    static void setup_cat(platform::RigidBody& body);

    // The ground of a round: a static slab on layer 1 whose top is the ground line, wide enough for the
    // world.
    static std::unique_ptr<platform::StaticBody> ground();
    static std::unique_ptr<WoodenBlock> block(platform::Vec2 position, platform::Vec2 size,
                                              const std::string& material);
    static std::unique_ptr<DogHouse> house(platform::Vec2 position, const std::string& material,
                                           const std::string& type);
    static std::unique_ptr<HangingWeight> weight(platform::Vec2 position);
    static std::unique_ptr<DogTarget> dog(const CharacterDefinition* definition, platform::Vec2 position);
    static std::unique_ptr<CatProjectile> cat(const CharacterDefinition* definition, platform::Vec2 position);
};

}  // namespace khv::game
