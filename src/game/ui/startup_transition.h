#pragma once
#include <functional>
#include <memory>

#include "platform/core/object.h"
#include "platform/core/signal.h"
#include "platform/ui/control.h"

namespace khv::platform {
class Texture;
}

namespace khv::game {

class StartupEntrance;

// The start-up splash: the game's picture on paper, still for HOLD_SECONDS, then fading away over
// REVEAL_SECONDS (sine ease in and out) while the screen beneath fades in. Covers its whole layer and
// swallows every input event while it exists. Emits `finished` once; the owner then frees it.
//
// The picture is the content's stored splash (SplashPicture), read when the transition is made; when
// that file is missing or damaged the transition paints the same picture itself.
class StartupTransition : public platform::Control {
public:
    static constexpr platform::Color PAPER{0xff / 255.0f, 0xf6 / 255.0f, 0xdb / 255.0f};
    static constexpr double HOLD_SECONDS = 0.12;
    static constexpr double REVEAL_SECONDS = 1.15;

    explicit StartupTransition(std::string name = "Splash");

    // Readies `menu`'s entrance and starts the reveal. `menu` must be an Object (a node); if it is freed
    // meanwhile the reveal goes on without it.
    void begin(StartupEntrance& menu);
    double progress() const { return _progress; }
    // Whether the stored picture was read (else the splash is painted).
    bool has_picture() const { return _picture != nullptr; }
    const std::shared_ptr<const platform::Texture>& picture() const { return _picture; }
    bool is_running() const { return _running; }
    // The transition's own opacity at a reveal progress: 1 − smoothstep(0, 0.88, progress).
    static float opacity_for(double progress);
    // Paints the splash picture fitted into a `size` area, enlarged by (1 + 0.035 × progress).
    static void paint_splash(platform::Canvas& canvas, platform::Vec2 size, double progress);

    platform::Signal<> finished;

protected:
    void _process(double delta) override;
    void _input(platform::InputEvent& event) override;
    void _draw(platform::Canvas& canvas) override;
    void _resized() override { queue_redraw(); }

private:
    void apply_progress();

    std::shared_ptr<const platform::Texture> _picture;
    StartupEntrance* _menu = nullptr;
    platform::WeakRef<platform::Object> _menu_ref;
    double _clock = 0.0;
    double _progress = 0.0;
    bool _running = false;
};

}  // namespace khv::game
