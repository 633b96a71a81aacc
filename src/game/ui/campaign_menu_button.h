#pragma once

#include <string>
#include <string_view>

#include "platform/math/color.h"
#include "platform/ui/button.h"

namespace khv::platform {
class Label;
}

namespace khv::game {

class MenuIcon;

// A button of the campaign menu: gold (primary) or light (secondary), at least 148 x 46 units, with a
// pointing-hand cursor and a thin teal outline while it has the keyboard focus. While enabled it
// scales about its centre: up to HOVER_SCALE while the pointer is over it, down to HELD_SCALE while a
// press is held, back to 1 otherwise, each change eased over SCALE_SECONDS; a new change takes over
// from the running one wherever it is. A disabled button stands still at scale 1.
//
// A navigation button (`make_navigation`) shows a tinted tile with its icon, a title, a one-line
// subtitle cut with an ellipsis, and a trailing "›"; its tooltip is the title, ". " and the subtitle.
class CampaignMenuButton : public platform::Button {
public:
    enum class Style { PRIMARY, SECONDARY };

    static constexpr platform::Vec2 MINIMUM_SIZE{148, 46};
    static constexpr double SCALE_SECONDS = 0.14;
    static constexpr float HOVER_SCALE = 1.018f;
    static constexpr float HELD_SCALE = 0.985f;

    explicit CampaignMenuButton(std::string text = {}, Style style = Style::SECONDARY, std::string name = {});

    // A navigation button with the "map", "trophy" or "tools" icon; texts as shown (already looked up).
    static std::unique_ptr<CampaignMenuButton> make_navigation(const std::string& title,
                                                               const std::string& subtitle,
                                                               std::string_view icon, std::string name = {});

    // Gives any button (the sound row's) the looks of a menu button of `style`, without the motion.
    static void dress(platform::Button& button, Style style);

    Style style() const { return _style; }
    void set_style(Style style);
    // The scale the running animation heads for (1 when none runs).
    float target_scale() const { return _target; }
    // The navigation parts, or nothing on a plain button.
    platform::Label* title_label() const { return _title; }
    platform::Label* subtitle_label() const { return _subtitle; }
    MenuIcon* nav_icon() const { return _icon; }

protected:
    void _process(double delta) override;
    void _layout_children() override;

private:
    void animate_to(float scale);

    Style _style;
    float _from = 1.0f;
    float _target = 1.0f;
    double _elapsed = 0.0;
    bool _animating = false;
    platform::Control* _nav = nullptr;
    platform::Label* _title = nullptr;
    platform::Label* _subtitle = nullptr;
    MenuIcon* _icon = nullptr;
};

}  // namespace khv::game
