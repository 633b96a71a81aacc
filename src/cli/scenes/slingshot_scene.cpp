// Screenshot scenes "slingshot" (a cat pulled back with its preview, and the queue of the cats waiting)
// and "aim_gesture" (the aim lesson's hand at moments of its cycle).
#include <vector>

#include "cli/screenshot_scene.h"
#include "game/actors/slingshot_projectile.h"
#include "game/data/character_catalog.h"
#include "game/gameplay/aim_gesture_visual.h"
#include "game/gameplay/slingshot.h"
#include "game/visuals/cat_queue.h"
#include "game/visuals/hero_visual.h"
#include "platform/core/scene_tree.h"
#include "platform/input/input_event.h"
#include "platform/render/canvas.h"

namespace {

using namespace khv;
using platform::Canvas;
using platform::Color;
using platform::Vec2;

// The yard behind: a flat lawn whose top is the ground line.
class Lawn : public platform::Node2D {
protected:
    void _draw(Canvas& c) override {
        c.draw_rect({{-200, 620}, {1800, 300}}, Color::hex("8fbf6a"));
        c.draw_rect({{-200, 620}, {1800, 6}}, Color::hex("6f9f52"));
    }
};

// A painted cat that sits in the pouch and takes its aiming look.
class ShownCat : public game::SlingshotProjectile {
public:
    explicit ShownCat(const game::CharacterDefinition& d) : SlingshotProjectile("Cat"), _def(d) {}
    void set_aiming(bool aiming) override {
        _aiming = aiming;
        queue_redraw();
    }
    void launch(Vec2 velocity) override { set_linear_velocity(velocity); }
    Vec2 trajectory_offset(double, Vec2) const override { return {}; }

protected:
    void _draw(Canvas& c) override {
        game::HeroVisual::paint(c, "cat", _def.id, _def.fur_color, _def.accent_color, 0.4, 0.0,
                                _aiming ? "aim" : "idle");
    }

private:
    game::CharacterDefinition _def;
    bool _aiming = false;
};

bool build_slingshot_scene(cli::ScreenshotContext& ctx) {
    platform::Node* root = ctx.tree.root();
    ctx.clear_color = Color::hex("bfe3ef");
    root->create_child<Lawn>();
    const auto& cats = game::CharacterCatalog::CATS();

    // Left: idle with the next cat in the pouch; right: pulled back by a finger, with the preview.
    const Vec2 spots[2] = {{330, 471}, {860, 471}};
    for (int k = 0; k < 2; ++k) {
        auto* queue = root->create_child<game::CatQueue>();
        queue->set_position(spots[k] + Vec2{-64, 133});
        std::vector<game::CharacterDefinition> waiting(cats.begin() + 1, cats.end());
        if (k == 1) waiting.resize(3);
        queue->set_cats(waiting);
        auto* slingshot = root->create_child<game::Slingshot>();
        slingshot->set_position(spots[k]);
        auto* cat = root->create_child<ShownCat>(cats[k == 0 ? 0 : 2]);
        slingshot->load_projectile(cat);
        if (k == 1) {
            platform::InputEventScreenTouch press;
            press.position = spots[k];
            press.pressed = true;
            ctx.tree.push_input(press);
            platform::InputEventScreenDrag pull;
            pull.position = spots[k] + Vec2{-78, 52};
            ctx.tree.push_input(pull);
        }
    }
    return true;
}

// A slingshot-frame sketch: the pouch and a cat, with the hand drawn at one moment of its cycle.
class GestureMoment : public platform::Node2D {
public:
    explicit GestureMoment(double t) : _t(t) {}

protected:
    void _draw(Canvas& c) override {
        const auto& cat = game::CharacterCatalog::CATS().front();
        c.draw_circle({0, 0}, 70, Color::hex("6d8f5a"));
        game::HeroVisual::paint(c, "cat", cat.id, cat.fur_color, cat.accent_color, _t, 0.0);
        game::AimGestureVisual::paint(c, _t);
    }

private:
    double _t;
};

bool build_aim_gesture_scene(cli::ScreenshotContext& ctx) {
    const double moments[] = {0.3, 0.9, 1.4, 1.9, 2.3, 2.6, 2.9, 3.3};
    for (int i = 0; i < 8; ++i) {
        auto* m = ctx.tree.root()->create_child<GestureMoment>(moments[i]);
        m->set_position({180.0f + 300.0f * (i % 4), 190.0f + 340.0f * (i / 4)});
        m->set_scale({1.5f, 1.5f});
    }
    return true;
}

}  // namespace

KHV_SCREENSHOT_SCENE(slingshot, "the slingshot idle and pulled with its preview, and the cat queue",
                     build_slingshot_scene);
KHV_SCREENSHOT_SCENE(aim_gesture, "the aim lesson's hand at eight moments of its cycle",
                     build_aim_gesture_scene);
