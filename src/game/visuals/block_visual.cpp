/*
 * Paints a block in layers, each over the last: a border, the face, an optional pattern, a top
 * highlight, the material's details and finally the cracks. Details are placed by fractions of the
 * size or by fixed insets from the sides, so one set of code serves every size. Metal and the
 * default material also turn their details to run along the longer side.
 */
#include "game/visuals/block_visual.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "game/data/block_materials.h"
#include "game/visuals/material_pattern.h"
#include "game/visuals/paint_kit.h"
#include "platform/render/canvas.h"

namespace khv::game {

using platform::Color;
using platform::Vec2;

namespace {

// A nail head or rivet: a disc with a small glint up and to the left.
void stud(platform::Canvas& canvas, Vec2 centre, float radius, Color edge) {
    disc(canvas, centre, radius, edge);
    disc(canvas, centre + Vec2{-0.7f, -0.7f}, 0.35f * radius, edge.lightened(0.65f));
}

void frame(platform::Canvas& canvas, float left, float top, float right, float bottom, Color color,
           float width) {
    // The first corner comes again at the end so that the left side is drawn too.
    const std::array<Vec2, 5> points{
        {{left, top}, {right, top}, {right, bottom}, {left, bottom}, {left, top}}};
    stroke(canvas, points, color, width);
}

}  // namespace

int BlockVisual::stone_course_count(float height) {
    // A height of 100 gives floor(3.57) = 3 rows. A height of 20 gives 0, raised to 1, which also
    // keeps paint from dividing by zero.
    return std::max(1, static_cast<int>(std::floor(height / 28.0f)));
}

int BlockVisual::crack_count(float damage) {
    // Written as a negated test so that NaN counts as undamaged, along with zero and negative
    // values.
    if (!(damage > 0.0f)) return 0;
    return damage >= 0.5f ? 2 : 1;
}

void BlockVisual::paint(platform::Canvas& canvas, Vec2 size, std::string_view material_id, float damage,
                        bool patterns) {
    const BlockMaterialDefinition& material = BlockMaterials::get_definition(material_id);
    // The details are chosen by the record's own id, not by the argument, so they match the
    // colours even when the lookup falls back.
    const std::string_view id = material.id;
    const Color base = material.base_color;
    const Color edge = material.edge_color;
    const Color detail = material.detail_color;
    const Color highlight = material.highlight_color;
    const float w = size.x, h = size.y;
    const float l = -w / 2, t = -h / 2, r = w / 2, b = h / 2;

    // The whole area is filled with the edge colour, and the smaller face on top leaves 2.5 px of
    // it showing as the border.
    rect(canvas, l, t, w, h, edge);
    rect(canvas, l + 2.5f, t + 2.5f, w - 5.0f, h - 5.0f, base);
    if (patterns)
        MaterialPattern::paint(canvas, MaterialPattern::Face::rect({l + 2.5f, t + 2.5f, w - 5.0f, h - 5.0f}),
                               material);
    line(canvas, {l + 4, t + 4}, {r - 4, t + 4}, highlight, 2.0f);

    const bool upright = h >= w;
    if (id == "glass") {
        frame(canvas, l + 6, t + 6, r - 6, b - 6, highlight, 1.0f);
        // Two parallel streaks rising to the right: -0.17 runs from -0.04h up to -0.30h, and 0.15
        // from 0.28h up to 0.02h.
        for (float o : {-0.17f, 0.15f}) {
            line(canvas, {-0.26f * w, (o + 0.13f) * h}, {0.26f * w, (o - 0.13f) * h}, highlight, 3.0f);
        }
    } else if (id == "stone") {
        const int n = stone_course_count(h);
        // Rows stretch to fill the block: a height of 70 has 2 rows of 35 px, not 28. The first
        // row needs no line above it because the border is there, and the upright joints switch
        // sides from row to row.
        const float row = h / static_cast<float>(n);
        for (int k = 0; k < n; ++k) {
            const float top = t + static_cast<float>(k) * row;
            if (k > 0) line(canvas, {l + 3, top}, {r - 3, top}, edge, 2.0f);
            const float jx = (k % 2 == 0 ? -0.14f : 0.19f) * w;
            line(canvas, {jx, top + 3}, {jx, top + row - 3}, detail, 2.0f);
            line(canvas, {-0.36f * w, top + 0.65f * row}, {-0.24f * w, top + 0.6f * row}, highlight, 1.7f);
        }
    } else if (id == "metal") {
        frame(canvas, l + 7, t + 7, r - 7, b - 7, detail, 2.0f);
        if (upright) {
            line(canvas, {-0.12f * w, -0.38f * h}, {-0.12f * w, 0.38f * h}, highlight, 3.0f);
            stud(canvas, {0, t + 10}, 3.5f, edge);
            stud(canvas, {0, b - 10}, 3.5f, edge);
        } else {
            line(canvas, {-0.38f * w, -0.12f * h}, {0.38f * w, -0.12f * h}, highlight, 3.0f);
            stud(canvas, {l + 10, 0}, 3.5f, edge);
            stud(canvas, {r - 10, 0}, 3.5f, edge);
        }
    } else if (upright) {
        // Every id not named above gets this plank look, with the nails at top and bottom when
        // upright, or at left and right in the next branch.
        line(canvas, {-0.15f * w, -0.4f * h}, {-0.09f * w, 0.35f * h}, detail, 2.0f);
        line(canvas, {0.18f * w, -0.22f * h}, {0.24f * w, 0.43f * h}, highlight, 2.0f);
        stud(canvas, {0, t + 10}, 2.7f, edge);
        stud(canvas, {0, b - 10}, 2.7f, edge);
    } else {
        line(canvas, {-0.4f * w, 0}, {0.35f * w, 2}, detail, 2.0f);
        stud(canvas, {l + 10, 0}, 2.7f, edge);
        stud(canvas, {r - 10, 0}, 2.7f, edge);
    }

    const int cracks = crack_count(damage);
    if (cracks == 0) return;
    const Color crack = edge.darkened(0.35f);
    // The points are fractions of the size, so the crack stretches with the block and spans it
    // from -0.42w to 0.42w.
    const std::array<Vec2, 5> first{{{-0.42f * w, -0.26f * h},
                                     {-0.1f * w, -0.09f * h},
                                     {-0.2f * w, 0.02f * h},
                                     {0.21f * w, 0.2f * h},
                                     {0.42f * w, 0.32f * h}}};
    stroke(canvas, first, crack, 2.4f);
    if (cracks < 2) return;
    // The second crack starts near the top right and ends just past the first one, so the two join
    // near the centre.
    const std::array<Vec2, 4> second{
        {{0.29f * w, -0.4f * h}, {0.05f * w, -0.12f * h}, {0.18f * w, 0.04f * h}, {-0.02f * w, 0.12f * h}}};
    stroke(canvas, second, crack, 2.4f);
}

}  // namespace khv::game
