/*
 * Paints a small round landscape chosen by a biome string: mountains, a glacier, or a house with a
 * fence for any other value. The setter only stores the string and asks for a redraw; the drawing
 * code reads it on the next paint. Each scene is laid out around (32, 32) and scaled to the
 * control, with later shapes covering earlier ones, so the order of the calls matters.
 */
#include "game/ui/campaign_biome_icon.h"

#include <algorithm>

#include "game/visuals/hero_visual.h"
#include "platform/render/canvas.h"

namespace khv::game {

using namespace platform;

CampaignBiomeIcon::CampaignBiomeIcon(std::string biome, std::string name)
    : Control(std::move(name)), _biome(std::move(biome)) {
    set_mouse_filter(MouseFilter::IGNORE);
}

void CampaignBiomeIcon::set_biome(std::string biome) {
    _biome = std::move(biome);
    queue_redraw();
}

void CampaignBiomeIcon::_draw(Canvas& c) {
    // The shorter side sets the scale, so the picture keeps its proportions; the origin stays at
    // the top left, so a wide control has its spare room on the right. A control with no area
    // draws nothing.
    const float s = std::min(size().x, size().y) / BOX;
    if (s <= 0.0f) return;
    c.set_transform({0, 0}, 0.0f, {s, s});
    const Vec2 mid{32, 32};
    if (_biome == "mountain") {
        c.draw_circle(mid, 30, Color::hex("c6d9dc"));
        c.draw_polygon({Vec2{6, 46}, {22, 22}, {36, 46}}, Color::hex("927f6e"));
        c.draw_polygon({Vec2{20, 48}, {40, 14}, {58, 48}}, Color::hex("677f82"));
        // The snow cap follows the peak's slopes: the left one runs 20 across over 34 down, so 9
        // below the top it is at 40 - 5.3 = 34.7. Move both shapes together.
        c.draw_polygon({Vec2{34.7f, 23}, {40, 14}, {45.3f, 23}, {42, 21}, {40, 24}, {37.5f, 21}},
                       Color::hex("fff8e7"));
        c.draw_polygon({Vec2{12, 48}, {52, 48}, {44, 56}, {20, 56}}, Color::hex("dcb481"));
    } else if (_biome == "glacier") {
        c.draw_circle(mid, 30, Color::hex("b8dfec"));
        c.draw_polygon({Vec2{8, 44}, {16, 14}, {26, 44}}, Color::hex("73b1d0"));
        c.draw_polygon({Vec2{18, 44}, {28, 20}, {36, 44}}, Color::hex("7bbbd8"));
        c.draw_line({15, 22}, {13, 36}, Color::hex("daf5fb"), 1.6f);
        HeroVisual::_ellipse(c, {42, 44}, {14, 12}, Color::hex("f4fcfa"));
        c.draw_rect({26, 44, 32, 6}, Color::hex("e7f4f4"));
        HeroVisual::_ellipse(c, {42, 46}, {4.5f, 5.5f}, Color::hex("497e9f"));
        // Squares off the doorway's lower half, matching the ellipse's width: 42 - 4.5 = 37.5, 9
        // wide.
        c.draw_rect({37.5f, 46, 9, 4}, Color::hex("497e9f"));
        const Color line = Color::hex("bedee9");
        c.draw_line({30, 40}, {54, 40}, line, 0.8f);
        c.draw_line({33, 36}, {51, 36}, line, 0.8f);
        c.draw_line({36, 40}, {36, 44}, line, 0.8f);
        c.draw_line({48, 40}, {48, 44}, line, 0.8f);
    } else {
        c.draw_circle(mid, 30, Color::hex("acd9ca"));
        c.draw_circle({46, 16}, 6, Color::hex("ffe6a0"));
        HeroVisual::_ellipse(c, {32, 44}, {26, 9}, Color::hex("6c9c66"));
        c.draw_rect({22, 30, 18, 16}, Color::hex("f1ca88"));
        c.draw_polygon({Vec2{19, 31}, {31, 20}, {43, 31}}, Color::hex("ae6851"));
        c.draw_rect({28.5f, 37, 5, 9}, Color::hex("725440"));
        const Color fence = Color::hex("fff0cc");
        // Subtracting half the width centres each post on its x; the rails below join the posts in
        // pairs, overhanging by 2 units.
        for (float x : {8.0f, 14.0f, 50.0f, 56.0f}) c.draw_rect({x - 1.2f, 40, 2.4f, 10}, fence);
        c.draw_line({6, 43}, {16, 43}, fence, 1.4f);
        c.draw_line({6, 47}, {16, 47}, fence, 1.4f);
        c.draw_line({48, 43}, {58, 43}, fence, 1.4f);
        c.draw_line({48, 47}, {58, 47}, fence, 1.4f);
    }
    c.reset_transform();
}

}  // namespace khv::game
