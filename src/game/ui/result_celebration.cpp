/*
 * Plays a short, timed scene whose frames are computed from one clock, `_elapsed`. `start` picks
 * the cast, rewinds the clock and shows the strip; `_process` moves the clock on and asks for a
 * redraw; `_draw` turns the time into confetti, jumps and bows. No positions are stored between
 * frames, so timing can be changed in `_draw` alone as long as the phases end before DURATION.
 */
#include "game/ui/result_celebration.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "game/data/character_catalog.h"
#include "game/visuals/hero_visual.h"
#include "platform/core/node.h"
#include "platform/render/canvas.h"

namespace khv::game {

using namespace platform;

namespace {
constexpr float PI = std::numbers::pi_v<float>;
}

ResultCelebration::ResultCelebration(std::string name) : Control(std::move(name)) {
    set_mouse_filter(MouseFilter::IGNORE);
    set_custom_minimum_size({0, MIN_HEIGHT});
    // Pausable: the tree-wide pause freezes the strip even inside an always-processing HUD.
    set_process_mode(ProcessMode::PAUSABLE);
    set_process(true);
    hide();
}

void ResultCelebration::start(const std::vector<std::string>& kinds) {
    _cast.clear();
    for (const std::string& id : kinds) {
        if (_cast.size() == 3) break;
        _cast.push_back(CharacterCatalog::find_cat(id));
    }
    // Keeps the cast from being empty after a start; `_draw` draws nothing for an empty one.
    if (_cast.empty()) _cast.push_back(CharacterCatalog::CATS().front());
    _elapsed = 0.0;
    _running = true;
    show();
    queue_redraw();
}

void ResultCelebration::stop() {
    hide();
    _running = false;
    _elapsed = 0.0;
}

void ResultCelebration::_notification(int what) {
    // The flag is tracked even while the strip is hidden or stopped, so a start made without focus
    // waits at time zero until focus returns.
    if (what == NOTIFICATION_APPLICATION_FOCUS_OUT) _focused = false;
    if (what == NOTIFICATION_APPLICATION_FOCUS_IN) _focused = true;
    Control::_notification(what);
}

void ResultCelebration::_process(double delta) {
    // Once the clock reaches DURATION no more redraws are requested from here, yet `_running`
    // stays true until `stop`.
    if (!_running || !_focused || !is_visible_in_tree() || _elapsed >= DURATION) return;
    // The cap makes a long last step land exactly on DURATION, which the test above then
    // recognises.
    _elapsed = std::min(DURATION, _elapsed + delta);
    queue_redraw();
}

Vec2 ResultCelebration::ground_of(int index) const {
    const float n = static_cast<float>(_cast.size());
    const Vec2 centre{size().x / 2.0f, size().y - 31.0f};
    // Spacing shrinks on narrow strips. With three cats and a width of 320 it is min(108, 80) =
    // 80, so they stand at x = 80, 160 and 240.
    const float spacing = std::min(108.0f, size().x / (n + 1.0f));
    return centre + Vec2{(static_cast<float>(index) - (n - 1.0f) / 2.0f) * spacing, 0.0f};
}

void ResultCelebration::_draw(Canvas& canvas) {
    if (_cast.empty()) return;
    const float e = static_cast<float>(_elapsed);
    const Vec2 centre{size().x / 2.0f, size().y - 31.0f};

    // Confetti first, behind the cats.
    const float p = std::clamp(e / 2.25f, 0.0f, 1.0f);
    // Half a sine wave: the pieces fade in from nothing and are gone again at 2.25 seconds.
    const float opacity = std::sin(p * PI);
    if (opacity > 0.0f) {
        for (int k = 0; k < 18; ++k) {
            // Side, spread, lift and colour come from the index k, not from random numbers, so a
            // piece keeps its path from frame to frame. Even pieces fly left and odd ones right,
            // with spreads from 45 to 133.
            const float s = k % 2 == 0 ? -1.0f : 1.0f;
            const float spread = 45.0f + 22.0f * static_cast<float>(k % 5);
            const Vec2 at =
                centre +
                Vec2{s * spread * (0.5f + p),
                     -22.0f - std::sin(p * PI) * (28.0f + 7.0f * static_cast<float>(k % 4)) + 21.0f * p};
            canvas.set_transform(at, static_cast<float>(k) + 3.0f * s * p);
            canvas.draw_line({-3, 0}, {3, 0}, Color::hex(CONFETTI_COLORS[k % 3]).with_alpha(opacity), 3.0f);
        }
    }

    for (int i = 0; i < static_cast<int>(_cast.size()); ++i) {
        const CharacterDefinition& cat = _cast[static_cast<size_t>(i)];
        const Vec2 ground = ground_of(i);
        // Cat i jumps from 0.18 + 0.22 i for 0.72 seconds. The third ends at 1.34, before the
        // common bow runs from 1.5 to 2.35, so the two movements do not overlap.
        const float j = std::clamp((e - 0.18f - 0.22f * static_cast<float>(i)) / 0.72f, 0.0f, 1.0f);
        const float jump = std::sin(j * PI);
        const float b = std::clamp((e - 1.5f) / 0.85f, 0.0f, 1.0f);
        const float bow = std::sin(b * PI);
        // The shadow has its own transform and goes first, so it stays on the ground under the
        // cat. At the top of the jump it narrows to 75 percent.
        canvas.set_transform(ground + Vec2{0, 24}, 0.0f, {1.0f - 0.25f * jump, 0.18f});
        canvas.draw_circle({0, 0}, 29.0f, Color{0.18f, 0.37f, 0.31f, 0.12f});
        // A full sine wave tilts the cat one way and then the other within its jump and ends
        // upright. In the bow, neighbours lean in opposite directions.
        const float tilt = 0.16f * std::sin(2.0f * PI * j) + bow * (i % 2 == 0 ? 0.12f : -0.12f);
        const Vec2 stretch{(1.0f + 0.06f * bow - 0.04f * jump) * 0.92f,
                           (1.0f - 0.1f * bow + 0.06f * jump) * 0.92f};
        canvas.set_transform(ground + Vec2{0, -24.0f * jump + 3.0f * bow}, tilt, stretch);
        HeroVisual::paint(canvas, "cat", cat.id, cat.fur_color, cat.accent_color, _elapsed, i, "celebrate");
    }
    canvas.reset_transform();
}

}  // namespace khv::game
