#include "game/ui/startup_transition.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "game/data/character_catalog.h"
#include "game/ui/splash_picture.h"
#include "game/ui/startup_entrance.h"
#include "game/visuals/hero_visual.h"
#include "platform/input/input_event.h"
#include "platform/render/canvas.h"
#include "platform/render/texture.h"

namespace khv::game {

using namespace platform;

namespace {
// The picture's own design size; it is fitted into the area keeping this shape.
constexpr Vec2 SPLASH_SIZE = SplashPicture::DESIGN_SIZE;

// Where the picture goes in a `size` area at a reveal progress: fitted, enlarged, centred.
Rect2 splash_rect(Vec2 size, double progress) {
    const float fit = std::min(size.x / SPLASH_SIZE.x, size.y / SPLASH_SIZE.y) *
                      (1.0f + 0.035f * static_cast<float>(progress));
    const Vec2 drawn = SPLASH_SIZE * std::max(fit, 0.0f);
    return {(size - drawn) / 2.0f, drawn};
}
}  // namespace

StartupTransition::StartupTransition(std::string name)
    : Control(std::move(name)), _picture(SplashPicture::load(SplashPicture::content_path())) {
    set_anchors_and_offsets_preset(LayoutPreset::FULL_RECT);
    set_mouse_filter(MouseFilter::STOP);
    set_process_mode(ProcessMode::ALWAYS);
    set_process(true);
    set_process_input(true);
}

void StartupTransition::begin(StartupEntrance& menu) {
    _menu = &menu;
    _menu_ref = WeakRef<Object>(dynamic_cast<const Object*>(&menu));
    menu.prepare_startup_entrance();
    _clock = 0.0;
    _progress = 0.0;
    _running = true;
    apply_progress();
}

float StartupTransition::opacity_for(double progress) {
    return 1.0f - smooth_step(0.0f, 0.88f, static_cast<float>(progress));
}

void StartupTransition::_process(double delta) {
    if (!_running) return;
    _clock += delta;
    const double t = std::clamp((_clock - HOLD_SECONDS) / REVEAL_SECONDS, 0.0, 1.0);
    // Sine ease in and out.
    _progress = 0.5 - 0.5 * std::cos(std::numbers::pi * t);
    apply_progress();
    if (t >= 1.0) {
        _progress = 1.0;
        _running = false;
        finished.emit();
    }
}

void StartupTransition::apply_progress() {
    set_modulate(Color{1, 1, 1, opacity_for(_progress)});
    if (_menu && _menu_ref) _menu->set_startup_progress(_progress);
    queue_redraw();
}

void StartupTransition::_input(InputEvent& event) { event.set_handled(); }

void StartupTransition::paint_splash(Canvas& canvas, Vec2 size, double progress) {
    const Rect2 area = splash_rect(size, progress);
    const float fit = area.size.x / SPLASH_SIZE.x;
    if (fit <= 0.0f) return;
    canvas.set_transform(area.position, 0.0f, {fit, fit});
    // A sunny patch of yard on the paper: sun, hill, a rounded lawn with a darker rim, and a cat and a
    // dog facing each other. Nothing touches the picture's edges, so a screen of another shape shows
    // plain paper around it.
    canvas.draw_circle({760, 130}, 70, Color::hex("ffe6a0"));
    HeroVisual::_ellipse(canvas, {500, 420}, {320, 100}, Color::hex("acd9ca"));
    HeroVisual::_ellipse(canvas, {480, 462}, {430, 62}, Color::hex("6c9c66"));
    HeroVisual::_ellipse(canvas, {480, 468}, {430, 58}, Color::hex("8dbb72"));
    HeroVisual::_ellipse(canvas, {330, 424}, {70, 10}, Color{0.15f, 0.29f, 0.26f, 0.14f});
    HeroVisual::_ellipse(canvas, {640, 424}, {66, 10}, Color{0.15f, 0.29f, 0.26f, 0.14f});
    const auto& cat = CharacterCatalog::CATS().front();
    const auto& dog = CharacterCatalog::DOGS().front();
    const Transform2D base = canvas.transform();
    canvas.set_transform(base * Transform2D::from_parts({330, 345}, -0.08f, {3.0f, 3.0f}));
    HeroVisual::paint(canvas, "cat", cat.id, cat.fur_color, cat.accent_color, 0.4, 0.0, "celebrate");
    canvas.set_transform(base * Transform2D::from_parts({640, 352}, 0.0f, {-2.8f, 2.8f}));
    HeroVisual::paint(canvas, "dog", dog.id, dog.fur_color, dog.accent_color, 0.4, 0.0, "alert");
    canvas.reset_transform();
}

void StartupTransition::_draw(Canvas& canvas) {
    canvas.draw_rect({{0, 0}, size()}, PAPER);
    if (_picture) {
        const Rect2 area = splash_rect(size(), _progress);
        if (area.size.x > 0.0f && area.size.y > 0.0f) canvas.draw_texture_rect(_picture, area);
    } else {
        paint_splash(canvas, size(), _progress);
    }
}

}  // namespace khv::game
