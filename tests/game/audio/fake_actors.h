/*
 * Provides nodes whose signals and plain fields a test emits and sets directly, and one function
 * that makes the game's audio classes accept them. The recognise calls register a node type, some
 * with readers for its state, such as a cat's kind or a block's material. A test then puts a voice
 * under a fake actor and emits that actor's signals.
 */
#pragma once

#include <string>
#include <vector>

#include "game/audio/cat_voice.h"
#include "game/audio/dog_voice.h"
#include "game/audio/world_audio.h"
#include "platform/core/node.h"
#include "platform/core/signal.h"
#include "platform/math/vec2.h"

// Small stand-ins with the signals of the round's actors, so the audio can be driven without physics.
namespace khv::game::test {

struct FakeCat : platform::Node {
    explicit FakeCat(std::string kind_id = {}) : Node("Cat"), kind(std::move(kind_id)) {}
    platform::Signal<> meow_requested;
    std::string kind;
};

struct FakeDog : platform::Node {
    explicit FakeDog(std::string kind_id = {}) : Node("Dog"), kind(std::move(kind_id)) {}
    platform::Signal<> bark_requested;
    platform::Signal<> idle_bark_requested;
    platform::Signal<> bark_interrupted;
    // Keeps the length of every bark passed in, so a test can tell a bark that reached the dog
    // from one that was refused.
    void show_bark(double seconds) { shown.push_back(seconds); }
    std::string kind;
    double frost_time_left = 0.0;
    bool knocked_out = false;
    std::vector<double> shown;
};

struct FakeBlock : platform::Node {
    explicit FakeBlock(std::string material = "wood") : Node("Block"), material_id(std::move(material)) {}
    platform::Signal<std::string> material_hit;
    platform::Signal<> destroyed;
    std::string material_id;
};

struct FakeWeight : platform::Node {
    FakeWeight() : Node("Weight") {}
    platform::Signal<std::string> material_hit;
    platform::Signal<> released;
};

struct FakeSlingshot : platform::Node {
    FakeSlingshot() : Node("Slingshot") {}
    platform::Signal<> tension_started;
    platform::Signal<platform::Node*> launched;
};

struct FakeImpactFeedback : platform::Node {
    FakeImpactFeedback() : Node("ImpactFeedback") {}
    platform::Signal<platform::Vec2, double, std::string> impact_presented;
};

// Has to run before a voice is placed under a fake actor, which AudioFixture ensures in SetUp. The
// dog readers look at the live object, so a test can change frost_time_left or knocked_out after
// the voice exists and the next bark request sees it.
inline void recognise_fake_actors() {
    CatVoice::recognise_cats<FakeCat>([](const FakeCat& c) { return c.kind; });
    DogVoice::recognise_dogs<FakeDog>({[](const FakeDog& d) { return d.kind; },
                                       [](const FakeDog& d) { return d.knocked_out; },
                                       [](const FakeDog& d) { return d.frost_time_left; }});
    WorldAudio::recognise_slingshots<FakeSlingshot>();
    WorldAudio::recognise_blocks<FakeBlock>([](const FakeBlock& b) { return b.material_id; });
    WorldAudio::recognise_weights<FakeWeight>();
    WorldAudio::recognise_impact_feedback<FakeImpactFeedback>();
}

}  // namespace khv::game::test
