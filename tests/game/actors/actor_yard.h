#pragma once

// A small yard for actor tests: a tree with an "Actors" node, optionally the ground, driven in fixed steps
// (one physics step, one frame update and the end-of-frame flush per frame).

#include <memory>

#include "game/actors/actor_templates.h"
#include "platform/audio/audio_server.h"
#include "platform/core/scene_tree.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/static_body.h"
#include "platform/render/node_2d.h"

namespace khv::game::testing {

struct ActorYard {
    platform::SceneTree tree;
    platform::PhysicsWorld* world = platform::PhysicsWorld::of(&tree);
    platform::Node2D* actors = tree.root()->create_child<platform::Node2D>("Actors");

    explicit ActorYard(bool with_ground = true, bool with_gravity = true) {
        // Cats and dogs carry their voices: they play, silently, on the default buses.
        platform::AudioServer::get().set_forced_silent(true);
        platform::AudioServer::get().reset_buses();
        if (with_ground) tree.root()->add_child(ActorTemplates::ground());
        if (!with_gravity) world->set_gravity({0, 0});
    }
    template <class T>
    T* add(std::unique_ptr<T> node) {
        return actors->add_child(std::move(node));
    }
    void frames(int n = 1) {
        for (int i = 0; i < n; ++i) {
            tree.physics_step();
            tree.process_frame(platform::SceneTree::PHYSICS_STEP);
            tree.flush_end_of_frame();
        }
    }
    void seconds(double s) { frames(static_cast<int>(s * 60.0 + 0.5)); }
    template <class T>
    int count() const {
        int n = 0;
        for (platform::Node* c : actors->children())
            if (dynamic_cast<T*>(c) != nullptr && !c->is_queued_for_deletion()) ++n;
        return n;
    }
};

}  // namespace khv::game::testing
