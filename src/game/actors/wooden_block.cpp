/*
 * Gives a block its mass, threshold, hit points and friction from its material, then wears the hit
 * points down hit by hit. The last one starts the deferred destruction, whose hook emits
 * `destroyed` at the end of the frame.
 */
#include "game/actors/wooden_block.h"

#include <algorithm>
#include <cmath>

#include "game/actors/actor_templates.h"
#include "game/audio/world_audio.h"
#include "game/data/block_materials.h"
#include "game/visuals/block_visual.h"

namespace khv::game {

WoodenBlock::WoodenBlock(std::string name) : DestructibleBody(std::move(name)) {
    ActorTemplates::setup_block(*this);
    // Dog houses are wooden blocks too: they break with their material's sound. The world audio binds
    // nodes at the end of the frame they entered in, long after this.
    WorldAudio::recognise_blocks<WoodenBlock>([](const WoodenBlock& block) { return block.material_id; });
}

float WoodenBlock::damage_ratio() const {
    // Avoids dividing by zero; otherwise 1 hit point left of 3 gives about 0.67.
    if (_full_hit_points <= 0) return 0.0f;
    return 1.0f - static_cast<float>(_hits_left) / static_cast<float>(_full_hit_points);
}

void WoodenBlock::set_material_patterns(bool on) {
    if (on == _material_patterns) return;
    _material_patterns = on;
    queue_redraw();
}

void WoodenBlock::_apply_material() {
    const BlockMaterialDefinition& m = BlockMaterials::get_definition(material_id);
    // Takes the definition's own id back, so drawing and sounds use the material actually applied.
    material_id = m.id;
    set_mass(m.mass);
    impact_threshold = m.impact_threshold;
    // At least 1, so the first hit always has something to take.
    _hits_left = _full_hit_points = std::max(1, m.hit_points);
    set_friction(m.friction);
    set_shape(platform::CollisionShape::rectangle(size));
    queue_redraw();
}

void WoodenBlock::_enter_tree() {
    _apply_material();
    DestructibleBody::_enter_tree();
}

void WoodenBlock::receive_hit(float strength) {
    if (!passes_hit_test(strength)) return;
    _start_cooldown();
    impact_received.emit(strength);
    // A hit costs one point per full threshold in it: 600 px/s against 260 costs 2.
    const int damage = std::max(1, static_cast<int>(std::floor(strength / impact_threshold)));
    _hits_left = std::max(0, _hits_left - damage);
    queue_redraw();
    if (_hits_left == 0) {
        destroy();
    } else {
        // Emitted only when the block survives the hit.
        material_hit.emit(material_id);
    }
}

void WoodenBlock::_destroyed_hook() { destroyed.emit(); }

void WoodenBlock::_draw(platform::Canvas& canvas) {
    BlockVisual::paint(canvas, size, material_id, damage_ratio(), _material_patterns);
}

}  // namespace khv::game
