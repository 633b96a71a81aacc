/*
 * Paints the moving part of the scene from the backdrop's clock, reactions and hero placement, and
 * holds no animation state of its own. Clouds and motes go down first in design units, then the
 * cat and the dog, each in its own frame with its symbols on top, so the dog covers the cat where
 * they meet. The transform is switched between these frames as the painting goes on and is reset
 * at the end.
 */
#include "game/ui/menu_backdrop_motion.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "game/ui/menu_backdrop.h"
#include "game/visuals/hero_visual.h"
#include "platform/render/canvas.h"

namespace khv::game {

using namespace platform;

namespace {

constexpr double PI = std::numbers::pi;

struct Hero {
    const char* kind;
    const char* fur;
    const char* accent;
    double phase;
};
// The phases equal HERO_PHASE in the backdrop's code and have to change with it.
constexpr Hero CAT_HERO{"classic", "efab63", "cb7051", 0.0};
constexpr Hero DOG_HERO{"jumper", "d0a079", "507f78", 2.4};

void cloud(Canvas& canvas, Vec2 centre, float size) {
    // The puffs are translucent, so the cloud looks denser where its four ovals overlap.
    const Color puff{1.0f, 0.98f, 0.89f, 0.54f};
    HeroVisual::_ellipse(canvas, centre, Vec2{78, 17} * size, puff);
    HeroVisual::_ellipse(canvas, centre + Vec2{-34, -14} * size, Vec2{30, 20} * size, puff);
    HeroVisual::_ellipse(canvas, centre + Vec2{4, -24} * size, Vec2{36, 27} * size, puff);
    HeroVisual::_ellipse(canvas, centre + Vec2{40, -12} * size, Vec2{28, 18} * size, puff);
}

void heart(Canvas& canvas, Vec2 at, Color color) {
    std::array<Vec2, 32> points{};
    for (int i = 0; i < 32; ++i) {
        const double th = 2.0 * PI * i / 32.0;
        const double x = 16.0 * std::pow(std::sin(th), 3.0);
        // Negated because y grows downwards: i = 0 gives the notch at -5 and i = 16 the tip at 17,
        // before the factor 0.37 brings the heart to about 12 units across.
        const double y =
            -(13.0 * std::cos(th) - 5.0 * std::cos(2 * th) - 2.0 * std::cos(3 * th) - std::cos(4 * th));
        points[static_cast<size_t>(i)] = at + Vec2{static_cast<float>(x), static_cast<float>(y)} * 0.37f;
    }
    canvas.draw_polygon(std::span<const Vec2>(points), color);
}

void paw(Canvas& canvas, Vec2 at, Color color) {
    HeroVisual::_ellipse(canvas, at, {4.1f, 3.4f}, color);
    canvas.draw_circle(at + Vec2{-4.2f, -5.0f}, 2.0f, color);
    canvas.draw_circle(at + Vec2{0.0f, -6.8f}, 2.0f, color);
    canvas.draw_circle(at + Vec2{4.2f, -5.0f}, 2.0f, color);
}

}  // namespace

// The backdrop is held by reference, so it must outlive this layer.
MenuBackdropMotion::MenuBackdropMotion(const MenuBackdrop& backdrop, std::string name)
    : Control(std::move(name)), _backdrop(backdrop) {
    set_anchors_and_offsets_preset(LayoutPreset::FULL_RECT);
    set_mouse_filter(MouseFilter::IGNORE);
}

void MenuBackdropMotion::paint_sky_life(Canvas& canvas, double t, float w) {
    // Clouds swing about a fixed place and so need no wrapping: this one moves 24 units either way
    // in about 140 seconds.
    cloud(canvas, {0.67f * w + 24.0f * static_cast<float>(std::sin(0.045 * t)), 104.0f}, 0.85f);
    cloud(canvas, {0.92f * w + 32.0f * static_cast<float>(std::sin(0.033 * t + 1.0)), 268.0f}, 1.1f);
    cloud(canvas, {0.045f * w + 20.0f * static_cast<float>(std::sin(0.041 * t + 2.0)), 343.0f}, 0.6f);
    // The extra 40 units put the wrap 20 units outside either edge, where a mote of radius 2 or 3
    // jumps back unseen.
    const double span = static_cast<double>(w) + 40.0;
    for (int k = 0; k < 8; ++k) {
        const double f = 2.17 * k;
        // Motes drift right at 3, 4 or 5 units a second, depending on k.
        const double x = std::fmod(0.17 * w * k + t * (3 + (k % 3)), span) - 20.0;
        const double y = 372.0 + 28.0 * std::sin(0.31 * t + f) + 59.0 * (k % 4);
        const float alpha = static_cast<float>(0.22 + 0.12 * std::sin(0.8 * t + f));
        canvas.draw_circle({static_cast<float>(x), static_cast<float>(y)}, 2.0f + static_cast<float>(k % 2),
                           Color{1.0f, 0.97f, 0.76f, alpha});
    }
}

void MenuBackdropMotion::paint_symbols(Canvas& canvas, const Transform2D& hero, bool cat, double e) {
    const Color base = Color::hex(cat ? "e88980" : "efbc60");
    canvas.set_transform(hero);
    for (int i = 0; i < 3; ++i) {
        // Symbols start 0.15 s apart and live 0.85 s. The last one ends at 0.3 + 0.85 = 1.15 s,
        // inside the 1.35 s reaction.
        const double q = std::clamp((e - 0.15 * i) / 0.85, 0.0, 1.0);
        if (q <= 0.0 || q >= 1.0) continue;
        const Vec2 at{static_cast<float>(i - 1) * 16.0f, -37.0f - 22.0f * static_cast<float>(q)};
        const Color color = base.with_alpha(static_cast<float>(std::sin(q * PI)));
        if (cat)
            heart(canvas, at, color);
        else
            paw(canvas, at, color);
    }
}

void MenuBackdropMotion::_draw(Canvas& canvas) {
    if (size().x <= 0.0f || size().y <= 0.0f) return;
    const float s = _backdrop.design_scale();
    const double t = _backdrop.visual_time;
    canvas.set_transform({0, 0}, 0.0f, {s, s});
    paint_sky_life(canvas, t, _backdrop.design_width());
    if (_backdrop.showcase_visible()) {
        for (int hero : {MenuBackdrop::CAT, MenuBackdrop::DOG}) {
            const bool cat = hero == MenuBackdrop::CAT;
            const Hero& look = cat ? CAT_HERO : DOG_HERO;
            const double e = _backdrop.reaction_time(hero);
            const Transform2D placement = _backdrop.get_hero_transform(cat);
            canvas.set_transform(placement);
            // During a reaction e grows along with t, so the painter's clock runs 2.6 times as
            // fast; with no reaction the -1 is raised to 0 and adds nothing.
            HeroVisual::paint(canvas, cat ? "cat" : "dog", look.kind, Color::hex(look.fur),
                              Color::hex(look.accent), t + 1.6 * std::max(e, 0.0), look.phase,
                              e >= 0.0 ? "celebrate" : "idle");
            if (e >= 0.0) paint_symbols(canvas, placement, cat, e);
        }
    }
    canvas.reset_transform();
}

}  // namespace khv::game
