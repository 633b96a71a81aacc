/*
 * Draws a heavy block as stacked rectangles and discs and, when asked, the bracket, hook and rope
 * it hangs from. Later shapes cover earlier ones, so the order of the calls is part of the
 * picture.
 */
#include "game/visuals/hanging_weight_visual.h"

#include <array>

#include "game/visuals/paint_kit.h"
#include "platform/render/canvas.h"

namespace khv::game {

using platform::Color;
using platform::Vec2;

namespace {

constexpr Color rgb(uint32_t v) {
    return {static_cast<float>((v >> 16) & 0xff) / 255.0f, static_cast<float>((v >> 8) & 0xff) / 255.0f,
            static_cast<float>(v & 0xff) / 255.0f, 1.0f};
}

constexpr Color ROPE = rgb(0x765b4d);
constexpr Color HOOK = rgb(0xe4b96f);
constexpr Color ROPE_CORE = rgb(0xf4cc87);
constexpr Color TWIST = rgb(0xbd8b53);
constexpr Color IRON = rgb(0x344e60);
constexpr Color FACE = rgb(0x789aaa);
constexpr Color TOP_BAND = rgb(0xa9c4ce);
constexpr Color BOTTOM_BAND = rgb(0xd9b854);
constexpr Color CHEVRON = rgb(0xfff2ce);

}  // namespace

void HangingWeightVisual::paint(platform::Canvas& canvas, bool suspended) {
    if (suspended) {
        rect(canvas, -24, -180, 48, 12, ROPE);
        disc(canvas, ROPE_TOP, 7, HOOK);
        line(canvas, ROPE_TOP, ROPE_BOTTOM, ROPE, 7.0f);
        // The 3 px core sits 1 px left of the middle of the 7 px rope, so 1 px of dark rope shows
        // on its left and 3 px on its right.
        line(canvas, ROPE_TOP + Vec2{-1, 0}, ROPE_BOTTOM + Vec2{-1, 0}, ROPE_CORE, 3.0f);
        for (float y = -164; y <= -44; y += 12) line(canvas, {-3, y}, {3, y + 5}, TWIST, 2.0f);
    }
    const Vec2 half = WEIGHT_SIZE * 0.5f;
    rect(canvas, -half.x, -half.y, WEIGHT_SIZE.x, WEIGHT_SIZE.y, IRON);
    rect(canvas, -half.x + 4, -half.y + 4, WEIGHT_SIZE.x - 8, WEIGHT_SIZE.y - 8, FACE);
    // Both bands are plain numbers fitted to the 68 by 56 face, which spans -34..34 and -28..28;
    // they do not follow WEIGHT_SIZE.
    rect(canvas, -34, -28, 68, 12, TOP_BAND);
    rect(canvas, -34, 18, 68, 10, BOTTOM_BAND);
    for (float sx : {-26.0f, 26.0f}) {
        for (float sy : {-22.0f, 22.0f}) disc(canvas, {sx, sy}, 3, IRON);
    }
    const std::array<Vec2, 3> chevron{{{-13, -3}, {0, 9}, {13, -3}}};
    stroke(canvas, chevron, CHEVRON, 4.0f);
}

}  // namespace khv::game
