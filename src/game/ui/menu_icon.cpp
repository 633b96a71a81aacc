/*
 * Draws one of six icons from plain vector shapes laid out in a fixed box of BOX by BOX units.
 * `_draw` finds the scale and the centring offset, puts both into the canvas transform and then
 * picks the drawing by the kind string. The helpers therefore work in box coordinates and rely on
 * that transform being set before they run. The setters store their value and ask for a redraw, so
 * a change shows at the next draw. An unknown kind is accepted but draws nothing.
 */
#include "game/ui/menu_icon.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "game/visuals/hero_visual.h"
#include "platform/render/canvas.h"

namespace khv::game {

using namespace platform;

namespace {

constexpr float PI = std::numbers::pi_v<float>;

// A polyline with a dot of half its width at every corner, so joints and ends read round.
void stroke(Canvas& canvas, std::span<const Vec2> points, Color color, float width = 2.4f,
            bool closed = false) {
    canvas.draw_polyline(points, color, width, closed);
    for (const Vec2& p : points) canvas.draw_circle(p, width / 2.0f, color);
}

// Lets callers write the points as a brace list. The span refers to the list's own storage, which
// lives until the call ends, so it must not be kept.
void stroke(Canvas& canvas, std::initializer_list<Vec2> points, Color color, float width = 2.4f,
            bool closed = false) {
    stroke(canvas, std::span(points.begin(), points.size()), color, width, closed);
}

// Ten corners, 36 degrees apart, alternate between the outer and the inner radius. The start angle
// of -PI / 2 points up because y grows downward: k = 0 gives centre + (0, -outer), k = 1 lies at
// -54 degrees on the inner radius.
std::vector<Vec2> star_points(Vec2 centre, float outer, float inner) {
    std::vector<Vec2> points;
    for (int k = 0; k < 10; ++k) {
        const float angle = -PI / 2.0f + PI * static_cast<float>(k) / 5.0f;
        const float r = k % 2 == 0 ? outer : inner;
        points.push_back(centre + Vec2{std::cos(angle) * r, std::sin(angle) * r});
    }
    return points;
}

void solid_star(Canvas& canvas, Vec2 centre, float outer, float inner, Color color) {
    // One concave polygon with one antialiased edge: ten triangles fringed one by one showed light
    // seams along their shared sides.
    canvas.draw_polygon(star_points(centre, outer, inner), color);
}

void draw_map(Canvas& c, Color col) {
    const std::array<Vec2, 8> outline = {Vec2{6, 12}, {18, 8},  {30, 12}, {42, 8},
                                         {42, 38},    {30, 42}, {18, 38}, {6, 42}};
    // The outline runs along the top from left to right (0 to 3) and back along the bottom (4 to
    // 7), so top corner i stands above bottom corner 7 - i. Each panel takes two neighbouring
    // pairs; the fold at x = 18 is the pair 1 and 6.
    c.draw_polygon({outline[0], outline[1], outline[6], outline[7]}, col.with_alpha(0.08f));
    c.draw_polygon({outline[1], outline[2], outline[5], outline[6]}, col.with_alpha(0.08f));
    c.draw_polygon({outline[2], outline[3], outline[4], outline[5]}, col.with_alpha(0.08f));
    stroke(c, outline, col, 2.4f, true);
    for (float x : {18.0f, 30.0f}) {
        // The ends of the fold must match the outline: 8 and 38 at x = 18, 12 and 42 at x = 30.
        // The exact float comparison holds because x is copied from the same literals.
        const float top = x == 18.0f ? 8.0f : 12.0f, bottom = x == 18.0f ? 38.0f : 42.0f;
        stroke(c, {{x, top + 3}, {x, top + 7}}, col, 1.6f);
        stroke(c, {{x, bottom - 7}, {x, bottom - 3}}, col, 1.6f);
    }
    const std::array<Vec2, 5> route = {Vec2{10, 34}, {15, 30}, {20, 28}, {25, 25}, {29, 22}};
    for (const Vec2& p : route) c.draw_circle(p, 1.3f, col);
    c.draw_arc({35, 19}, 3.6f, 0, 2 * PI, 20, col, 2.0f);
    c.draw_circle({35, 19}, 1.2f, col);
}

void draw_trophy(Canvas& c, Color col) {
    const std::array<Vec2, 6> cup = {Vec2{14, 9}, {34, 9}, {33, 20}, {29, 27}, {19, 27}, {15, 20}};
    c.draw_polygon(cup, col.with_alpha(0.12f));
    stroke(c, cup, col, 2.4f, true);
    stroke(c, {{14, 12}, {8, 12}, {8, 17}, {15, 22}}, col);
    stroke(c, {{34, 12}, {40, 12}, {40, 17}, {33, 22}}, col);
    solid_star(c, {24, 17}, 4.6f, 2.0f, col);
    stroke(c, {{24, 27}, {24, 34}}, col, 3.0f);
    stroke(c, {{16, 39}, {32, 39}, {30, 34}, {18, 34}}, col, 2.4f, true);
}

void draw_tools(Canvas& c, Color col) {
    // Ruler along one diagonal, pencil across it.
    const std::array<Vec2, 4> ruler = {Vec2{8, 34}, {34, 8}, {40, 14}, {14, 40}};
    c.draw_polygon(ruler, col.with_alpha(0.09f));
    stroke(c, ruler, col, 2.2f, true);
    for (int i = 1; i <= 4; ++i) {
        // Marks stand at the inner fifths of the upper left edge, leaving out both corners: i = 1
        // gives (13.2, 28.8). The offset (2.6, 2.6) is at a right angle to that edge and points
        // into the ruler.
        const Vec2 a = Vec2{8, 34} + Vec2{26, -26} * (static_cast<float>(i) / 5.0f);
        stroke(c, {a, a + Vec2{2.6f, 2.6f}}, col, 1.6f);
    }
    // `across` is perpendicular to the axis from tail to tip, as -2.8 * 26 + 2.8 * 26 = 0, and is
    // half the pencil's width. If the ends move, it must be turned with them. The body stops at 80
    // percent of the axis, at (32.8, 30.8), and the point fills the rest.
    const Vec2 tail{12, 10}, tip{38, 36}, across{-2.8f, 2.8f};
    const Vec2 body_end = tail + (tip - tail) * 0.8f;
    c.draw_polygon({tail - across, tail + across, body_end + across, body_end - across}, col);
    c.draw_polygon({body_end - across, body_end + across, tip}, col);
    // A fixed colour that does not follow the icon's own. It has to be drawn after the body and
    // the point, or they would cover it.
    const Color cream = Color::hex("fff5dc");
    c.draw_line(tail + across * 0.35f, body_end + across * 0.35f, cream, 1.0f);
    c.draw_polygon({body_end - across * 0.6f, body_end + across * 0.6f, body_end + (tip - body_end) * 0.55f},
                   cream);
}

void draw_paw(Canvas& c, Color col) {
    const std::array<Vec2, 4> toes = {Vec2{12, 21}, {19, 13}, {29, 13}, {36, 21}};
    const Transform2D base = c.transform();
    for (size_t i = 0; i < toes.size(); ++i) {
        // Each toe is placed on top of `base`, so it keeps the scale and offset set by `_draw`.
        // The angles are -0.525, -0.175, 0.175 and 0.525 radians, a fan symmetrical about the
        // middle.
        c.set_transform(base *
                        Transform2D::from_parts(toes[i], (static_cast<float>(i) - 1.5f) * 0.35f, {1, 1}));
        HeroVisual::_ellipse(c, {0, 0}, {4.2f, 5.6f}, col);
    }
    // Without this the large pad would be drawn in the turned frame of the last toe.
    c.set_transform(base);
    HeroVisual::_ellipse(c, {24, 31}, {10.5f, 8.5f}, col);
}

}  // namespace

MenuIcon::MenuIcon(std::string kind, std::string name) : Control(std::move(name)), _kind(std::move(kind)) {
    set_mouse_filter(MouseFilter::IGNORE);
}

void MenuIcon::set_kind(std::string kind) {
    _kind = std::move(kind);
    queue_redraw();
}

void MenuIcon::set_color(Color color) {
    _color = color;
    queue_redraw();
}

bool MenuIcon::is_known_kind(std::string_view kind) {
    // Keep this list in step with the branches of `_draw`: a kind added here alone would come out
    // as a star, which is the final else there.
    return kind == "map" || kind == "trophy" || kind == "tools" || kind == "paw" || kind == "play" ||
           kind == "star";
}

void MenuIcon::_draw(Canvas& canvas) {
    const float s = scale_for(size());
    // Leaves before the transform is touched when the widget has no area or the kind is unknown.
    if (s <= 0.0f || !is_known_kind(_kind)) return;
    // Half of the space left over on each axis: a 96 x 48 widget gives s = 1 and the origin (24,
    // 0).
    const Vec2 origin = (size() - Vec2{BOX, BOX} * s) / 2.0f;
    canvas.set_transform(origin, 0.0f, {s, s});
    if (_kind == "map")
        draw_map(canvas, _color);
    else if (_kind == "trophy")
        draw_trophy(canvas, _color);
    else if (_kind == "tools")
        draw_tools(canvas, _color);
    else if (_kind == "paw")
        draw_paw(canvas, _color);
    else if (_kind == "play")
        canvas.draw_polygon({Vec2{16, 10}, {38, 24}, {16, 38}}, _color);
    else
        solid_star(canvas, {24, 24}, 18.0f, 8.3f, _color);
    canvas.reset_transform();
}

}  // namespace khv::game
