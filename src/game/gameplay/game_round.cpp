#include "game/gameplay/game_round.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/actors/actor_templates.h"
#include "game/actors/cat_projectile.h"
#include "game/actors/destructible_body.h"
#include "game/actors/dog_house.h"
#include "game/actors/dog_target.h"
#include "game/actors/hanging_weight.h"
#include "game/actors/wooden_block.h"
#include "game/audio/background_music.h"
#include "game/data/character_catalog.h"
#include "game/gameplay/aim_gesture_visual.h"
#include "game/gameplay/dog_markers.h"
#include "game/gameplay/game_camera.h"
#include "game/gameplay/slingshot.h"
#include "game/ui/round_hud.h"
#include "game/visuals/cat_queue.h"
#include "game/visuals/shot_trail.h"
#include "game/world/backdrop.h"
#include "platform/core/deferred_queue.h"
#include "platform/core/scene_tree.h"
#include "platform/physics/collision_shape.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/static_body.h"
#include "platform/render/viewport.h"
#include "platform/text/translation_server.h"

namespace khv::game {

using platform::Node;
using platform::Vec2;

namespace {

// Tutorial hints, looked up by the HUD when it shows them.
constexpr std::string_view AIM_DONE =
    platform::tr_noop("Выстрел получился! Чем сильнее натяжение, тем дальше полёт.");
constexpr std::string_view AIM_PULL = RoundHud::AIM_PULL;
constexpr std::string_view AIM_GRAB = RoundHud::AIM_GRAB;
constexpr std::string_view ABILITY_DONE =
    platform::tr_noop("Приём сработал! У каждого кота своя способность.");
constexpr std::string_view ABILITY_NOW =
    platform::tr_noop("Шаг 2/2. Нажми кнопку способности или E в полёте, до удара.");
constexpr std::string_view ABILITY_MISSED =
    platform::tr_noop("Приём доступен до удара. Попробуй со следующим котом.");
constexpr std::string_view ABILITY_LAUNCH = platform::tr_noop("Шаг 1/2. Запусти кота в сторону собаки.");
constexpr std::string_view SHELTER_OPEN =
    platform::tr_noop("Шаг 2/2. Укрытие открыто! Теперь попади в собаку.");
constexpr std::string_view SHELTER_BREAK =
    platform::tr_noop("Шаг 1/2. Разрушь будку: пока она цела, собака защищена.");

constexpr const char* INVALID_LEVEL = "Invalid level resource: check shots and matching block arrays.";

}  // namespace

GameRound::GameRound(std::string name) : Node2D(std::move(name)) {
    cat_definition = CharacterCatalog::CATS().front();
    dog_definition = CharacterCatalog::DOGS().front();
    // The scene: the ground, the actors, the slingshot in front of them, the queue beside it, the camera.
    // The backdrop belongs behind everything, the impact feedback and the sun observer beside the actors.
    create_child<Backdrop>();
    add_child(ActorTemplates::ground());
    // The trail of the last shots lies under the actors.
    _trail = create_child<ShotTrail>();
    _actors = create_child<platform::Node2D>("Actors");
    _slingshot = create_child<Slingshot>("Slingshot");
    _slingshot->set_position(SLINGSHOT_POSITION);
    _queue = create_child<CatQueue>("CatQueue");
    _queue->set_position(QUEUE_POSITION);
    _camera = create_child<GameCamera>("Camera");
    _camera->set_position(CAMERA_HOME);
    // Dogs out of sight get a marker at the view's edge.
    create_child<DogMarkers>();
}

GameRound::~GameRound() = default;

LevelDefinition GameRound::sandbox_level() {
    LevelDefinition l;
    l.biome = "backyard";
    l.shots = 4;
    l.par_shots = 2;
    // A plank on two wooden posts with a dog on top, a glass lean-to, and a dog in a house behind.
    l.block_positions = {{860, 575}, {980, 575}, {920, 518}, {1060, 590}};
    l.block_sizes = {{24, 90}, {24, 90}, {170, 24}, {60, 60}};
    l.block_materials = {"wood", "wood", "wood", "glass"};
    l.dog_positions = {{920, 481}, {1160, 595}};
    l.dog_house_materials = {"", "wood"};
    l.dog_house_types = {"", "classic"};
    return l;
}

CatProjectile* GameRound::active_cat() const {
    return dynamic_cast<CatProjectile*>(platform::Object::from_id(_active_cat));
}

RoundHud* GameRound::hud() const { return dynamic_cast<RoundHud*>(find_child("HUD")); }

AimGestureVisual* GameRound::aim_gesture() const {
    return dynamic_cast<AimGestureVisual*>(platform::Object::from_id(_aim_gesture));
}

void GameRound::_ready() {
    // After the camera's own resize handler (connected when it entered the tree), so its clamp sees
    // the old home and the pan is carried over to the new one.
    platform::Viewport::of(*tree()).size_changed.connect(this, [this] { _place_camera(); });
    _place_camera();
    _build();
}

Vec2 GameRound::camera_home_for(Vec2 view, float footer_top) {
    const float world_height = CAMERA_HOME.y * 2.0f;
    // The world's top row shown at zoom 1: the bottom of the view at the world's bottom edge, or
    // lower in the world when the footer would reach above the ground line.
    const float top = std::max(world_height - view.y, ActorTemplates::GROUND_LINE + FOOTER_GAP - footer_top);
    return {CAMERA_HOME.x, top + view.y / 2.0f};
}

void GameRound::_place_camera() {
    if (!is_inside_tree()) return;
    const Vec2 view = platform::Viewport::of(*tree()).size();
    const RoundHud* h = hud();
    const Vec2 home = camera_home_for(view, h != nullptr ? h->footer_top(view) : view.y);
    const Vec2 shift = home - _camera->home_position();
    const Vec2 at = _camera->position();
    _camera->set_home_position(home);
    _camera->set_position(at + shift);
}

void GameRound::_build() {
    if (!level.is_valid()) {
        std::fprintf(stderr, "%s\n", INVALID_LEVEL);
        return;
    }
    // The level rules keep every body inside the world; should a body still be one the physics world
    // cannot hold, the round refuses the whole level rather than build a yard with a piece missing.
    if (!_physics_takes_level()) {
        std::fprintf(stderr, "%s (a body the physics world cannot hold)\n", INVALID_LEVEL);
        return;
    }
    if (background_music == nullptr) background_music = create_child<BackgroundMusic>();
    _shots_left = level.shots;
    _dogs_left = static_cast<int>(level.dog_positions.size());
    get_node_as<Backdrop>("Backdrop")->set_biome(level.biome);

    RoundHud* h = hud();
    if (h != nullptr) {
        h->restart_requested.connect(this, [this] { restart(); });
        h->pause_requested.connect(this, [this] { toggle_pause(); });
        h->menu_requested.connect(this, [this] { return_to_menu(); });
        h->next_requested.connect(this, [this] { request_next(); });
        h->ability_requested.connect(this, [this] { use_ability(); });
        h->camera_reset_requested.connect(_camera, [this] { _camera->reset_view(); });
        h->replay_requested.connect(this, [this] { request_replay(); });
        h->slow_motion_toggled.connect(this, [this](bool slow) { set_slow_motion(slow); });
    }
    _slingshot->launched.connect(this, &GameRound::_on_launched);
    _camera->aim_cancel_requested.connect(_slingshot, &Slingshot::cancel_drag);
    if (h != nullptr) {
        h->set_editor_preview(editor_preview);
        h->set_campaign(campaign_mode, has_next_level, level.par_shots);
        h->set_result_cast(level.cat_sequence.empty() ? std::vector<std::string>{cat_definition.id}
                                                      : level.cat_sequence);
    }

    for (size_t i = 0; i < level.block_positions.size(); ++i) {
        const int index = static_cast<int>(i);
        auto block = ActorTemplates::block(level.block_positions[i], level.block_sizes[i],
                                           level.block_material_at(index));
        block->set_material_patterns(material_patterns);
        _actors->add_child(std::move(block));
    }
    for (const Vec2& at : level.weight_positions) _actors->add_child(ActorTemplates::weight(at));
    for (size_t i = 0; i < level.dog_positions.size(); ++i) {
        const int index = static_cast<int>(i);
        const Vec2 at = level.dog_positions[i];
        DogHouse* house = nullptr;
        const std::string material = level.dog_house_material_at(index);
        if (!material.empty()) {
            const std::string type = level.dog_house_type_at(index);
            auto made = ActorTemplates::house(at - DogHouse::offset_for(type), material, type);
            made->set_material_patterns(material_patterns);
            house = _actors->add_child(std::move(made));
            house->destroyed.connect(this, [this] { _on_shelter_destroyed(); });
        }
        const CharacterDefinition& kind =
            level.dog_kinds.empty() ? dog_definition : CharacterCatalog::find_dog(level.dog_kinds[i]);
        DogTarget* dog = _actors->add_child(ActorTemplates::dog(&kind, at));
        dog->defeated.connect(this, [this] { _on_dog_defeated(); });
        if (house != nullptr) dog->enter_shelter(house);
    }
    _built = true;
    if (replay) {
        _replaying = true;
        _replay_end = replay->end_step;
        if (h != nullptr) h->set_replay(true);
    }
    _load_next_cat();
    if (campaign_mode && !editor_preview && level.tutorial == "aim") {
        auto* gesture = _slingshot->create_child<AimGestureVisual>("AimGesture");
        // The demonstrating hand goes over the cat it pulls.
        gesture->set_z_index(Slingshot::LOADED_LAYER + 1);
        _aim_gesture = gesture->instance_id();
    }
    _camera->make_current();
    set_physics_process(true);
    _update_hud();
}

bool GameRound::_physics_takes_level() const {
    using platform::PhysicsWorld;
    for (size_t i = 0; i < level.block_positions.size(); ++i) {
        if (!PhysicsWorld::can_take(platform::CollisionShape::rectangle(level.block_sizes[i]),
                                    level.block_positions[i]))
            return false;
    }
    auto placeable = [](const std::vector<Vec2>& points) {
        return std::all_of(points.begin(), points.end(),
                           [](Vec2 p) { return PhysicsWorld::can_take_position(p); });
    };
    return placeable(level.dog_positions) && placeable(level.weight_positions);
}

const CharacterDefinition& GameRound::_cat_for_shot(int index) const {
    if (level.cat_sequence.empty() || index < 0 || index >= static_cast<int>(level.cat_sequence.size()))
        return cat_definition;
    return CharacterCatalog::find_cat(level.cat_sequence[static_cast<size_t>(index)]);
}

std::vector<CharacterDefinition> GameRound::cats_from(int first) const {
    std::vector<CharacterDefinition> out;
    for (int i = std::max(0, first); i < level.shots; ++i) out.push_back(_cat_for_shot(i));
    return out;
}

void GameRound::_load_next_cat() {
    const CharacterDefinition& def = _cat_for_shot(level.shots - _shots_left);
    CatProjectile* cat = _actors->add_child(ActorTemplates::cat(&def, _slingshot->global_position()));
    cat->ability_used.connect(this, [this] { _on_ability_used(); });
    cat->ability_availability_changed.connect(this, [this] { _refresh_ability(); });
    _slingshot->load_projectile(cat);
    // A replay pulls by itself; the player's pulls wait for its end.
    _slingshot->set_enabled(!_replaying);
    _state = RoundState::READY;
    if (RoundHud* h = hud()) h->set_loadout(def, dog_definition, !level.dog_kinds.empty());
    _update_queue();
}

void GameRound::_update_queue() {
    const int first = level.shots - _shots_left;
    const std::vector<CharacterDefinition> cats = cats_from(first);
    std::vector<std::string> names;
    names.reserve(cats.size());
    for (const CharacterDefinition& c : cats) names.push_back(c.display_name);
    std::vector<CharacterDefinition> row = cats;
    if (_state == RoundState::READY && !row.empty()) row.erase(row.begin());
    _queue->set_cats(row);
    if (RoundHud* h = hud()) h->set_queue(names, _state == RoundState::FLYING);
}

void GameRound::_on_launched(SlingshotProjectile* projectile) {
    _active_cat = projectile != nullptr ? projectile->instance_id() : 0;
    _recording.launches.push_back({_step, _slingshot->last_pull()});
    if (const CatProjectile* cat = active_cat()) _trail->begin_shot(cat->global_position());
    if (RoundHud* h = hud()) h->set_replay_available(true);
    _shots_left = std::max(0, _shots_left - 1);
    _state = RoundState::FLYING;
    _flight_time = 0.0;
    _still_time = 0.0;
    _update_queue();
    _update_hud();
}

void GameRound::_update_hud() {
    if (RoundHud* h = hud()) {
        const std::string title = editor_preview ? level.title : platform::tr(level.title);
        h->update_status(title, _shots_left, _dogs_left, _state == RoundState::FLYING);
    }
    _refresh_ability();
    _refresh_tutorial();
}

void GameRound::_refresh_ability() {
    CatProjectile* cat = active_cat();
    if (_state != RoundState::FLYING || cat == nullptr) return;
    AbilityState s = AbilityState::WAITING;
    if (cat->definition && cat->definition->ability_action.empty())
        s = AbilityState::AUTOMATIC;
    else if (cat->ability_spent())
        s = AbilityState::USED;
    else if (cat->can_activate_ability())
        s = AbilityState::READY;
    else if (cat->has_contacted())
        s = AbilityState::CONTACTED;
    if (RoundHud* h = hud()) h->set_ability_state(s);
}

void GameRound::_refresh_tutorial() {
    if (AimGestureVisual* gesture = aim_gesture())
        gesture->set_enabled(_state == RoundState::READY && _shots_left == level.shots);
    if (_state == RoundState::WON || _state == RoundState::LOST) return;
    std::string_view hint;
    const std::string& t = level.tutorial;
    if (t == "aim") {
        if (_shots_left < level.shots)
            hint = AIM_DONE;
        else if (_slingshot->is_dragging())
            hint = AIM_PULL;
        else
            hint = AIM_GRAB;
    } else if (t == "ability") {
        const CatProjectile* cat = active_cat();
        if (_ability_tutorial_done)
            hint = ABILITY_DONE;
        else if (_state == RoundState::FLYING && cat != nullptr && cat->can_activate_ability())
            hint = ABILITY_NOW;
        else if (_state == RoundState::FLYING)
            hint = ABILITY_MISSED;
        else
            hint = ABILITY_LAUNCH;
    } else if (t == "shelter") {
        hint = _shelter_tutorial_done ? SHELTER_OPEN : SHELTER_BREAK;
    }
    if (RoundHud* h = hud()) h->set_tutorial_hint(std::string(hint));
}

void GameRound::_on_ability_used() {
    _ability_tutorial_done = true;
    _refresh_ability();
    _refresh_tutorial();
}

void GameRound::_on_shelter_destroyed() {
    _shelter_tutorial_done = true;
    _refresh_tutorial();
}

void GameRound::_on_dog_defeated() {
    if (_state == RoundState::WON || _state == RoundState::LOST) return;
    _dogs_left = std::max(0, _dogs_left - 1);
    _update_hud();
    if (_dogs_left == 0) _complete(true);
}

// Takes a body out of play when it left the world; answers whether it is still for the shot's end.
bool GameRound::_watch_body(Node* node) {
    if (!node->is_kind(Node::KIND_RIGID_BODY)) return true;
    auto* body = static_cast<platform::RigidBody*>(node);
    if (body->is_queued_for_deletion()) return true;
    DogTarget* dog = DogTarget::of(body);
    Vec2 at = body->global_position();
    if (dog != nullptr && dog->is_sheltered())
        if (const DogHouse* house = dog->shelter()) at = house->global_transform().xform(house->dog_offset());
    if (!WORLD_BOUNDS.has_point(at)) {
        if (auto* destructible = dynamic_cast<DestructibleBody*>(body)) {
            destructible->destroy();
        } else {
            const bool was_active = body->instance_id() == _active_cat;
            const auto* cat = dynamic_cast<CatProjectile*>(body);
            body->queue_free();
            if (was_active) {
                if (RoundHud* h = hud())
                    h->set_ability_state(cat != nullptr && cat->ability_spent() ? AbilityState::USED
                                                                                : AbilityState::WAITING);
                _active_cat = 0;
            }
        }
        return true;
    }
    if (dog != nullptr && dog->is_under_frost() && !dog->is_destroyed()) return false;
    if (body->is_sleeping()) return true;
    return body->linear_velocity().length() <= STILL_SPEED &&
           std::abs(body->angular_velocity()) <= STILL_SPIN;
}

void GameRound::_physics_process(double delta) {
    if (_replaying) {
        _drive_replay();
        // The replay came back to the pause panel: this update is not run, as it was not in the original.
        if (platform::SceneTree* t = tree(); t != nullptr && t->is_paused()) return;
    } else {
        // Where the player holds the cat as this update begins is what the physics sees of a drag.
        std::optional<Vec2> aim;
        if (_slingshot->is_dragging() && _slingshot->loaded_projectile() != nullptr) aim = _slingshot->pull();
        if (aim != _aim) {
            _recording.aims.push_back({_step, aim});
            _aim = aim;
        }
    }
    ++_step;
    // The trail follows the cat launched last until it goes, after a win or a loss too.
    if (const CatProjectile* cat = active_cat()) _trail->add_point(cat->global_position());
    _refresh_tutorial();
    if (_state != RoundState::FLYING) return;
    _flight_time += delta;
    bool all_still = true;
    // Bodies may be freed while walking (a cat out of the world); walk by id.
    std::vector<platform::ObjectId> ids;
    ids.reserve(_actors->child_count());
    for (Node* child : _actors->children()) ids.push_back(child->instance_id());
    // Ids are never reused, so a live object under a child's id is still that node.
    for (platform::ObjectId id : ids)
        if (platform::Object* object = platform::Object::from_id(id))
            if (!_watch_body(static_cast<Node*>(object))) all_still = false;
    _still_time = all_still ? _still_time + delta : 0.0;
    const bool settled = _still_time >= SETTLE_TIME;
    const bool timed_out = _shots_left > 0 && _flight_time >= MAX_FLIGHT_TIME;
    if (_flight_time >= MIN_FLIGHT_TIME && (settled || timed_out) && !_shot_end_queued) {
        _shot_end_queued = true;
        platform::call_deferred(this, [this] { _end_shot(); });
    }
}

void GameRound::_end_shot() {
    _shot_end_queued = false;
    if (_state != RoundState::FLYING) return;
    // The trail gets where the cat came to after the last update's step.
    if (const CatProjectile* cat = active_cat()) _trail->add_point(cat->global_position());
    for (Node* child : _actors->children())
        if (dynamic_cast<CatProjectile*>(child) != nullptr) child->queue_free();
    _active_cat = 0;
    if (_shots_left > 0) {
        _load_next_cat();
        _update_hud();
        // A replay of a pause after this shot runs on quickly to where the pause was.
        if (_replaying) {
            _replay_showing = false;
            _apply_time_scale();
        }
    } else {
        _complete(false);
    }
}

void GameRound::_complete(bool won) {
    _state = won ? RoundState::WON : RoundState::LOST;
    _camera->cancel_gesture();
    _slingshot->set_enabled(false);
    _update_hud();
    const int used = level.shots - _shots_left;
    const int stars = won ? level.stars_for_shots(used) : 0;
    _completed_step = _step;
    _result_won = won;
    _result_shots = used;
    _result_stars = stars;
    // A replay already had its result reported by the round it repeats: its panel waits for the end.
    if (_replaying) {
        _replay_end = std::min(_replay_end, _step + REPLAY_RESULT_TAIL);
        return;
    }
    if (RoundHud* h = hud()) h->show_result(won, used, stars);
    round_completed.emit(won, used, stars);
}

void GameRound::set_material_patterns(bool on) {
    material_patterns = on;
    if (_actors == nullptr) return;
    for (Node* child : _actors->children())
        if (auto* block = dynamic_cast<WoodenBlock*>(child)) block->set_material_patterns(on);
}

void GameRound::restart() {
    if (platform::SceneTree* t = tree()) t->set_paused(false);
    if (restart_requested.connection_count() > 0) {
        restart_requested.emit();
        return;
    }
    // Stand-alone: a fresh round with the same settings takes this one's place at the end of the frame.
    _replace_with(_fresh_copy());
}

std::unique_ptr<GameRound> GameRound::_fresh_copy() const {
    auto fresh = std::make_unique<GameRound>(name());
    fresh->level = level;
    fresh->cat_definition = cat_definition;
    fresh->dog_definition = dog_definition;
    fresh->editor_preview = editor_preview;
    fresh->campaign_mode = campaign_mode;
    fresh->has_next_level = has_next_level;
    fresh->material_patterns = material_patterns;
    if (background_music != nullptr && background_music->parent() != this)
        fresh->background_music = background_music;
    fresh->dress = dress;
    if (fresh->dress) fresh->dress(*fresh);
    return fresh;
}

void GameRound::_replace_with(std::unique_ptr<GameRound> fresh) {
    // The deferred call owns the fresh round until it runs; a call dropped with this round frees it.
    auto held = std::make_shared<std::unique_ptr<GameRound>>(std::move(fresh));
    platform::call_deferred(this, [this, held] {
        Node* p = parent();
        if (p == nullptr || !*held) return;
        const int at = index();
        // This round leaves first, so the fresh one's bodies go into a physics world that every body of
        // this one has left (and that starts afresh); this one is freed at the end of the frame.
        std::unique_ptr<Node> self = p->remove_child(this);
        Node* added = p->add_child(std::move(*held));
        p->move_child(added, at);
        self.release()->queue_free();
    });
}

void GameRound::return_to_menu() {
    _camera->cancel_gesture();
    if (platform::SceneTree* t = tree()) t->set_paused(false);
    menu_requested.emit();
}

void GameRound::toggle_pause() {
    platform::SceneTree* t = tree();
    set_paused(t == nullptr || !t->is_paused());
}

void GameRound::set_paused(bool paused) {
    if (_replaying) {
        if (paused) skip_replay();
        return;
    }
    if (_state == RoundState::WON || _state == RoundState::LOST) return;
    if (paused) _camera->cancel_gesture();
    if (platform::SceneTree* t = tree()) t->set_paused(paused);
    if (RoundHud* h = hud()) h->show_pause(paused);
}

void GameRound::use_ability() {
    const platform::SceneTree* t = tree();
    if (_state != RoundState::FLYING || (t != nullptr && t->is_paused()) || _replaying) return;
    _activate_ability();
}

bool GameRound::_activate_ability() {
    CatProjectile* cat = active_cat();
    if (cat == nullptr || !cat->activate_ability()) return false;
    _recording.abilities.push_back(_step);
    return true;
}

// --- Replay ---

bool GameRound::can_replay() const {
    if (_replaying || !_built || !_recording.has_launch()) return false;
    const platform::SceneTree* t = tree();
    return _state == RoundState::WON || _state == RoundState::LOST || (t != nullptr && t->is_paused());
}

void GameRound::request_replay() {
    if (!can_replay()) return;
    RoundRecording wanted = _recording;
    wanted.end_step = _step;
    wanted.ends_paused = _state != RoundState::WON && _state != RoundState::LOST;
    if (platform::SceneTree* t = tree()) t->set_paused(false);
    if (replay_requested.connection_count() > 0) {
        replay_requested.emit(wanted);
        return;
    }
    std::unique_ptr<GameRound> fresh = _fresh_copy();
    fresh->replay = std::move(wanted);
    _replace_with(std::move(fresh));
}

void GameRound::skip_replay() {
    if (!_replaying) return;
    _replay_skipping = true;
    _apply_time_scale();
}

void GameRound::set_slow_motion(bool slow) {
    if (!_replaying) return;
    _slow_motion = slow;
    _apply_time_scale();
}

void GameRound::_apply_time_scale() const {
    platform::SceneTree* t = tree();
    if (t == nullptr) return;
    if (!_replaying)
        t->set_time_scale(1.0);
    else if (_replay_skipping)
        t->set_time_scale(platform::SceneTree::MAX_TIME_SCALE);
    else if (!_replay_showing)
        // The player's thinking with a cat in the pouch goes by at the fastest; earlier flights fast
        // enough to be over soon, slow enough to follow.
        t->set_time_scale(_state == RoundState::READY ? platform::SceneTree::MAX_TIME_SCALE
                                                      : REPLAY_FAST_FORWARD);
    else
        t->set_time_scale(_slow_motion ? REPLAY_SLOW_MOTION : 1.0);
}

void GameRound::_drive_replay() {
    if (_step >= _replay_end) {
        _finish_replay();
        return;
    }
    const RoundRecording& r = *replay;
    const std::optional<int64_t> last = r.last_launch_step();
    // The inputs of this update go in before anything else of it runs, as the player's came between
    // two updates.
    while (_replay_launch < r.launches.size() && r.launches[_replay_launch].step <= _step) {
        const RoundRecording::Launch& launch = r.launches[_replay_launch++];
        if (launch.step < _step) continue;  // an input the replay can no longer take (never in step)
        if (last && launch.step == *last) _replay_showing = true;
        _slingshot->set_enabled(true);
        _slingshot->launch_cut_pull(launch.pull);
        _slingshot->set_enabled(false);
    }
    // The aim after the launches: a launch ends the drag it came from.
    while (_replay_aim < r.aims.size() && r.aims[_replay_aim].step <= _step) {
        const RoundRecording::Aim& aim = r.aims[_replay_aim++];
        if (aim.step != _step) continue;
        _slingshot->show_pull(aim.pull);
        _recording.aims.push_back(aim);
        _aim = aim.pull;
    }
    while (_replay_ability < r.abilities.size() && r.abilities[_replay_ability] <= _step) {
        if (r.abilities[_replay_ability++] == _step) _activate_ability();
    }
    _apply_time_scale();
}

void GameRound::_finish_replay() {
    _replaying = false;
    _replay_showing = false;
    _replay_skipping = false;
    _slow_motion = false;
    _apply_time_scale();
    RoundHud* h = hud();
    if (h != nullptr) h->set_replay(false);
    if (_state == RoundState::WON || _state == RoundState::LOST) {
        if (h != nullptr) h->show_result(_result_won, _result_shots, _result_stars);
    } else {
        // Back where the pause was: the cat in the pouch takes the player's pull again.
        if (_state == RoundState::READY && _slingshot->loaded_projectile() != nullptr)
            _slingshot->set_enabled(true);
        set_paused(true);
    }
    replay_finished.emit();
}

void GameRound::_exit_tree() {
    // A replay's fast-forward or slow motion ends with the round.
    if (_replaying) {
        _replaying = false;
        _apply_time_scale();
    }
}

void GameRound::request_next() {
    if (!campaign_mode || !has_next_level || _state != RoundState::WON) return;
    if (platform::SceneTree* t = tree()) t->set_paused(false);
    next_requested.emit();
}

void GameRound::_notification(int what) {
    // A replay plays on without the focus: the player only watches it.
    if (what == platform::NOTIFICATION_APPLICATION_FOCUS_OUT && _built && !_replaying &&
        (_state == RoundState::READY || _state == RoundState::FLYING))
        set_paused(true);
}

}  // namespace khv::game
