#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/math/color.h"
#include "platform/math/vec2.h"
#include "platform/render/node_2d.h"

namespace khv::game {

// The animated sun with a face that watches the game. It holds a lasting mood, can show a short reaction
// over it, looks toward a point it is told to watch, blinks, breathes its glow and eases every change of
// expression. It does nothing by itself: its owner calls `advance` once per frame. Drawn around its
// origin, y down, disc radius 47 px (the glow reaches about 112 px); the owner places and scales the node.
class SunFace : public platform::Node2D {
public:
    // The sun's own outline colour, a warm brown.
    static constexpr platform::Color INK{0x80 / 255.0f, 0x52 / 255.0f, 0x2e / 255.0f};
    static constexpr std::array<std::string_view, 5> MOODS{"happy", "focused", "surprised", "delighted",
                                                           "sad"};

    SunFace();

    // Aims the gaze at `point` (in the parent's frame); the gaze itself follows in `advance`.
    void focus_on(platform::Vec2 point);
    // Sets the lasting mood when `id` is one of MOODS; otherwise does nothing.
    void set_mood(std::string_view id);
    // Shows `id` for `duration` seconds over the mood, replacing any reaction in progress, when `id` is one
    // of MOODS and the duration is above 0; otherwise does nothing.
    void react(std::string_view id, double duration = 1.0);
    // Back to the starting state; requests a redraw.
    void reset();
    // Once per frame: runs the clocks, eases the expression and the gaze toward their targets (exponential
    // approach, independent of the frame rate), requests a redraw.
    void advance(double delta);

    const std::string& mood() const { return _mood; }
    // The reaction while its time lasts, otherwise the mood.
    const std::string& emotion() const { return _reaction_time_left > 0.0 ? _reaction : _mood; }
    platform::Vec2 gaze() const { return _gaze; }
    platform::Vec2 target_gaze() const { return _target_gaze; }
    double animation_time() const { return _animation_time; }
    const std::string& reaction() const { return _reaction; }
    double reaction_time_left() const { return _reaction_time_left; }
    float smile() const { return _smile; }
    float mouth_opening() const { return _mouth; }
    float eye_height() const { return _eye_height; }
    float brow() const { return _brow; }

    // The expression an emotion heads for: smile, mouth opening, eye height, brow.
    struct Expression {
        float smile, mouth, eyes, brow;
    };
    static Expression targets(std::string_view emotion);
    // The eyes' vertical scale from blinking at `time`: 1 open, down to 0.08 during a 0.2 s blink every
    // 4.8 s.
    static float blink_factor(double time);

protected:
    void _draw(platform::Canvas& canvas) override;

private:
    static bool is_mood(std::string_view id);

    std::string _mood = "happy";
    std::string _reaction = "happy";
    double _reaction_time_left = 0.0;
    double _animation_time = 0.0;
    platform::Vec2 _gaze{-0.6f, 0.5f};
    platform::Vec2 _target_gaze{-0.6f, 0.5f};
    float _smile = 1.0f;
    float _mouth = 0.0f;
    float _eye_height = 1.0f;
    float _brow = 0.0f;
};

}  // namespace khv::game
