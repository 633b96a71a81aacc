/*
 * Draws the cat and dog heroes from plain shapes, choosing the details by species, kind and
 * expression. paint gathers its arguments and a few derived values into a Pose, then calls the
 * layer methods from back to front, so each layer may cover the one before. Movement comes from
 * sines and repeating cycles of time and phase, not from stored state: equal arguments give an
 * equal picture, and different phases keep heroes from moving in step. Coordinates are pixels
 * around the hero's centre, with y down.
 */
#include "game/visuals/hero_visual.h"

#include <array>
#include <cmath>
#include <numbers>

#include "game/visuals/paint_kit.h"
#include "platform/render/canvas.h"

namespace khv::game {

using platform::Color;
using platform::smooth_step;
using platform::Vec2;

namespace {

constexpr float PI = std::numbers::pi_v<float>;
// Time and phase are worked out in double and cast to float only at the end, so that a
// long-running clock does not make the motion jerky.
constexpr double PI_D = std::numbers::pi;

// A non-negative remainder, so that any phase (negative ones too) lands in 0..m.
double wrap(double x, double m) {
    // fmod keeps the sign of x, so wrap(-0.5, 2.1) gets -0.5 here and returns 1.6. The period m
    // must be positive.
    const double r = std::fmod(x, m);
    return r < 0.0 ? r + m : r;
}

Color hex(uint32_t rgb) {
    return {static_cast<float>((rgb >> 16) & 0xff) / 255.0f, static_cast<float>((rgb >> 8) & 0xff) / 255.0f,
            static_cast<float>(rgb & 0xff) / 255.0f, 1.0f};
}

}  // namespace

// Everything a layer needs, worked out once per paint.
struct HeroVisual::Pose {
    bool cat = true;
    // These views borrow the caller's text, which is enough because a Pose lives only as long as
    // one paint call; do not store one.
    std::string_view kind;
    std::string_view expression;
    Color fur;
    Color accent;
    double time = 0.0;
    double phase = 0.0;
    float m = 0.0f;  // the common motion value, -1..1
    bool shield = false;
    // Kept here because the ghost's crescent is cut out with the same colour as the brow.
    Color brow_highlight;
};

// --- Shared drawing operations. ---

namespace {

// Points of the unit circle at N equal angles from angle 0: constants, so an ellipse costs no trigonometry.
template <int N>
const std::array<Vec2, N>& unit_circle() {
    // Each N has its own table, built on first use and shared by later calls, hence the const
    // reference.
    static const std::array<Vec2, N> points = [] {
        std::array<Vec2, N> p;
        for (int k = 0; k < N; ++k) p[k] = Vec2::from_angle(static_cast<float>(2.0 * PI_D * k / N));
        return p;
    }();
    return points;
}

}  // namespace

void HeroVisual::_ellipse(Canvas& canvas, Vec2 centre, Vec2 radii, Color color, bool outline) {
    PointList<40> points;
    // Only the horizontal radius picks the number of sides. A dog's ear of 7.7 by 16 therefore
    // gets 16 corners, although it is tall. The list's capacity must hold the larger count.
    if (radii.x > 10.0f) {
        for (const Vec2 u : unit_circle<40>()) points.push(centre + u * radii);
    } else {
        for (const Vec2 u : unit_circle<16>()) points.push(centre + u * radii);
    }
    fill(canvas, points.span(), color);
    if (outline) stroke_closed(canvas, points.span(), INK, 1.3f);
}

void HeroVisual::_polygon(Canvas& canvas, std::span<const Vec2> points, Color color, bool outline) {
    // Fewer than three points enclose no area, so neither fill nor outline is drawn.
    if (points.size() < 3) return;
    fill(canvas, points, color);
    if (outline) stroke_closed(canvas, points, INK, 1.3f);
}

void HeroVisual::_star(Canvas& canvas, Vec2 centre, float radius, float rotation, Color color) {
    std::array<Vec2, 8> points;
    // Even corners take the full radius and odd ones 0.35 of it, which makes a four-pointed star.
    // With rotation 0 its points lie right, down, left and up.
    for (int k = 0; k < 8; ++k) {
        const float a = static_cast<float>(k) * 2.0f * PI / 8.0f + rotation;
        const float r = k % 2 == 0 ? radius : 0.35f * radius;
        points[k] = {centre.x + r * std::cos(a), centre.y + r * std::sin(a)};
    }
    fill(canvas, points, color);
}

// --- Timing. ---

float HeroVisual::_blink(double time, double phase) {
    // The interval lies between 1.8 and 2.4 s, depending on phase. c is the position in a cycle of
    // three intervals and b the time since the latest interval began; each interval opens with a
    // 0.18 s blink.
    const double interval = 2.1 + 0.3 * std::sin(1.7 * phase);
    const double c = wrap(time + phase, 3.0 * interval);
    double b = wrap(c, interval);
    // Every third interval the first blink is followed by a second one 0.3 s later.
    if (c >= 2.0 * interval && b >= 0.3 && b < 0.48) b -= 0.3;
    if (b >= 0.18) return 1.0f;
    // Openness falls from 1 to the 0.03 floor at b = 0.09 and returns to 1 at 0.18, so the eye
    // does not jump at either end. Around the middle it drops below the 0.16 at which _eye draws a
    // closed lid.
    return static_cast<float>(std::max(0.03, 1.0 - std::sin(PI_D * b / 0.18)));
}

float HeroVisual::_idle_smile(double time, double phase) {
    // A period and phase factor other than those of _blink keep smiles and blinks from locking
    // together.
    const double interval = 3.3 + 0.35 * std::sin(0.9 * phase);
    const float c = static_cast<float>(wrap(time + 1.3 * phase, interval));
    // The first factor raises the smile between 0.2 and 0.48 s of the cycle, the second lowers it
    // between 1.12 and 1.5 s. With phase 0 and time 3.8, c is 0.5 and the smile is full.
    return smooth_step(0.2f, 0.48f, c) * (1.0f - smooth_step(1.12f, 1.5f, c));
}

float HeroVisual::_ear_twitch(double time, double phase, int side) {
    // Any side that is not negative counts as the right one. The sign shifts both interval and
    // start, so the two ears twitch at different moments.
    const double s = side < 0 ? -1.0 : 1.0;
    const double interval = 2.4 + 0.3 * std::sin(phase + s);
    const double c = wrap(time + phase + 0.43 * s, interval);
    double offset = 0.8 * std::sin(3.6 * time + phase + 0.7 * s);
    // The product of sines is zero at both ends of the 0.55 s, so the twitch joins the slow sway
    // without a jump. A quarter of the way in it adds about +2.5, at three quarters about -2.5.
    if (c < 0.55) offset += 3.6 * std::sin(2.0 * PI_D * c / 0.55) * std::sin(PI_D * c / 0.55);
    return static_cast<float>(offset);
}

// --- The whole hero. ---

void HeroVisual::paint(Canvas& canvas, std::string_view species, std::string_view kind, Color fur,
                       Color accent, double time, double phase, std::string_view expression, bool shield) {
    Pose pose;
    // Any species other than "cat" is drawn as a dog.
    pose.cat = species == "cat";
    pose.kind = kind;
    pose.expression = expression;
    pose.fur = fur;
    pose.accent = accent;
    pose.time = time;
    pose.phase = phase;
    pose.m = static_cast<float>(std::sin(2.8 * time + phase));
    // The request for a shield counts only for an armored dog; for the rest it is dropped here, so
    // _accessories need not check again.
    pose.shield = shield && !pose.cat && kind == "armored";
    pose.brow_highlight = fur.lightened(0.075f);

    // Tail, cape and ears come before the head so that it hides their inner ends; markings and
    // face follow because they lie on it.
    _tail(canvas, pose);
    if (pose.cat) _cat_cape(canvas, pose);
    _ears(canvas, pose);
    _ellipse(canvas, {0.0f, 0.5f}, {24.5f, 23.5f}, fur, true);
    _ellipse(canvas, {0.0f, -10.0f}, {17.0f, 11.0f}, pose.brow_highlight);
    _ellipse(canvas, {0.0f, 15.0f}, {19.0f, 7.5f}, fur.darkened(0.075f));
    // The dog's patch sits behind its left eye, so it has to be painted before _face.
    if (!pose.cat) _ellipse(canvas, {-8.8f, -3.2f}, {9.2f, 10.0f}, accent.lerp(fur, 0.3f));
    _markings(canvas, pose);
    _face(canvas, pose);
    _accessories(canvas, pose);
    if (pose.cat && kind == "bomb") _fuse(canvas, pose);

    if (expression == "hit") {
        const float wobble = 0.12f * static_cast<float>(std::sin(8.0 * time + phase));
        const float spin = static_cast<float>(2.0 * time);
        for (int i = 0; i < 3; ++i) {
            // The three stars sit at about -2.55, -1.6 and -0.65 rad, an arc above the head since
            // y points down, and rock together by 0.12 rad.
            const float a = -2.55f + 0.95f * static_cast<float>(i) + wobble;
            _star(canvas, Vec2::from_angle(a) * 32.0f, 3.1f, spin, GOLD);
        }
    } else if (expression == "alert" && !pose.cat) {
        line(canvas, {29.0f, -22.0f}, {30.0f, -27.0f}, GOLD, 2.3f);
        disc(canvas, {28.5f, -18.5f}, 1.3f, GOLD);
    }
}

// --- Layers. ---

void HeroVisual::_tail(Canvas& canvas, const Pose& pose) {
    std::array<Vec2, 13> points;
    if (pose.cat) {
        // The wag is multiplied by u below, so the root at u = 0 stays fixed to the body and the
        // tip swings the furthest. A dog wags faster and wider than a cat.
        const float w = static_cast<float>(std::sin(3.7 * pose.time + pose.phase));
        for (int i = 0; i <= 12; ++i) {
            const float u = static_cast<float>(i) / 12.0f;
            // The sine stops at 0.75 of a half turn: x goes from -18 out to -32 at two thirds of
            // the length and back to about -28, which curls the tip.
            points[i] = {-18.0f - 14.0f * std::sin(0.75f * PI * u),
                         15.0f - 19.0f * u + 4.0f * std::sin(PI * u) + 2.0f * u * w};
        }
    } else {
        const float w = static_cast<float>(std::sin(6.3 * pose.time + pose.phase));
        for (int i = 0; i <= 12; ++i) {
            const float u = static_cast<float>(i) / 12.0f;
            points[i] = {-19.0f - 13.0f * u, 15.0f - 12.0f * u + 3.0f * u * w};
        }
    }
    // The fur stroke over this one leaves 1.15 px of ink on each side as an outline.
    stroke(canvas, points, INK, 6.7f);
    stroke(canvas, points, pose.fur, 4.4f);
    // The radius is half the fur stroke's width, so the disc rounds off the end; on a cat it also
    // colours the tip.
    disc(canvas, points[12], 2.2f, pose.cat ? pose.accent : pose.fur);
}

void HeroVisual::_cat_cape(Canvas& canvas, const Pose& pose) {
    const float m = pose.m;
    if (pose.kind == "ghost") {
        // A sheet draped over the head, its hem waving; the two lower corners swing against each other.
        const std::array<Vec2, 9> sheet{{{-13.0f, -18.0f},
                                         {13.0f, -18.0f},
                                         {27.0f, -1.0f},
                                         {30.0f + 1.5f * m, 28.0f + 1.5f * m},
                                         {17.0f, 24.0f},
                                         {6.0f, 30.0f},
                                         {-6.0f, 24.0f},
                                         {-17.0f, 30.0f},
                                         {-30.0f - 1.5f * m, 28.0f - 1.5f * m}}};
        _polygon(canvas, sheet, pose.accent.darkened(0.12f), true);
    } else if (pose.kind == "wind") {
        // A scarf streaming away to the right from the neck.
        const std::array<Vec2, 5> scarf{{{17.0f, 14.0f},
                                         {29.0f, 11.0f + 2.0f * m},
                                         {39.0f, 13.0f + 2.0f * m},
                                         {33.0f, 22.0f + m},
                                         {18.0f, 23.0f}}};
        _polygon(canvas, scarf, pose.accent, true);
    }
}

void HeroVisual::_ears(Canvas& canvas, const Pose& pose) {
    for (int side : {-1, 1}) {
        const float s = static_cast<float>(side);
        const float tw = _ear_twitch(pose.time, pose.phase, side);
        if (!pose.cat) {
            const Color outer = pose.accent.lerp(pose.fur, 0.25f);
            const Color inner = pose.accent.lerp(pose.fur, 0.48f);
            // Multiplying by s mirrors the ear, so a positive twitch moves either ear outward and
            // down.
            const Vec2 c{s * (23.0f + 0.3f * tw), -5.0f + tw};
            _ellipse(canvas, c, {7.7f, 16.0f}, outer, true);
            _ellipse(canvas, c + Vec2{s * 1.0f, 3.0f}, {3.8f, 9.0f}, inner);
            continue;
        }
        const Color inner_color = pose.accent.lerp(BLUSH, 0.6f);
        // The sign makes a positive twitch push both tips outward rather than both to the right.
        const float swivel = 0.65f * tw * s;
        if (pose.expression == "fly" || pose.expression == "meow") {
            // Laid back: the tip swept out sideways.
            const Vec2 tip{s * 29.0f + swivel, -21.5f + tw};
            const std::array<Vec2, 5> outer{
                {{s * 22.0f, -10.0f}, {s * 27.5f, -14.5f}, tip, {s * 18.0f, -24.5f}, {s * 8.0f, -22.0f}}};
            const std::array<Vec2, 3> inner{
                {{s * 20.0f, -13.0f}, tip + Vec2{-s * 3.2f, 1.2f}, {s * 13.0f, -21.0f}}};
            _polygon(canvas, outer, pose.fur, true);
            _polygon(canvas, inner, inner_color);
        } else {
            Vec2 tip{s * 21.5f + swivel, -32.5f + tw};
            // Aiming, both ears lean toward the target (+x), not mirrored.
            const Vec2 lean = pose.expression == "aim" ? Vec2{2.5f, -2.5f} : Vec2{};
            tip += lean;
            // The flanks lean along with the tip so that it keeps its angle instead of turning into a needle.
            const Vec2 flank = lean * 0.8f;
            // The first and last corners stay fixed on the head's rim, and only the tip and flanks
            // move. Aiming adds 2.5 to x on both sides: before any twitch the tips lie at 24 and
            // -19, each at y -35.
            const std::array<Vec2, 5> outer{{{s * 22.0f, -10.0f},
                                             Vec2{s * 25.5f, -20.5f} + flank,
                                             tip,
                                             Vec2{s * 14.0f, -26.5f} + flank,
                                             {s * 8.0f, -22.0f}}};
            const std::array<Vec2, 3> inner{
                {{s * 20.0f, -13.0f}, tip + Vec2{-s * 1.2f, 4.2f}, {s * 12.0f, -21.0f}}};
            _polygon(canvas, outer, pose.fur, true);
            _polygon(canvas, inner, inner_color);
        }
    }
}

void HeroVisual::_markings(Canvas& canvas, const Pose& pose) {
    const std::string_view kind = pose.kind;
    if (!pose.cat) {
        if (kind == "armored") {
            const std::array<Vec2, 4> band{
                {{-10.0f, -23.5f}, {10.0f, -23.5f}, {19.0f, -17.0f}, {-19.0f, -17.0f}}};
            _polygon(canvas, band, hex(0xa8c0c7), true);
            line(canvas, {-9.0f, -21.0f}, {9.0f, -21.0f}, hex(0xe0efea), 1.4f);
            disc(canvas, {-14.0f, -19.5f}, 1.1f, CREAM);
            disc(canvas, {14.0f, -19.5f}, 1.1f, CREAM);
        }
        // Leaves before the cat kinds below, so a dog whose kind has the same name gets no cat
        // markings.
        return;
    }
    if (kind == "classic") {
        for (float x : {-6.0f, 0.0f, 6.0f}) line(canvas, {x, -21.0f}, {0.7f * x, -14.0f}, pose.accent, 2.5f);
        for (float s : {-1.0f, 1.0f}) line(canvas, {s * 22.0f, 0.0f}, {s * 18.0f, 1.0f}, pose.accent, 1.8f);
    } else if (kind == "zigzag") {
        const std::array<Vec2, 7> bolt{{{-1.5f, -23.0f},
                                        {6.0f, -23.0f},
                                        {2.0f, -18.0f},
                                        {6.0f, -18.0f},
                                        {-4.5f, -10.0f},
                                        {-1.0f, -16.0f},
                                        {-6.0f, -16.0f}}};
        _polygon(canvas, bolt, GOLD, true);
    } else if (kind == "splitter") {
        _ellipse(canvas, {-17.0f, -8.0f}, {6.0f, 10.0f}, pose.accent.lightened(0.22f));
        _ellipse(canvas, {17.0f, -8.0f}, {6.0f, 10.0f}, GOLD);
        for (float x : {-6.0f, 0.0f, 6.0f}) disc(canvas, {x, -19.0f}, 2.3f, pose.accent);
    } else if (kind == "frost") {
        // At radius 5.5 the flake gets side branches; the badge's flake of 2.6 stays a plain
        // six-armed one.
        _snowflake(canvas, {0.0f, -18.0f}, 5.5f, WHITE);
        for (float s : {-1.0f, 1.0f}) {
            disc(canvas, {s * 20.0f, 0.0f}, 1.5f, WHITE);
            disc(canvas, {s * 18.0f, -7.0f}, 1.0f, WHITE);
        }
    }
}

void HeroVisual::_face(Canvas& canvas, const Pose& pose) {
    const std::string_view ex = pose.expression;
    // Blink and smile give the starting values, and the expression then overrides them. Celebrate
    // must come before the smile is used for the gaze and the narrowing of the eyes.
    float openness = _blink(pose.time, pose.phase);
    float smile = ex == "idle" ? _idle_smile(pose.time, pose.phase) : 0.0f;
    if (ex == "celebrate") {
        smile = 1.0f;
        openness = 0.0f;
    }
    Vec2 gaze{0.85f * static_cast<float>(std::sin(1.25 * pose.time + pose.phase)), 0.3f - 0.25f * smile};
    // A full smile narrows the eyes to 0.82 of their openness.
    openness *= 1.0f - 0.18f * smile;
    if (ex == "aim") {
        openness *= 0.7f;
        gaze = {1.2f, 0.3f};
    } else if (ex == "fly") {
        gaze = {1.0f, -0.6f};
    } else if (ex == "alert") {
        gaze = {-1.2f, -0.6f};
    } else if (ex == "hit") {
        // Replaces the blink, so a hero that was just hit stares with wide eyes.
        openness = 1.0f;
    } else if (ex == "defeated") {
        openness = 1.0f;
        // Here gaze carries a rotation, not a direction of sight: _eye reads back its angle to
        // turn the spiral, at 10 rad/s.
        gaze = Vec2::from_angle(static_cast<float>(10.0 * pose.time + pose.phase));
    }

    for (float s : {-1.0f, 1.0f}) {
        const Vec2 eye{8.5f * s, -3.4f};
        _eye(canvas, pose, eye, openness, gaze);
        _ellipse(canvas, {15.6f * s, 7.7f - 0.6f * smile}, {4.6f, 2.8f},
                 BLUSH.with_alpha(0.42f + 0.16f * smile));
        if (ex == "aim") {
            // The s terms mirror the slant, so each brow is 2 px higher at its inner end than at
            // its outer end.
            line(canvas, eye + Vec2{-4.0f, -8.0f - s}, eye + Vec2{4.0f, -8.0f + s}, INK, 1.25f);
        } else {
            // Angles from 3.8 to 5.5 rad lie around the top of the circle when y points down, so
            // the brow arches upward; a smile lifts it by up to 0.8 px.
            const auto brow = arc_points<8>(eye - Vec2{0.0f, 6.4f + 0.8f * smile}, 4.5f, 3.8f, 5.5f);
            stroke(canvas, brow.span(), INK, 1.1f);
        }
    }

    if (pose.cat) {
        _ellipse(canvas, {-5.0f, 10.5f}, {7.0f, 5.2f}, CREAM);
        _ellipse(canvas, {5.0f, 10.5f}, {7.0f, 5.2f}, CREAM);
        const std::array<Vec2, 3> nose{{{-3.2f, 5.6f}, {3.2f, 5.6f}, {0.0f, 8.7f}}};
        fill(canvas, nose, INK);
        line(canvas, {-1.4f, 6.0f}, {0.5f, 6.0f}, BLUSH, 0.8f);
        for (float s : {-1.0f, 1.0f}) {
            line(canvas, {s * 14.5f, 9.8f}, {s * 26.5f, 7.2f}, INK, 0.9f);
            line(canvas, {s * 15.0f, 13.0f}, {s * 26.0f, 14.5f}, INK, 0.9f);
        }
    } else {
        _ellipse(canvas, {0.0f, 10.5f}, {13.2f, 8.9f}, CREAM);
        _ellipse(canvas, {0.0f, 5.5f}, {4.9f, 3.5f}, INK);
        _ellipse(canvas, {-1.2f, 4.5f}, {1.7f, 0.75f}, hex(0x69848a));
    }
    // The mouth comes last because it lies on the cream muzzle.
    _mouth(canvas, pose, smile);
}

void HeroVisual::_eye(Canvas& canvas, const Pose& pose, Vec2 e, float o, Vec2 gaze) {
    if (pose.expression == "defeated") {
        _ellipse(canvas, e, {6.5f, 7.0f}, WHITE, true);
        const float turn = gaze.angle();
        std::array<Vec2, 25> spiral;
        for (int i = 0; i <= 24; ++i) {
            const float u = static_cast<float>(i) / 24.0f;
            // The spiral makes 1.55 turns while its radius grows from 0.3 to 4.7 px, which stays
            // inside the white of 6.5 by 7.
            spiral[i] = e + Vec2::from_angle(2.0f * PI * 1.55f * u + turn) * (0.3f + 4.4f * u);
        }
        stroke(canvas, spiral, INK, 1.25f);
        return;
    }
    // Below this openness the flattened ellipses would be slivers, so a single lid line replaces
    // them. Its arc sags downward, as y points down.
    if (o < 0.16f) {
        const auto lid = arc_points<10>(e - Vec2{0.0f, 2.0f}, 4.8f, 0.2f, PI - 0.2f);
        stroke(canvas, lid.span(), INK, 1.4f);
        return;
    }
    _ellipse(canvas, e, {6.1f, 7.0f * o}, WHITE, true);
    const float p = pose.expression == "hit" ? 2.7f : 3.65f;
    // All vertical measures, the gaze's included, shrink with o. The iris reaches at most 4.75 * o
    // plus the gaze's 0.6 * o, within the white's 7 * o, so it stays inside during a blink.
    const Vec2 q = e + Vec2{gaze.x, gaze.y * o};
    _ellipse(canvas, q, {p + 0.65f, (p + 1.1f) * o}, pose.accent.darkened(0.22f));
    _ellipse(canvas, q, {p, (p + 0.65f) * o}, INK);
    _ellipse(canvas, q + Vec2{-1.1f, -1.8f * o}, {1.5f, 1.5f * o}, WHITE);
    _ellipse(canvas, q + Vec2{1.7f, 1.4f * o}, {0.65f, 0.65f * o}, WHITE);
}

void HeroVisual::_mouth(Canvas& canvas, const Pose& pose, float smile) {
    const std::string_view ex = pose.expression;
    // The species differ only in this base height; every mouth below is placed relative to y.
    const float y = pose.cat ? 11.5f : 12.7f;
    line(canvas, {0.0f, 8.0f}, {0.0f, y}, INK, 1.05f);
    if (ex == "hit") {
        _ellipse(canvas, {0.0f, y + 2.5f}, {3.0f, 4.0f}, INK);
    } else if (ex == "defeated") {
        const auto lip = arc_points<12>({0.0f, y - 0.5f}, 3.8f, 0.0f, PI);
        stroke(canvas, lip.span(), INK, 1.3f);
        _ellipse(canvas, {2.5f, y + 3.4f}, {2.3f, 3.0f}, BLUSH);
        line(canvas, {2.7f, y + 1.3f}, {2.7f, y + 3.6f}, BLUSH.darkened(0.16f), 0.8f);
    } else if (ex == "meow" || ex == "fly" || ex == "bark") {
        _ellipse(canvas, {0.0f, y + 2.0f}, {4.9f, 4.3f}, INK);
        _ellipse(canvas, {0.0f, y + 4.0f}, {3.2f, 1.9f}, BLUSH);
        if (ex == "fly") line(canvas, {-2.6f, y - 0.6f}, {2.6f, y - 0.6f}, WHITE, 1.4f);
        if (ex == "bark") {
            for (float s : {-1.0f, 1.0f}) {
                line(canvas, {s * 29.0f, y - 3.0f}, {s * 34.0f, y - 5.0f}, GOLD, 2.0f);
                line(canvas, {s * 30.0f, y + 3.0f}, {s * 36.0f, y + 4.0f}, GOLD, 2.0f);
            }
        }
    } else {
        // The centres lie one radius to either side of x = 0, so both arcs meet at (0, y - 1) and
        // form the two-lobed mouth.
        const auto left = arc_points<10>({-3.5f, y - 1.0f}, 3.5f, 0.0f, 0.83f * PI);
        const auto right = arc_points<10>({3.5f, y - 1.0f}, 3.5f, 0.17f * PI, PI);
        stroke(canvas, left.span(), INK, 1.1f);
        stroke(canvas, right.span(), INK, 1.1f);
        // The open mouth grows in proportion to smile, which is above zero only for idle and
        // celebrate; the limit skips ellipses too small to see.
        if (smile > 0.01f) {
            _ellipse(canvas, {0.0f, y + 1.8f}, {6.5f * smile, 3.5f * smile}, INK);
            _ellipse(canvas, {0.0f, y + 1.8f + 1.7f * smile}, {3.8f * smile, 1.3f * smile}, BLUSH);
        }
    }
}

void HeroVisual::_accessories(Canvas& canvas, const Pose& pose) {
    const float m = pose.m;
    if (pose.cat) {
        // Hat, neckwear, paws and shield follow in this order, each free to overlap the one
        // before.
        _cat_headgear(canvas, pose);
        // The loose end goes under the knot.
        const std::array<Vec2, 4> end{
            {{9.0f, 20.0f}, {22.0f, 17.5f + m}, {25.0f, 21.0f + m}, {11.0f, 26.0f}}};
        _polygon(canvas, end, pose.accent, true);
        const std::array<Vec2, 4> kerchief{{{-16.0f, 19.0f}, {16.0f, 19.0f}, {5.0f, 29.0f}, {-3.0f, 27.0f}}};
        _polygon(canvas, kerchief, pose.accent, true);
        // Painted after the kerchief because the emblem lies on it.
        _cat_badge(canvas, pose);
        if (pose.kind == "frost") {
            // Seven dots from x -12 to 12 form a fluffy trim along the kerchief's upper edge.
            for (int i = 0; i < 7; ++i)
                disc(canvas, {-12.0f + 4.0f * static_cast<float>(i), 20.0f}, 2.5f, WHITE);
        }
    } else {
        line(canvas, {-15.0f, 21.0f}, {15.0f, 21.0f}, INK, 5.5f);
        line(canvas, {-15.0f, 21.0f}, {15.0f, 21.0f}, pose.accent, 3.7f);
        if (pose.kind == "jumper") {
            const std::array<Vec2, 4> flap{
                {{9.0f, 20.0f}, {22.0f, 17.5f + m}, {25.0f, 21.5f + m}, {11.0f, 25.0f}}};
            _polygon(canvas, flap, pose.accent, true);
            const std::array<Vec2, 3> cape{{{-15.0f, 19.0f}, {15.0f, 19.0f}, {0.0f, 31.0f}}};
            _polygon(canvas, cape, pose.accent, true);
            _star(canvas, {0.0f, 23.5f}, 2.4f, 0.0f, CREAM);
        } else {
            disc(canvas, {0.0f, 25.0f}, 4.0f, INK);
            disc(canvas, {0.0f, 25.0f}, 3.2f, GOLD);
            disc(canvas, {-0.8f, 24.0f}, 1.0f, CREAM);
        }
    }

    const bool bobbing = !pose.cat && pose.kind == "jumper";
    const Color paw = pose.fur.lightened(0.1f);
    const Color toe = pose.fur.darkened(0.3f);
    for (float s : {-1.0f, 1.0f}) {
        // A jumping dog's paws move in opposite directions by up to 0.4 px, since s changes the
        // sign of m.
        const Vec2 c{15.0f * s, 21.5f + (bobbing ? 0.4f * m * s : 0.0f)};
        _ellipse(canvas, c, {6.3f, 4.5f}, paw, true);
        for (float tx : {-1.4f, 1.4f}) line(canvas, c + Vec2{tx, 1.3f}, c + Vec2{tx, 3.3f}, toe, 0.8f);
    }

    if (pose.shield) {
        // Painted after the paws: the shield spans x 12 to 32 and lies in front of the right one.
        const std::array<Vec2, 6> outer{
            {{22.0f, 8.0f}, {32.0f, 13.0f}, {32.0f, 27.0f}, {22.0f, 32.0f}, {12.0f, 27.0f}, {12.0f, 13.0f}}};
        const std::array<Vec2, 6> inner{
            {{22.0f, 11.5f}, {28.8f, 15.0f}, {28.8f, 25.0f}, {22.0f, 28.5f}, {15.2f, 25.0f}, {15.2f, 15.0f}}};
        _polygon(canvas, outer, pose.accent, true);
        _polygon(canvas, inner, pose.accent.lightened(0.27f), true);
        const std::array<Vec2, 3> tick{{{18.0f, 19.0f}, {21.0f, 22.0f}, {26.0f, 16.0f}}};
        stroke(canvas, tick, CREAM, 1.8f);
    }
}

void HeroVisual::_cat_headgear(Canvas& canvas, const Pose& pose) {
    const std::string_view kind = pose.kind;
    const float m = pose.m;
    if (kind == "heavy") {
        // A dome from the brim at y -14 up to -29.
        PointList<16> dome;
        // Thirteen points, within the list's capacity of 16, run from angle PI to 2 PI, where the
        // sine is negative and so points up. At k = 6 the point is (0, -29).
        for (int k = 0; k <= 12; ++k) {
            const float a = PI + static_cast<float>(k) * PI / 12.0f;
            dome.push({23.0f * std::cos(a), -14.0f + 15.0f * std::sin(a)});
        }
        _polygon(canvas, dome.span(), pose.accent, true);
        _ellipse(canvas, {-9.0f, -23.5f}, {6.0f, 2.6f}, pose.accent.lightened(0.23f));
        const std::array<Vec2, 3> dent{{{7.0f, -26.0f}, {10.0f, -21.5f}, {14.0f, -23.0f}}};
        stroke(canvas, dent, pose.accent.darkened(0.3f), 1.3f);
        // The thick brim covers the dome's straight closing edge.
        line(canvas, {-24.0f, -14.0f}, {24.0f, -14.0f}, INK, 3.3f);
    } else if (kind == "wind") {
        // The cap and its middle seam share this point, so they sway together.
        const Vec2 tip{8.0f + m, -37.0f};
        const std::array<Vec2, 7> cap{{{-18.0f, -15.5f},
                                       {-13.0f, -23.0f},
                                       {-3.0f, -28.0f},
                                       tip,
                                       {12.0f, -26.0f},
                                       {18.0f, -16.5f},
                                       {0.0f, -19.5f}}};
        _polygon(canvas, cap, CREAM, true);
        line(canvas, {-4.0f, -19.0f}, tip, pose.accent, 1.6f);
        line(canvas, {-14.0f, -18.5f}, {-11.0f, -23.5f}, pose.accent, 1.8f);
        line(canvas, {10.5f, -20.0f}, {12.5f, -24.5f}, pose.accent, 1.8f);
    } else if (kind == "magnet") {
        const std::array<Vec2, 6> horseshoe{{{-6.0f, -25.0f},
                                             {-6.0f, -20.0f},
                                             {-3.0f, -17.0f},
                                             {3.0f, -17.0f},
                                             {6.0f, -20.0f},
                                             {6.0f, -25.0f}}};
        stroke(canvas, horseshoe, INK, 6.3f);
        stroke(canvas, horseshoe, pose.accent, 4.3f);
        for (float s : {-1.0f, 1.0f}) line(canvas, {s * 6.0f, -25.0f}, {s * 6.0f, -22.0f}, WHITE, 4.3f);
    } else if (kind == "ghost") {
        const auto rim = arc_points<28>({0.0f, -1.0f}, 25.0f, PI + 0.5f, 2.0f * PI - 0.5f);
        stroke(canvas, rim.span(), pose.accent, 5.2f);
        disc(canvas, {0.0f, -18.0f}, 4.5f, CREAM);
        // A second disc in the brow's colour covers part of the cream one and leaves a crescent.
        // It must match the brow ellipse painted by paint.
        disc(canvas, {2.3f, -19.5f}, 3.8f, pose.brow_highlight);
    } else if (kind == "homing") {
        line(canvas, {-22.0f, -20.0f}, {22.0f, -20.0f}, pose.accent.darkened(0.18f), 4.0f);
        for (float s : {-1.0f, 1.0f}) {
            const Vec2 c{8.0f * s, -20.0f};
            _ellipse(canvas, c, {6.2f, 5.2f}, GOLD, true);
            _ellipse(canvas, c, {4.4f, 3.5f}, hex(0x9be1e4), true);
            line(canvas, c + Vec2{-2.4f, -0.4f}, c + Vec2{-0.6f, -2.0f}, WHITE, 1.2f);
        }
        line(canvas, {-2.0f, -20.0f}, {2.0f, -20.0f}, INK, 1.5f);
    }
}

void HeroVisual::_cat_badge(Canvas& canvas, const Pose& pose) {
    const std::string_view kind = pose.kind;
    // Emblems are fitted around (1, 23.5) on the kerchief; a kind without a branch here leaves it
    // plain.
    if (kind == "classic" || kind == "homing") {
        const std::array<Vec2, 7> arrow{{{-3.5f, 22.0f},
                                         {0.5f, 22.0f},
                                         {0.5f, 20.0f},
                                         {4.8f, 23.5f},
                                         {0.5f, 27.0f},
                                         {0.5f, 25.0f},
                                         {-3.5f, 25.0f}}};
        fill(canvas, arrow, CREAM);
    } else if (kind == "heavy") {
        const std::array<Vec2, 7> arrow{{{-0.5f, 19.8f},
                                         {2.5f, 19.8f},
                                         {2.5f, 23.0f},
                                         {4.6f, 23.0f},
                                         {1.0f, 27.2f},
                                         {-2.6f, 23.0f},
                                         {-0.5f, 23.0f}}};
        fill(canvas, arrow, CREAM);
    } else if (kind == "zigzag") {
        const std::array<Vec2, 7> bolt{{{0.5f, 19.8f},
                                        {4.2f, 19.8f},
                                        {2.2f, 22.6f},
                                        {4.6f, 22.6f},
                                        {-1.4f, 27.6f},
                                        {0.6f, 23.6f},
                                        {-1.6f, 23.6f}}};
        fill(canvas, bolt, GOLD);
    } else if (kind == "splitter") {
        for (const Vec2 c : {Vec2{-2.5f, 24.5f}, Vec2{1.0f, 21.8f}, Vec2{4.5f, 24.5f}})
            disc(canvas, c, 1.5f, CREAM);
    } else if (kind == "frost") {
        _snowflake(canvas, {1.0f, 25.0f}, 2.6f, WHITE);
    } else if (kind == "bomb") {
        disc(canvas, {1.0f, 24.0f}, 2.3f, GOLD);
        line(canvas, {2.2f, 22.0f}, {3.6f, 20.4f}, CREAM, 1.0f);
    } else if (kind == "wind") {
        const auto swirl = arc_points<14>({1.0f, 23.0f}, 2.5f, 0.6f * PI, 2.3f * PI);
        stroke(canvas, swirl.span(), CREAM, 1.2f);
    } else if (kind == "magnet") {
        line(canvas, {-2.0f, 23.5f}, {4.0f, 23.5f}, CREAM, 1.5f);
        line(canvas, {1.0f, 20.5f}, {1.0f, 26.5f}, CREAM, 1.5f);
    } else if (kind == "ghost") {
        _star(canvas, {1.0f, 23.0f}, 3.4f, 0.0f, CREAM);
    }
}

void HeroVisual::_fuse(Canvas& canvas, const Pose& pose) {
    // The end of the fuse and the star both use this point, so the flame stays attached as it bobs
    // by 0.5 px.
    const Vec2 spark{12.5f, -31.5f + 0.5f * static_cast<float>(std::sin(3.0 * pose.time + pose.phase))};
    const std::array<Vec2, 4> fuse{{{1.0f, -22.0f}, {3.0f, -29.0f}, {8.0f, -32.0f}, spark}};
    stroke(canvas, fuse, INK, 2.6f);
    stroke(canvas, fuse, CREAM, 1.1f);
    // The fast sine makes the flame flicker between radius 3.1 and 4.3.
    const float radius = 3.7f + 0.6f * static_cast<float>(std::sin(14.0 * pose.time + pose.phase));
    _star(canvas, spark, radius, static_cast<float>(0.8 * pose.time), GOLD);
    disc(canvas, spark, 1.5f, WHITE);
}

void HeroVisual::_snowflake(Canvas& canvas, Vec2 c, float r, Color color) {
    for (int k = 0; k < 6; ++k) {
        // Subtracting a quarter turn makes the first arm point straight up.
        const Vec2 dir = Vec2::from_angle(static_cast<float>(k) * 2.0f * PI / 6.0f - PI / 2.0f);
        const Vec2 tip = c + dir * r;
        line(canvas, c, tip, color, 1.2f);
        if (r > 4.0f) {
            // Branches leave the arm at 0.58 of its length and spread as far out as the tip. With
            // r = 5.5 they start 3.2 px from the centre and end 1.5 px to either side of the tip.
            const Vec2 root = c + dir * (0.58f * r);
            for (float turn : {-PI / 2.0f, PI / 2.0f}) {
                line(canvas, root, tip + dir.rotated(turn) * (0.28f * r), color, 1.0f);
            }
        }
    }
}

}  // namespace khv::game
