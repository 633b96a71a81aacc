#pragma once

// Conversions between the game's pixels and Box2D's metres; only this folder includes Box2D.

#include <box2d/box2d.h>

#include "platform/math/vec2.h"
#include "platform/physics/physics_world.h"

namespace khv::platform::box2d_units {

constexpr float TO_METRES = 1.0f / PhysicsWorld::PIXELS_PER_METRE;
constexpr float TO_PIXELS = PhysicsWorld::PIXELS_PER_METRE;

inline b2Vec2 metres(Vec2 px) { return {px.x * TO_METRES, px.y * TO_METRES}; }
inline Vec2 pixels(b2Vec2 m) { return {m.x * TO_PIXELS, m.y * TO_PIXELS}; }

// Box2D keeps a skin of b2_polygonRadius around every polygon and lets resting polygons sink by up to
// b2_linearSlop. Shrinking the core by the skin less half the slop makes the resting surfaces meet the
// drawn outlines, so a yard placed edge to edge starts at rest instead of being pushed apart.
constexpr float POLYGON_INSET_METRES = b2_polygonRadius - 0.5f * b2_linearSlop;

}  // namespace khv::platform::box2d_units
