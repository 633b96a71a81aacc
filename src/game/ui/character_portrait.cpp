#include "game/ui/character_portrait.h"

#include <algorithm>
#include <cmath>

#include "game/visuals/hero_visual.h"
#include "platform/render/canvas.h"

namespace khv::game {

using namespace platform;

CharacterPortrait::CharacterPortrait(std::string name) : Control(std::move(name)) {
    set_mouse_filter(MouseFilter::IGNORE);
    _phase = static_cast<double>(instance_id() % 997) * 0.061;
    set_process(true);
    // It breathes with the game, even inside a HUD that keeps working while paused: a paused round holds
    // still, so the window has nothing new to draw and the game idles.
    set_process_mode(ProcessMode::PAUSABLE);
}

void CharacterPortrait::set_definition(std::optional<CharacterDefinition> definition) {
    _definition = std::move(definition);
    queue_redraw();
}

void CharacterPortrait::_process(double delta) {
    // The clock stands still while the portrait is hidden, so it goes on from there when shown again.
    if (!is_visible_in_tree()) return;
    const double rate = _rest.step(tree(), delta);
    if (rate <= 0.0) return;
    visual_time += delta * rate;
    queue_redraw();
}

void CharacterPortrait::_notification(int what) {
    _rest.notification(what);
    Control::_notification(what);
}

void CharacterPortrait::_draw(Canvas& canvas) {
    if (!_definition) return;
    const Vec2 box = size();
    const float s = std::min(box.x / 250.0f, box.y / 200.0f);
    if (s <= 0.0f) return;
    const Vec2 centre{box.x / 2.0f, 0.53f * box.y};
    const CharacterDefinition& hero = *_definition;
    const Color cream = Color::hex("fff7df");
    canvas.set_transform(centre, 0.0f, {s, s});
    canvas.draw_circle({0, 0}, 88.0f, hero.accent_color.lerp(cream, 0.84f));
    const Color rim = hero.accent_color.lightened(0.25f);
    canvas.draw_arc({0, 0}, 94.0f, -0.65f, 0.25f, 24, rim, 3.0f);
    canvas.draw_arc({0, 0}, 94.0f, 2.45f, 3.05f, 16, rim, 3.0f);
    HeroVisual::_ellipse(canvas, {0, 67}, {49, 9}, Color{0.15f, 0.29f, 0.26f, 0.1f});
    const double t = visual_time;
    const float b = static_cast<float>(std::sin(2.4 * t + _phase));
    const float tilt = 0.025f * static_cast<float>(std::sin(1.6 * t + _phase));
    const float k = 2.15f * s;
    canvas.set_transform(centre + Vec2{0, 2.0f * b * s}, tilt,
                         {(1.0f - 0.006f * b) * k, (1.0f + 0.01f * b) * k});
    HeroVisual::paint(canvas, hero.species, hero.id, hero.fur_color, hero.accent_color, t, _phase, "idle",
                      hero.species != "cat" && hero.id == "armored");
    canvas.reset_transform();
}

}  // namespace khv::game
