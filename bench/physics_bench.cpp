// The physics layer against raw Box2D on the worst legal yard, the stillness of a tall stack, and the
// frame cost of a legal yard that piles all of its 600 bodies on one point.
//
// The raw side builds the very same Box2D bodies (shapes with the same skin compensation, the same masses,
// the same solver iterations) and only calls b2World::Step. Our side runs the whole layer: the tree's
// physics step, the contact recording, every body's force-integration step reading its contacts, and the
// areas' reports. Both measure the first 1.5 s after the yard is built, while 140 dogs land on it.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <vector>

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include "bench_suite.h"
#include "game/audio/background_music.h"
#include "game/gameplay/game_round.h"
#include "game/gameplay/round_scene.h"
#include "platform/audio/audio_server.h"
#include "platform/core/main_loop.h"
#include "platform/core/scene_tree.h"
#include "platform/physics/physics_area.h"
#include "platform/physics/physics_body_state.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/static_body.h"

namespace {

using namespace khv::platform;

constexpr int STEPS_PER_RUN = 90;
constexpr int CONTACT_CAP = 8;

struct Piece {
    enum Kind { BLOCK, HOUSE, DOG, SHELTERED_DOG, WEIGHT, ROPE, GROUND } kind;
    Vec2 position;
    Vec2 size;     // boxes
    float radius;  // dogs
    float mass;
};

// 200 blocks in 20 stacks, 60 houses on them with a dog inside each, 140 more dogs dropping in from
// above, and 200 weights hanging on their ropes over the yard.
std::vector<Piece> worst_yard() {
    std::vector<Piece> yard;
    yard.push_back({Piece::GROUND, {640, 720}, {4000, 200}, 0, 0});
    for (int s = 0; s < 20; ++s) {
        const float x = 421.0f + 42.0f * s;
        for (int i = 0; i < 10; ++i)
            yard.push_back({Piece::BLOCK, {x, 620.0f - 11.0f - 22.0f * i}, {36, 22}, 0, 2.0f});
        for (int h = 0; h < 3; ++h) {
            const Vec2 at{x, 400.0f - 17.0f - 34.0f * h};
            yard.push_back({Piece::HOUSE, at, {40, 34}, 0, 4.0f});
            yard.push_back({Piece::SHELTERED_DOG, at, {}, 12.0f, 3.0f});
        }
    }
    for (int d = 0; d < 140; ++d) {
        const int row = d / 16, col = d % 16;
        yard.push_back(
            {Piece::DOG, {430.0f + 52.0f * col + 9.0f * (row % 2), 250.0f - 56.0f * row}, {}, 25.0f, 3.0f});
    }
    for (int w = 0; w < 200; ++w) {
        const Vec2 at{420.0f + 8.0f * (w % 100), -420.0f - 180.0f * (w / 100)};
        yard.push_back({Piece::WEIGHT, at, {76, 64}, 0, 12.0f});
        yard.push_back({Piece::ROPE, at + Vec2{0, -102}, {6, 140}, 0, 0});
    }
    return yard;
}

// --- Our layer. ---

class YardBody : public RigidBody {
public:
    float strongest = 0.0f;

protected:
    // What an impact rule does with its contacts: group by the other body, sum impulses, compare speeds.
    void _integrate_forces(PhysicsBodyState& state) override {
        struct Group {
            ObjectId other;
            float impulse;
            float speed;
        };
        Group groups[CONTACT_CAP];
        int n = 0;
        for (const PhysicsContact& c : state.contacts()) {
            int g = 0;
            while (g < n && groups[g].other != c.collider_id) ++g;
            if (g == n) groups[n++] = {c.collider_id, 0.0f, 0.0f};
            groups[g].impulse += c.impulse.length();
            groups[g].speed = std::max(groups[g].speed, (c.local_velocity - c.collider_velocity).length());
        }
        for (int g = 0; g < n; ++g)
            strongest = std::max(strongest, std::max(groups[g].speed, groups[g].impulse / mass()));
    }
};

struct OurYard {
    SceneTree tree;
    std::vector<YardBody*> bodies;
    int entered = 0;

    OurYard() {
        for (const Piece& p : worst_yard()) {
            if (p.kind == Piece::GROUND) {
                auto* g = tree.root()->create_child<StaticBody>();
                g->set_position(p.position);
                g->set_shape(CollisionShape::rectangle(p.size));
                continue;
            }
            if (p.kind == Piece::ROPE) {
                auto* a = tree.root()->create_child<PhysicsArea>();
                a->set_position(p.position);
                a->set_shape(CollisionShape::rectangle(p.size));
                a->body_entered.connect([this](CollisionObject*) { ++entered; });
                continue;
            }
            auto b = std::make_unique<YardBody>();
            b->set_position(p.position);
            b->set_shape(p.radius > 0 ? CollisionShape::circle(p.radius) : CollisionShape::rectangle(p.size));
            b->set_mass(p.mass);
            b->set_max_contacts_reported(CONTACT_CAP);
            if (p.kind == Piece::WEIGHT) b->set_frozen(true);
            if (p.kind == Piece::SHELTERED_DOG) {
                b->set_frozen(true);
                b->set_collision_layer(0);
                b->set_collision_mask(0);
            }
            bodies.push_back(tree.root()->add_child(std::move(b)));
        }
    }
    void step() { tree.physics_step(); }
};

// --- Raw Box2D with the same bodies. ---

struct RawYard {
    b2World world{b2Vec2(0.0f, PhysicsWorld::DEFAULT_GRAVITY / PhysicsWorld::PIXELS_PER_METRE)};

    static b2Vec2 m(Vec2 px) {
        return {px.x / PhysicsWorld::PIXELS_PER_METRE, px.y / PhysicsWorld::PIXELS_PER_METRE};
    }

    RawYard() {
        const float inset = b2_polygonRadius - 0.5f * b2_linearSlop;
        for (const Piece& p : worst_yard()) {
            b2BodyDef def;
            def.position = m(p.position);
            const bool dynamic = p.kind == Piece::BLOCK || p.kind == Piece::HOUSE || p.kind == Piece::DOG;
            def.type = dynamic ? b2_dynamicBody : b2_staticBody;
            b2Body* body = world.CreateBody(&def);
            b2FixtureDef fd;
            fd.density = 1.0f;
            fd.friction = 1.0f;
            fd.isSensor = p.kind == Piece::ROPE;
            if (p.kind == Piece::SHELTERED_DOG) {
                fd.filter.categoryBits = 0;
                fd.filter.maskBits = 0;
            }
            b2CircleShape circle;
            b2PolygonShape box;
            if (p.radius > 0) {
                circle.m_radius = p.radius / PhysicsWorld::PIXELS_PER_METRE;
                fd.shape = &circle;
            } else {
                box.SetAsBox(0.5f * p.size.x / PhysicsWorld::PIXELS_PER_METRE - inset,
                             0.5f * p.size.y / PhysicsWorld::PIXELS_PER_METRE - inset);
                fd.shape = &box;
            }
            body->CreateFixture(&fd);
            if (dynamic) {
                b2MassData md;
                body->GetMassData(&md);
                md.I *= p.mass / md.mass;
                md.mass = p.mass;
                body->SetMassData(&md);
            }
        }
    }
    void step() {
        world.Step(static_cast<float>(SceneTree::PHYSICS_STEP), PhysicsWorld::VELOCITY_ITERATIONS,
                   PhysicsWorld::POSITION_ITERATIONS);
    }
};

// range(0): 0 raw, 1 ours; range(1): the round, so the two sides alternate on a shared machine.
void BM_PhysicsYard(benchmark::State& state) {
    const bool ours = state.range(0) == 1;
    long long steps = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<OurYard> our = ours ? std::make_unique<OurYard>() : nullptr;
        std::unique_ptr<RawYard> raw = ours ? nullptr : std::make_unique<RawYard>();
        state.ResumeTiming();
        for (int i = 0; i < STEPS_PER_RUN; ++i) {
            if (ours) {
                our->step();
            } else {
                raw->step();
            }
        }
        steps += STEPS_PER_RUN;
        state.PauseTiming();
        our.reset();
        raw.reset();
        state.ResumeTiming();
    }
    state.counters["steps"] = static_cast<double>(steps);
}
BENCHMARK(BM_PhysicsYard)->ArgsProduct({{0, 1}, {0, 1, 2}})->Iterations(6)->Unit(benchmark::kMillisecond);

// The largest distance any block of a 12-block stack has moved from where it was built after 30 s.
double stack_drift_px() {
    SceneTree tree;
    auto* ground = tree.root()->create_child<StaticBody>();
    ground->set_position({640, 720});
    ground->set_shape(CollisionShape::rectangle({4000, 200}));
    std::vector<RigidBody*> stack;
    for (int i = 0; i < 12; ++i) {
        auto* b = tree.root()->create_child<RigidBody>();
        b->set_position({640.0f, 620.0f - 17.0f - 34.0f * i});
        b->set_shape(CollisionShape::rectangle({140, 34}));
        b->set_mass(2.0f);
        b->set_max_contacts_reported(CONTACT_CAP);
        stack.push_back(b);
    }
    std::vector<Vec2> start;
    for (RigidBody* b : stack) start.push_back(b->position());
    for (int i = 0; i < 30 * 60; ++i) tree.physics_step();
    double drift = 0.0;
    for (size_t i = 0; i < stack.size(); ++i)
        drift = std::max(drift, double(stack[i]->position().distance_to(start[i])));
    return drift;
}

// The legal yard that piles everything on one point: 200 dogs, 200 blocks and 200 weights all at
// (900, 500). The real round is built and stepped frame by frame; the figure is the mean time of one
// frame's physics step (the round's watch, Box2D, every body's impact rule) over the first second.
double overlap_yard_step_ms() {
    khv::game::LevelDefinition level;
    level.title = "Куча";
    level.shots = 3;
    const khv::platform::Vec2 at{900.0f, 500.0f};
    level.dog_positions.assign(200, at);
    level.block_positions.assign(200, at);
    level.block_sizes.assign(200, {34.0f, 140.0f});
    level.weight_positions.assign(200, at);
    khv::platform::AudioServer::get().set_forced_silent(true);
    khv::game::BackgroundMusic silent_music;
    SceneTree tree;
    khv::platform::MainLoop loop(tree);
    loop.set_fixed_step(true);
    std::unique_ptr<khv::game::GameRound> owned = khv::game::RoundScene::instantiate();
    owned->level = level;
    owned->background_music = &silent_music;
    tree.root()->add_child(std::move(owned));
    constexpr int FRAMES = 60;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < FRAMES; ++i) loop.iterate(0.0);
    const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
    return spent.count() / FRAMES;
}

khv::bench::Figures run_physics() {
    auto results = khv::bench::run_benchmarks("BM_PhysicsYard");
    double raw = 1e300, ours = 1e300;
    for (const auto& [name, r] : results) {
        const double per_step_us = r.real_ns_per_iteration / STEPS_PER_RUN / 1000.0;
        if (name.rfind("BM_PhysicsYard/0/", 0) == 0) raw = std::min(raw, per_step_us);
        if (name.rfind("BM_PhysicsYard/1/", 0) == 0) ours = std::min(ours, per_step_us);
    }
    khv::bench::Figures f;
    f.emplace_back("raw_box2d_step_us", raw);
    f.emplace_back("our_step_us", ours);
    f.emplace_back("stack_drift_px", stack_drift_px());
    f.emplace_back("overlap_yard_step_ms", overlap_yard_step_ms());
    f.emplace_back("physics_overhead", ours / raw);
    return f;
}

}  // namespace

KHV_BENCH_SUITE(
    physics,
    "one physics step of the worst yard (600 bodies) against raw Box2D, a 12-block stack's drift, "
    "and a frame of the yard that piles 600 bodies on one point",
    run_physics);
