/*
 * Marks a face with a pattern chosen by its material's id, so that materials differ in shape and
 * not just in colour. Control runs from paint through kind_of to one of four painters, which lays
 * out candidate marks from the face's bounding box and asks the face which of them fit. Line
 * patterns ask chord for the stretch that lies inside, while dot patterns ask contains with the
 * dot's own radius added to the margin. Nothing is stored between calls and the scatter is a fixed
 * hash, so a redraw repeats the same marks.
 */
#include "game/visuals/material_pattern.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "game/data/block_material_definition.h"
#include "game/visuals/paint_kit.h"
#include "platform/render/canvas.h"

namespace khv::game {

using platform::Color;
using platform::Rect2;
using platform::Vec2;

namespace {

// Spacing of the marks, px.
constexpr float GRAIN_SPACING = 7.5f;
constexpr float GRAIN_STEP = 5.0f;  // between the points of one grain line
constexpr float FACET_SPACING = 13.0f;
constexpr float SPECKLE_SPACING = 11.0f;
constexpr float RIVET_SPACING = 14.0f;
constexpr float RIVET_RADIUS = 1.8f;

// A fixed scatter for the speckles: the same face always gets the same speckles.
uint32_t scatter(int i, int j, uint32_t salt) {
    // Unsigned arithmetic wraps, so overflow is well defined here. The shifts below carry high
    // bits down into the low 16, the part unit reads.
    uint32_t h = static_cast<uint32_t>(i) * 0x9E3779B1u ^ static_cast<uint32_t>(j) * 0x85EBCA77u ^ salt;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return h;
}

// Uses only the low 16 bits and includes both 0 and 1; passing h >> 16 draws a second value from
// the same hash.
float unit(uint32_t h) { return static_cast<float>(h & 0xFFFF) / 65535.0f; }

// Both roots of a t^2 + b t + c = 0 with a > 0, smaller first; nothing without real roots.
std::optional<std::pair<float, float>> roots(float a, float b, float c) {
    const float d = b * b - 4 * a * c;
    // Written as a negation so that a NaN in a is refused along with zero and negative values.
    if (!(a > 0.0f) || d < 0.0f) return std::nullopt;
    const float s = std::sqrt(d);
    return std::pair{(-b - s) / (2 * a), (-b + s) / (2 * a)};
}

// Wood: lines along the planks, each with a slow wave, and a knot on larger faces.
void grain(platform::Canvas& canvas, const MaterialPattern::Face& face, const BlockMaterialDefinition& m) {
    const Rect2 box = face.bounds();
    const bool upright = face.upright_grain;
    const Vec2 along = upright ? Vec2{0, 1} : Vec2{1, 0};
    const Vec2 across = upright ? Vec2{1, 0} : Vec2{0, 1};
    const float reach = (upright ? box.size.x : box.size.y) / 2;
    const Vec2 middle = box.center();
    const Color color = m.detail_color.darkened(0.2f).with_alpha(0.6f);
    // A face 40 px across the grain has reach 20, so lines is 2 and five lines run at -15, -7.5,
    // 0, 7.5 and 15 from the middle.
    const int lines = static_cast<int>(std::floor(reach / GRAIN_SPACING));
    for (int k = -lines; k <= lines; ++k) {
        const Vec2 start = middle + across * (static_cast<float>(k) * GRAIN_SPACING);
        // The wave may lean a pixel either way: the line keeps a pixel more inside.
        const auto inside = face.chord(start, along, MaterialPattern::MARGIN + 1.0f);
        if (!inside || inside->second - inside->first < 10.0f) continue;
        PointList<64> points;
        const float length = inside->second - inside->first;
        // The list holds 64 points and push silently drops any more, so steps stops at 63. A 32 px
        // line gets 7 steps and 8 points; one beyond 315 px gets longer steps instead of losing
        // its end.
        const int steps = std::clamp(static_cast<int>(std::ceil(length / GRAIN_STEP)), 1, 63);
        for (int s = 0; s <= steps; ++s) {
            const float t = inside->first + length * static_cast<float>(s) / static_cast<float>(steps);
            // The 0.9 px swing stays under the extra pixel asked of chord. One wave takes about 27
            // px, and the shift by k keeps neighbouring lines from waving in step.
            const float wave = 0.9f * std::sin(t * 0.23f + 1.7f * static_cast<float>(k));
            points.push(start + along * t + across * wave);
        }
        stroke(canvas, points.span(), color, 1.1f);
    }
    // Measured on the bounding box even for round faces: 40 x 40 gets a knot, 30 x 40 does not.
    if (box.size.x * box.size.y < 1500.0f) return;
    // A knot, a small ring stretched along the grain, off the middle.
    const Vec2 at =
        middle + along * (0.2f * (upright ? box.size.y : box.size.x) / 2) + across * (0.3f * reach);
    const Vec2 radii = upright ? Vec2{2.4f, 4.5f} : Vec2{4.5f, 2.4f};
    if (!face.contains(at, MaterialPattern::MARGIN + 5.0f)) return;
    PointList<12> ring;
    for (int k = 0; k < 12; ++k) {
        const float a = static_cast<float>(k) * 6.2831853f / 12.0f;
        ring.push(at + Vec2{radii.x * std::cos(a), radii.y * std::sin(a)});
    }
    stroke_closed(canvas, ring.span(), m.detail_color.darkened(0.35f).with_alpha(0.8f), 1.2f);
}

// Glass: two families of straight lines a third of a turn apart, a lattice of diamond facets.
void facets(platform::Canvas& canvas, const MaterialPattern::Face& face, const BlockMaterialDefinition& m) {
    const Rect2 box = face.bounds();
    const Vec2 middle = box.center();
    // Half the diagonal is the farthest any corner lies from the middle, so the slanted lines can
    // reach the corners.
    const float reach = 0.5f * box.size.length();
    const Color color = m.highlight_color.with_alpha(0.75f);
    // Both directions have unit length, which chord needs for its results to be distances in px.
    for (const Vec2 along : {Vec2{0.5f, 0.8660254f}, Vec2{0.5f, -0.8660254f}}) {
        const Vec2 across{-along.y, along.x};
        const int lines = static_cast<int>(std::floor(reach / FACET_SPACING));
        for (int k = -lines; k <= lines; ++k) {
            // Half a spacing off the middle, so the lattice's crossings do not all meet at the centre.
            const Vec2 start = middle + across * ((static_cast<float>(k) + 0.5f) * FACET_SPACING);
            const auto inside = face.chord(start, along, MaterialPattern::MARGIN);
            if (!inside || inside->second - inside->first < 4.0f) continue;
            line(canvas, start + along * inside->first, start + along * inside->second, color, 1.1f);
        }
    }
}

// Stone: dark and light speckles of mixed sizes, scattered over a loose grid.
void speckles(platform::Canvas& canvas, const MaterialPattern::Face& face, const BlockMaterialDefinition& m) {
    const Rect2 box = face.bounds();
    const Color dark = m.edge_color.darkened(0.1f).with_alpha(0.85f);
    const Color light = m.highlight_color.with_alpha(0.9f);
    // Rounding up covers the partial cells at the right and bottom edges; speckles that land
    // outside are dropped by contains.
    const int columns = static_cast<int>(std::ceil(box.size.x / SPECKLE_SPACING));
    const int rows = static_cast<int>(std::ceil(box.size.y / SPECKLE_SPACING));
    for (int j = 0; j < rows; ++j) {
        for (int i = 0; i < columns; ++i) {
            // Hashes the cell's indices, not its position, so the speckles stay put on a face that
            // moves.
            const uint32_t h = scatter(i, j, 0x5170u);
            const Vec2 cell{box.left() + (static_cast<float>(i) + 0.5f) * SPECKLE_SPACING,
                            box.top() + (static_cast<float>(j) + 0.5f) * SPECKLE_SPACING};
            // Shifts each speckle by at most 3.3 px per axis, leaving neighbouring centres at
            // least 4.4 px apart. The largest radius is 1.9 px, so speckles never overlap.
            const Vec2 at = cell + Vec2{unit(h) - 0.5f, unit(h >> 16) - 0.5f} * (0.6f * SPECKLE_SPACING);
            // Swapped indices and another salt keep the size from following the position.
            const float radius = 0.9f + unit(scatter(j, i, 0x7a11u)) * 1.0f;
            if (!face.contains(at, MaterialPattern::MARGIN + radius)) continue;
            // Two bits must both be zero, so about one speckle in four is light.
            disc(canvas, at, radius, (h & 0x30000000u) == 0 ? light : dark);
        }
    }
}

// Metal: rows of small rivets on a square grid about the face's middle, each with its glint.
void rivets(platform::Canvas& canvas, const MaterialPattern::Face& face, const BlockMaterialDefinition& m) {
    const Rect2 box = face.bounds();
    const Vec2 middle = box.center();
    // Counting outwards from the middle keeps the grid symmetric. A 30 px width gives one column
    // each side at 14 px, but contains allows only 15 - 4.8 = 10.2 px, so just the middle column
    // is drawn.
    const int half_columns = static_cast<int>(std::floor(box.size.x / 2 / RIVET_SPACING));
    const int half_rows = static_cast<int>(std::floor(box.size.y / 2 / RIVET_SPACING));
    const Color glint = m.highlight_color;
    for (int j = -half_rows; j <= half_rows; ++j) {
        for (int i = -half_columns; i <= half_columns; ++i) {
            const Vec2 at = middle + Vec2{static_cast<float>(i), static_cast<float>(j)} * RIVET_SPACING;
            if (!face.contains(at, MaterialPattern::MARGIN + RIVET_RADIUS)) continue;
            disc(canvas, at, RIVET_RADIUS, m.edge_color);
            // Drawn after the rivet so that it shows on top, and small enough to stay within its
            // edge.
            disc(canvas, at + Vec2{-0.5f, -0.5f}, 0.7f, glint);
        }
    }
}

}  // namespace

MaterialPattern::Face MaterialPattern::Face::rect(const Rect2& r) { return rect(r, r.size.y >= r.size.x); }

MaterialPattern::Face MaterialPattern::Face::rect(const Rect2& r, bool upright_grain) {
    return {Shape::RECT, r.center(), r.size * 0.5f, upright_grain};
}

MaterialPattern::Face MaterialPattern::Face::ellipse(Vec2 centre, Vec2 radii) {
    return {Shape::ELLIPSE, centre, radii, false};
}

MaterialPattern::Face MaterialPattern::Face::dome(float rx, float ry, float floor) {
    return {Shape::DOME, {0, floor}, {rx, ry}, false};
}

bool MaterialPattern::Face::contains(Vec2 p, float margin) const {
    const Vec2 d = p - centre;
    const Vec2 h = half - Vec2{margin, margin};
    // A margin that uses up the whole face leaves nothing inside. Without this, the ellipse test
    // would divide by zero or square a negative radius into a valid-looking one.
    if (!(h.x > 0.0f) || !(h.y > 0.0f)) return false;
    switch (shape) {
        case Shape::RECT:
            return std::fabs(d.x) <= h.x && std::fabs(d.y) <= h.y;
        case Shape::DOME:
            // With y down the dome lies at negative d.y, so this lifts the floor by the margin
            // before the ellipse test handles the curve.
            if (d.y > -margin) return false;
            [[fallthrough]];
        case Shape::ELLIPSE:
            return (d.x / h.x) * (d.x / h.x) + (d.y / h.y) * (d.y / h.y) <= 1.0f;
    }
    return false;
}

std::optional<std::pair<float, float>> MaterialPattern::Face::chord(Vec2 p, Vec2 direction,
                                                                    float margin) const {
    const Vec2 h = half - Vec2{margin, margin};
    if (!(h.x > 0.0f) || !(h.y > 0.0f)) return std::nullopt;
    const Vec2 d = p - centre;
    float from = -1e9f, to = 1e9f;
    // Keeps the part of the line where lo <= (offset + t * slope) <= hi.
    const auto slab = [&](float offset, float slope, float lo, float hi) {
        if (std::fabs(slope) < 1e-6f) {
            // A line parallel to the slab lies wholly in or out of it. The reversed interval marks
            // a miss, and later slabs can only raise from and lower to, so it stays empty.
            if (offset < lo || offset > hi) from = 1, to = 0;
            return;
        }
        float a = (lo - offset) / slope, b = (hi - offset) / slope;
        // A negative slope meets the high bound first.
        if (a > b) std::swap(a, b);
        from = std::max(from, a);
        to = std::min(to, b);
    };
    if (shape == Shape::RECT) {
        slab(d.x, direction.x, -h.x, h.x);
        slab(d.y, direction.y, -h.y, h.y);
    } else {
        // (d + t dir) scaled by the radii lies on the unit circle at the ends.
        const Vec2 q{d.x / h.x, d.y / h.y};
        const Vec2 v{direction.x / h.x, direction.y / h.y};
        // Expands |q + t v|^2 = 1 into a quadratic in t; no real roots means the line misses the
        // ellipse.
        const auto ends = roots(v.dot(v), 2 * q.dot(v), q.dot(q) - 1);
        if (!ends) return std::nullopt;
        from = ends->first;
        to = ends->second;
        // Cuts the ellipse's chord at the raised floor; the far lower bound leaves the top to the
        // curve.
        if (shape == Shape::DOME) slab(d.y, direction.y, -1e9f, -margin);
    }
    // Also refuses a line that merely touches the edge, where both ends coincide.
    if (!(to > from)) return std::nullopt;
    return std::pair{from, to};
}

Rect2 MaterialPattern::Face::bounds() const {
    // The box ends at the floor line, so its centre, from which most patterns are laid out, sits
    // halfway up the dome.
    if (shape == Shape::DOME) return {centre.x - half.x, centre.y - half.y, 2 * half.x, half.y};
    return {centre - half, half * 2.0f};
}

MaterialPattern::Kind MaterialPattern::kind_of(std::string_view material_id) {
    if (material_id == "glass") return Kind::FACETS;
    if (material_id == "stone") return Kind::SPECKLES;
    if (material_id == "metal") return Kind::RIVETS;
    return Kind::GRAIN;
}

void MaterialPattern::paint(platform::Canvas& canvas, const Face& face,
                            const BlockMaterialDefinition& material) {
    // Has no default case, so a compiler can warn when a new Kind is left unhandled.
    switch (kind_of(material.id)) {
        case Kind::GRAIN:
            grain(canvas, face, material);
            break;
        case Kind::FACETS:
            facets(canvas, face, material);
            break;
        case Kind::SPECKLES:
            speckles(canvas, face, material);
            break;
        case Kind::RIVETS:
            rivets(canvas, face, material);
            break;
    }
}

}  // namespace khv::game
