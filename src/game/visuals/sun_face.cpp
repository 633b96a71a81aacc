/*
 * Paints a sun's face around the node's origin and keeps its expression moving. A mood or a timed
 * reaction picks an emotion, and the emotion picks a set of target values. `advance` eases the
 * current smile, mouth, eyes, brow and gaze toward them. `_draw` reads those eased values and the
 * animation clock, so new targets show up gradually, while `reset` jumps straight to the starting
 * pose.
 */
#include "game/visuals/sun_face.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "game/visuals/paint_kit.h"
#include "platform/render/canvas.h"

namespace khv::game {

using platform::Color;
using platform::Vec2;

namespace {

// Unpacks 0xRRGGBB into channels from 0 to 1: in 0xf9e8b4 the red byte 0xf9 is 249, giving about
// 0.976.
constexpr Color rgb(uint32_t v, float alpha = 1.0f) {
    return {static_cast<float>((v >> 16) & 0xff) / 255.0f, static_cast<float>((v >> 8) & 0xff) / 255.0f,
            static_cast<float>(v & 0xff) / 255.0f, alpha};
}

constexpr Color GLOW{1.0f, 0.93f, 0.69f, 0.025f};
constexpr Color DISC = rgb(0xf9e8b4);
constexpr Color LIT = rgb(0xfff1c7);
constexpr Color EYE_WHITE = rgb(0xfffdf1);
constexpr Color PUPIL = rgb(0x553c2e);
constexpr Color GLINT = rgb(0xffffff);
constexpr Color CHEEK{0.92f, 0.48f, 0.26f, 0.26f};
constexpr Color TONGUE = rgb(0xe99572);

// An ellipse as a polygon; fine enough for the sun's small round parts at any size it is shown.
void oval(platform::Canvas& canvas, Vec2 centre, Vec2 radii, Color color) {
    constexpr int N = 28;
    std::array<Vec2, N> points;
    // Stops at N - 1, since k = N would repeat the first corner.
    for (int k = 0; k < N; ++k) {
        const float a = static_cast<float>(k) * 2.0f * std::numbers::pi_v<float> / N;
        points[k] = {centre.x + radii.x * std::cos(a), centre.y + radii.y * std::sin(a)};
    }
    fill(canvas, points, color);
}

// Samples a quadratic curve at 13 points, both ends included. The control point pulls the curve
// without lying on it: at i = 6 the result is a quarter of each end plus half the control.
std::array<Vec2, 13> quadratic(Vec2 from, Vec2 control, Vec2 to) {
    std::array<Vec2, 13> points;
    for (int i = 0; i < 13; ++i) {
        const float u = static_cast<float>(i) / 12.0f, v = 1.0f - u;
        points[i] = from * (v * v) + control * (2.0f * u * v) + to * (u * u);
    }
    return points;
}

}  // namespace

SunFace::SunFace() { set_name("SunFace"); }

bool SunFace::is_mood(std::string_view id) {
    return std::find(MOODS.begin(), MOODS.end(), id) != MOODS.end();
}

// "happy" has no branch: it and any unknown name take the last line, whose values equal those set
// by `reset`, so a fresh sun has nothing to ease.
SunFace::Expression SunFace::targets(std::string_view emotion) {
    if (emotion == "focused") return {0.55f, 0.0f, 0.88f, -0.5f};
    if (emotion == "surprised") return {0.0f, 1.0f, 1.15f, 1.0f};
    if (emotion == "delighted") return {1.25f, 0.75f, 0.8f, 0.65f};
    if (emotion == "sad") return {-0.65f, 0.0f, 0.85f, -1.0f};
    return {1.0f, 0.0f, 1.0f, 0.0f};
}

float SunFace::blink_factor(double time) {
    // fmod keeps the sign of its input, so adding 4.8 and reducing again brings negative times
    // into 0..4.8 too. The eyes close while u is between 4.6 and 4.8: from time 0 the first blink
    // runs from 3.2 to 3.4 s and is tightest at 3.3.
    const double u = std::fmod(std::fmod(time + 1.4, 4.8) + 4.8, 4.8);
    if (u <= 4.6) return 1.0f;
    return static_cast<float>(std::max(0.08, std::abs(u - 4.7) / 0.1));
}

void SunFace::focus_on(Vec2 point) {
    const Vec2 offset = point - position();
    // Inside an ellipse of 320 by 260 px the gaze is proportional to the offset; beyond it the
    // length is held at 1. A point 160 px to the right gives 0.5, one 640 px away gives 1.
    Vec2 target{offset.x / 320.0f, offset.y / 260.0f};
    const float length = target.length();
    if (length > 1.0f) target = target / length;
    _target_gaze = target;
}

void SunFace::set_mood(std::string_view id) {
    if (is_mood(id)) _mood = std::string(id);
}

void SunFace::react(std::string_view id, double duration) {
    // Written as a negated comparison so that a NaN duration is refused as well.
    if (!is_mood(id) || !(duration > 0.0)) return;
    _reaction = std::string(id);
    _reaction_time_left = duration;
}

void SunFace::reset() {
    _mood = "happy";
    _reaction = "happy";
    _reaction_time_left = 0.0;
    _smile = 1.0f;
    _mouth = 0.0f;
    _eye_height = 1.0f;
    _brow = 0.0f;
    _animation_time = 0.0;
    _gaze = _target_gaze = {-0.6f, 0.5f};
    queue_redraw();
}

void SunFace::advance(double delta) {
    _animation_time += delta;
    // Counted down before `emotion()` is read, so the update in which a reaction runs out already
    // heads back to the mood.
    _reaction_time_left = std::max(0.0, _reaction_time_left - delta);
    const Expression target = targets(emotion());
    // At 60 updates per second this closes about 14% of the gap each time. A zero delta moves
    // nothing.
    const float blend = static_cast<float>(1.0 - std::exp(-9.0 * delta));
    _smile += (target.smile - _smile) * blend;
    _mouth += (target.mouth - _mouth) * blend;
    _eye_height += (target.eyes - _eye_height) * blend;
    _brow += (target.brow - _brow) * blend;
    _gaze = _gaze.lerp(_target_gaze, static_cast<float>(1.0 - std::exp(-7.0 * delta)));
    queue_redraw();
}

void SunFace::_draw(platform::Canvas& canvas) {
    const double t = _animation_time;
    const float breath = 1.5f * static_cast<float>(std::sin(0.48 * t));
    // Largest disc first, radii 112 down to 57 px before the breath of ±1.5, so the faint layers
    // pile up toward the face.
    for (int k = 6; k >= 1; --k) disc(canvas, {}, 46.0f + 11.0f * static_cast<float>(k) + breath, GLOW);
    disc(canvas, {}, 47.0f, DISC);
    disc(canvas, {-2.0f, -3.0f}, 43.0f, LIT);

    // One vertical factor for lid, white, pupil and glint, applied to the pupil's offset too. With
    // the gaze at most 1 long, the pupil reaches 3 + 3.6 = 6.6 px, inside the white's 6.9, however
    // far the eye closes.
    const float squash = _eye_height * blink_factor(t);
    for (float s : {-1.0f, 1.0f}) {
        const Vec2 eye{14.0f * s, -7.0f};
        oval(canvas, eye, {8.4f, 8.4f * squash}, INK);
        oval(canvas, eye, {6.9f, 6.9f * squash}, EYE_WHITE);
        const Vec2 pupil = eye + Vec2{3.0f * _gaze.x, 3.0f * _gaze.y * squash};
        oval(canvas, pupil, {3.6f, 3.6f * squash}, PUPIL);
        oval(canvas, pupil + Vec2{-1.1f, -1.2f * squash}, {1.15f, 1.15f * squash}, GLINT);

        // A positive brow lifts the whole line; a negative one tilts it. At -1, g is -3, so the
        // inner end rises to -24 and the outer one sinks to -20.1.
        const float y = -21.0f - 3.0f * std::max(0.0f, _brow);
        const float g = 3.0f * std::min(0.0f, _brow);
        const auto brow = quadratic({8.0f * s, y + g}, {14.0f * s, y - 2.0f}, {20.0f * s, y - 0.3f * g});
        stroke(canvas, brow, INK, 2.1f);

        oval(canvas, {25.0f * s, 9.0f}, {7.0f, 3.5f}, CHEEK);
    }

    const float m = _mouth;
    // Half the mouth's width: 15 px, narrowing to 6 when the mouth is fully open without a smile,
    // as in "surprised".
    const float w = 15.0f + (6.0f - 15.0f) * m * (1.0f - std::clamp(_smile, 0.0f, 1.0f));
    std::array<Vec2, 21> top;
    // Top points left to right, then the bottom ones back, without repeating the shared corners.
    std::array<Vec2, 40> outline;
    for (int i = 0; i <= 20; ++i) {
        const float a = -1.0f + 0.1f * static_cast<float>(i);
        // A parabola, 0 at the corners and 1 in the middle, so smile and opening bend the lips
        // while the corners stay at y 13.
        const float c = 1.0f - a * a;
        const float y = 13.0f + 7.0f * c * _smile;
        top[i] = {a * w, y - 3.0f * c * m};
        outline[i] = top[i];
        if (i > 0 && i < 20) outline[40 - i] = {a * w, y + 10.0f * c * m};
    }
    // The eased opening approaches 0 without a clear end. At 0.03 the lips are 0.39 px apart in
    // the middle, and the line of the upper lip stands for the mouth.
    if (m > 0.03f) {
        fill(canvas, outline, INK);
        stroke_closed(canvas, outline, INK, 2.0f);
        if (_smile > 0.7f) {
            const auto tongue = quadratic({-6.0f, 23.0f}, {0.0f, 25.0f}, {6.0f, 23.0f});
            stroke(canvas, tongue, TONGUE, 3.0f * m);
        }
    }
    stroke(canvas, top, INK, 2.6f);
    // Half the stroke's width, which rounds the ends of the lip.
    disc(canvas, top.front(), 1.3f, INK);
    disc(canvas, top.back(), 1.3f, INK);
}

}  // namespace khv::game
