/*
 * Carries a cat from the slingshot to its end: launch() throws it, _process ages the timers and
 * picks the face, _integrate_forces answers contacts and applies the zigzag force, and _draw
 * paints from the state these leave behind. The first contact is a one-way step that silences the
 * meows, ends the wave and closes every ability but the bomb's. An ability is marked spent before
 * it acts; the bomb's blast runs later, through the deferred queue, and frees the cat. A zigzag
 * needs _physics_process running, since its force reads the flight clock kept there.
 */
#include "game/actors/cat_projectile.h"

#include <cmath>
#include <numbers>

#include "game/actors/actor_templates.h"
#include "game/actors/cat_ability.h"
#include "game/actors/destructible_body.h"
#include "game/actors/dog_target.h"
#include "game/audio/cat_voice.h"
#include "game/effects/ability_burst.h"
#include "game/visuals/hero_visual.h"
#include "platform/core/deferred_queue.h"
#include "platform/core/scene_tree.h"
#include "platform/physics/physics_body_state.h"
#include "platform/render/canvas.h"
#include "platform/render/style_box.h"
#include "platform/text/text_server.h"
#include "platform/text/translation_server.h"

namespace khv::game {

using platform::Vec2;

CatProjectile::CatProjectile(std::string name) : SlingshotProjectile(std::move(name)) {
    _add_kind(ActorTemplates::KIND_CAT);
    ActorTemplates::setup_cat(*this);
    set_shape(platform::CollisionShape::circle(RADIUS));
    _ability = create_child<CatAbility>("Ability");
    // Registered before any voice can be given to a cat, so a cat voice always knows its owner.
    CatVoice::recognise_cats<CatProjectile>([](const CatProjectile& cat) { return cat.kind(); });
}

// The base destructors still run after this one, so the mark goes first: of() turns a marked node
// into a CatProjectile with an unchecked static_cast.
CatProjectile::~CatProjectile() { _remove_kind(ActorTemplates::KIND_CAT); }

CatProjectile* CatProjectile::of(platform::Node* node) {
    return node != nullptr && node->is_kind(ActorTemplates::KIND_CAT) ? static_cast<CatProjectile*>(node)
                                                                      : nullptr;
}

platform::Color CatProjectile::accent_color() const {
    return definition ? definition->accent_color : platform::Color::hex("ffe1ab");
}

platform::Color CatProjectile::fur_color() const {
    return definition ? definition->fur_color : platform::Color::hex("ed9551");
}

void CatProjectile::_enter_tree() {
    // Stays off until launch() turns it on for a zigzag, the one kind that needs the flight clock
    // and the trail.
    set_physics_process(false);
    set_process(true);
    // Spreads the cats over the breathing and tilting waves by id, so that neighbours seldom move
    // in step: id 1000 leaves 3, hence 0.183 rad.
    _phase = static_cast<float>(instance_id() % 997) * 0.061f;
    RigidBody::_enter_tree();
}

void CatProjectile::set_aiming(bool aiming) {
    _aiming = aiming && !_launched;
    _refresh_expression();
    queue_redraw();
}

void CatProjectile::launch(Vec2 velocity) {
    _aiming = false;
    _launched = true;
    // Both states must be cleared before is_airborne() is asked below, as a frozen or sleeping cat
    // does not count as airborne.
    set_frozen(false);
    set_sleeping(false);
    const float spin = -velocity.x * 0.002f;
    set_linear_velocity(velocity);
    set_angular_velocity(spin);
    impact_motion.seed(velocity, spin);
    const float speed = velocity.length();
    // A unit vector at right angles to the throw: (1000, 0) gives (0, -1). A zero velocity has no
    // direction and would divide by zero, so the normal then stays as it was.
    if (speed > 0.0f) _wave_normal = Vec2{velocity.y, -velocity.x} / speed;
    if (kind() == "zigzag") set_physics_process(true);
    _request_meow();
    _shown_airborne = is_airborne();
    _shown_velocity = linear_velocity();
}

// The speed test lets a cat drop out near the top of a steep throw, which pauses the airborne
// clock and with it the meows.
bool CatProjectile::is_airborne() const {
    return _launched && !_contacted && !is_frozen() && !is_sleeping() && !is_queued_for_deletion() &&
           linear_velocity().length() > AIRBORNE_SPEED;
}

void CatProjectile::_request_meow() {
    if (_meow_count >= MAX_MEOWS || _contacted || is_frozen() || is_queued_for_deletion()) return;
    ++_meow_count;
    // Shorter than MEOW_INTERVAL, so the mouth shuts for about 0.23 s before the next meow is due.
    _mouth_timer = 0.45;
    _expression = "meow";
    meow_requested.emit();
    queue_redraw();
}

void CatProjectile::_refresh_expression() {
    _shown_airborne = is_airborne();
    _shown_velocity = linear_velocity();
    // The order is the priority: a hit covers every other face while its timer runs, and a contact
    // cuts an open mouth short.
    if (_hit_timer > 0.0) {
        _expression = "hit";
    } else if (_aiming) {
        _expression = "aim";
    } else if (_mouth_timer > 0.0 && !_contacted) {
        _expression = "meow";
    } else if (_shown_airborne) {
        _expression = "fly";
    } else {
        _expression = "idle";
    }
}

void CatProjectile::_process(double delta) {
    _visual_time += delta;
    _mouth_timer = std::max(0.0, _mouth_timer - delta);
    _hit_timer = std::max(0.0, _hit_timer - delta);
    if (is_airborne()) {
        _airborne_time += delta;
        // The launch has already used the first meow, so the others fall due at 0.68, 1.36, 2.04
        // and 2.72 s of airborne time.
        if (_meow_count < MAX_MEOWS && _airborne_time >= MEOW_INTERVAL * _meow_count) _request_meow();
    }
    _refresh_expression();
    queue_redraw();
}

void CatProjectile::_physics_process(double delta) {
    _flight_age += delta;
    if (_flight_age < wave_duration && !_wave_finished) {
        _trail_points.push_back(global_position());
        _trail_ages.push_back(_flight_age);
    }
    // Points and ages are parallel lists, oldest first, so both must lose their front together.
    while (!_trail_ages.empty() && _flight_age - _trail_ages.front() > TRAIL_LIFETIME) {
        _trail_ages.erase(_trail_ages.begin());
        _trail_points.erase(_trail_points.begin());
    }
    queue_redraw();
    // The clock may stop only when the wave is over and its last trail point has faded, up to
    // TRAIL_LIFETIME later.
    if (_trail_points.empty() && (_wave_finished || _flight_age >= wave_duration)) set_physics_process(false);
}

void CatProjectile::_integrate_forces(platform::PhysicsBodyState& state) {
    impact_motion.capture(state);
    if (!_launched) return;
    if (state.contact_count() > 0) {
        for (const platform::PhysicsContact& c : state.contacts()) {
            auto* dog = dynamic_cast<DogTarget*>(c.collider());
            // The contact may already have slowed the cat, so the speed recorded at the end of an
            // earlier step counts too. Impulse over mass is a change of speed: 600 on a mass of 2
            // gives 300 px/s.
            if (dog != nullptr && dog->is_under_frost())
                dog->receive_hit(std::max(_ability->last_speed(), c.impulse.length() / mass()));
        }
        // Runs once per cat. The flag is set before the signal, so a listener that asks
        // can_activate_ability() already gets the answer for after the contact.
        if (!_contacted) {
            _contacted = true;
            _mouth_timer = 0.0;
            _hit_timer = 0.38;
            _expression = "hit";
            ability_availability_changed.emit();
            _ability->stop_on_contact();
        }
        _wave_finished = true;
        // A bomb not yet set off by hand goes off on touch; the spent flag keeps further contacts
        // from starting a second blast.
        if (kind() == "bomb" && !_ability_spent) activate_ability();
    }
    if (kind() == "zigzag" && !_wave_finished && _flight_age < wave_duration) {
        const double age = _flight_age;
        // A fast sine inside a half-sine envelope, so the push starts and ends at zero. With the
        // default settings, at 0.625 s the factors are 1 and 0.966, which gives about 9660 px/s².
        // trajectory_offset() integrates this same formula, so the two must change together.
        const double wave = std::sin(2.0 * std::numbers::pi * wave_frequency * age) *
                            std::sin(std::numbers::pi * age / wave_duration);
        state.apply_central_force(_wave_normal * static_cast<float>(wave * wave_acceleration * mass()));
    }
    _ability->integrate(state);
}

bool CatProjectile::can_activate_ability() const {
    // The tree test has to come before the next line, which calls through tree().
    if (!_launched || _ability_spent || is_queued_for_deletion() || !is_inside_tree()) return false;
    if (tree()->is_paused() || is_frozen()) return false;
    // Must precede the contact test: _integrate_forces sets _contacted before it activates a bomb
    // on touch.
    if (kind() == "bomb") return true;
    return !_contacted && _ability->can_activate();
}

bool CatProjectile::activate_ability() {
    if (!can_activate_ability()) return false;
    // Set before the signals, so a handler that calls activate_ability() again is refused.
    _ability_spent = true;
    ability_used.emit();
    ability_availability_changed.emit();
    if (kind() == "bomb") {
        // Keeps the place of activation, as the cat may move on before the deferred call runs.
        _blast_origin = global_position();
        platform::call_deferred(this, [this]() { _detonate(); });
    } else {
        _ability->activate();
    }
    return true;
}

void CatProjectile::_detonate() {
    // The cat may have left the tree between the activation and this deferred call.
    if (!is_inside_tree() || parent() == nullptr) return;
    set_frozen(true);
    set_collision_layer(0);
    set_collision_mask(0);
    auto burst = std::make_unique<AbilityBurst>();
    burst->kind = "bomb";
    burst->radius = blast_radius;
    burst->color = accent_color();
    burst->set_position(_blast_origin);
    // Added to the parent, not to the cat, because the cat is freed below and would take the burst
    // with it.
    parent()->add_child(std::move(burst));
    // A copy of the list, so that whatever the hits add or remove among the siblings cannot
    // disturb the loop.
    const std::vector<platform::Node*> siblings = parent()->children();
    for (platform::Node* n : siblings) {
        auto* body = dynamic_cast<DestructibleBody*>(n);
        if (body == nullptr || body->is_destroyed()) continue;
        const Vec2 centre = body->global_position();
        const float d = centre.distance_to(_blast_origin);
        if (d > blast_radius) continue;
        // Runs from 1 at the centre to 0 at the rim. At 95 px of a 190 px radius it is 0.5: a push
        // of 495 px/s, the same for light and heavy bodies as mass is multiplied in, and a hit of
        // about 701.
        const float falloff = 1.0f - d / blast_radius;
        // Tilts the push upwards: a body level with the blast on the right gets (1, -0.35), scaled
        // back to about (0.94, -0.33).
        const Vec2 direction = ((centre - _blast_origin).normalized() + Vec2{0.0f, -0.35f}).normalized();
        body->set_sleeping(false);
        body->apply_central_impulse(direction * (220.0f + 550.0f * falloff) * body->mass());
        body->receive_hit(850.0f * (0.65f + 0.35f * falloff));
    }
    queue_free();
}

void CatProjectile::make_fragment() {
    _ability_spent = true;
    _scale = 0.72f;
    set_mass(1.0f);
    set_shape(platform::CollisionShape::circle(RADIUS * 0.72f));
    queue_redraw();
}

Vec2 CatProjectile::trajectory_offset(double time, Vec2 initial_velocity) const {
    if (kind() != "zigzag") return {};
    // The exact double integral of the wave in _integrate_forces, whose product of sines is split
    // into two cosines with rates wl and wh. Both are divisors, so wave_frequency * wave_duration
    // must not be 0.5. With the defaults the wave ends about 45 px aside with no sideways speed
    // left.
    const double a = wave_acceleration, f = wave_frequency, dur = wave_duration;
    const double e = std::max(time, 0.0), p = std::min(e, dur);
    const double wl = 2.0 * std::numbers::pi * f - std::numbers::pi / dur;
    const double wh = 2.0 * std::numbers::pi * f + std::numbers::pi / dur;
    const double displacement =
        a / 2.0 * ((1.0 - std::cos(wl * p)) / (wl * wl) - (1.0 - std::cos(wh * p)) / (wh * wh));
    const double sideways = a / 2.0 * (std::sin(wl * p) / wl - std::sin(wh * p) / wh);
    const float speed = initial_velocity.length();
    if (speed <= 0.0f) return {};
    const Vec2 normal = Vec2{initial_velocity.y, -initial_velocity.x} / speed;
    // Past the end of the wave the cat coasts on with the sideways speed it had there; before it,
    // e - p is zero.
    return normal * static_cast<float>(displacement + sideways * (e - p));
}

void CatProjectile::_draw(platform::Canvas& canvas) {
    using platform::Color;
    using platform::Vec2;
    const platform::Transform2D to_local = global_transform().affine_inverse();
    for (size_t i = 1; i < _trail_points.size(); ++i) {
        const float fade = static_cast<float>(1.0 - (_flight_age - _trail_ages[i - 1]) / TRAIL_LIFETIME);
        if (fade <= 0.0f) continue;
        const Vec2 a = to_local.xform(_trail_points[i - 1]), b = to_local.xform(_trail_points[i]);
        canvas.draw_line(a, b, accent_color().with_alpha(0.85f * fade), 3.0f + 8.0f * fade);
        canvas.draw_line(a, b, Color{0.95f, 0.9f, 1.0f, 0.8f * fade}, 2.0f);
    }
    const float vt = static_cast<float>(_visual_time);
    const float breath = 0.025f * std::sin(2.5f * vt + _phase);
    Vec2 scale = Vec2{1.0f + breath, 1.0f - breath} * (RADIUS / 25.0f * _scale);
    const float tilt = 0.025f * std::sin(1.8f * vt + _phase);
    if (_aiming) {
        scale = scale * Vec2{1.06f, 0.95f};
    } else if (_shown_airborne) {
        scale = scale * Vec2{1.1f, 0.93f};
    } else if (_expression == "hit") {
        // The squash eases from 1.13 by 0.87 back to none. The divisor must equal the time
        // _integrate_forces gives _hit_timer, or the squash starts too strong or too weak.
        const float s = static_cast<float>(_hit_timer / 0.38);
        scale = scale * Vec2{1.0f + 0.13f * s, 1.0f - 0.13f * s};
    }
    canvas.set_transform(Vec2{0.0f, 10.0f * breath}, tilt, scale);
    HeroVisual::paint(canvas, "cat", kind(), fur_color(), accent_color(), _visual_time, _phase, _expression);
    canvas.reset_transform();
    _ability->draw_effect(canvas);
    if (_expression == "meow") {
        // Upright whatever the cat's spin: the anchor and the axes turned against its rotation.
        canvas.set_transform(platform::Transform2D::rotation(-global_rotation()) *
                             platform::Transform2D::translation({25.0f, -53.0f}));
        platform::TextStyle style;
        style.size = 14.0f;
        style.wrap = false;
        const std::string caption = platform::tr("Мяу!");
        auto layout = platform::TextServer::singleton().layout(caption, style);
        const float width = std::max(50.0f, layout->size.x + 16.0f);
        platform::StyleBox box;
        box.bg_color = Color::hex("fff9ed");
        box.border_color = Color::hex("ddc7a9");
        box.set_border_width_all(1.0f);
        box.set_corner_radius_all(8.0f);
        canvas.draw_polygon({Vec2{-7, 8}, Vec2{-10, 18}, Vec2{2, 9}}, Color::hex("fff9ed"));
        canvas.draw_style_box(box, platform::Rect2{-0.5f * width, -12.0f, width, 24.0f});
        // Subtracted below so that the first line's baseline lands at y = 5 in the bubble,
        // whatever the font's ascent.
        const float baseline = layout->lines.empty() ? 0.0f : layout->lines.front().baseline;
        platform::TextServer::singleton().draw(canvas, *layout, Vec2{-0.5f * layout->size.x, 5.0f - baseline},
                                               Color::hex("634d46"));
        canvas.reset_transform();
    }
}

}  // namespace khv::game
