/*
 * Gives the menu's buttons their look and their small scale animation. The static dress method
 * writes a whole style into any Button, so controls of other classes can share it, while
 * CampaignMenuButton applies it to itself. Pointer and press signals call animate_to, which
 * records a start and a target; _process then moves the scale and switches itself off at the end.
 * make_navigation fills an otherwise textless button with a row of icon, title, subtitle and
 * chevron, which _layout_children fits to the face.
 */
#include "game/ui/campaign_menu_button.h"

#include <algorithm>

#include "game/ui/campaign_menu.h"
#include "game/ui/menu_icon.h"
#include "platform/core/tween.h"
#include "platform/ui/box_container.h"
#include "platform/ui/center_container.h"
#include "platform/ui/label.h"
#include "platform/ui/panel_container.h"

namespace khv::game {

using namespace platform;

namespace {

constexpr float RADIUS = 14.0f;
// The primary button's darker edge below it, units.
constexpr float DROP_EDGE = 4.0f;

// Side 3 is the bottom. Its margin includes DROP_EDGE even for a face drawn without an edge, so
// all states have the same margins, 9 above and 13 below, and the text does not jump when the
// state changes.
StyleBox face(Color color, float bottom_edge = 0.0f, Color edge = {}) {
    StyleBox box;
    box.bg_color = color;
    box.set_corner_radius_all(RADIUS);
    box.content_margin[0] = box.content_margin[2] = 18;
    box.content_margin[1] = 9;
    box.content_margin[3] = 9 + DROP_EDGE;
    if (bottom_edge > 0) {
        box.border_width[3] = bottom_edge;
        box.border_color = edge;
    }
    return box;
}

// Only an outline, with the centre left undrawn so that the face stays visible. Its corner radius
// is 2 more than the face's, 16 against 14, matching its border width.
StyleBox focus_ring() {
    StyleBox box;
    box.draw_center = false;
    box.set_corner_radius_all(RADIUS + 2);
    box.set_border_width_all(2);
    box.border_color = CampaignMenu::TEAL;
    return box;
}

}  // namespace

CampaignMenuButton::CampaignMenuButton(std::string text, Style style, std::string name)
    : Button(std::move(text), std::move(name)), _style(style) {
    set_custom_minimum_size(MINIMUM_SIZE);
    dress(*this, style);
    mouse_entered.connect(this, [this] { animate_to(HOVER_SCALE); });
    mouse_exited.connect(this, [this] { animate_to(1.0f); });
    button_down.connect(this, [this] { animate_to(HELD_SCALE); });
    // Letting go returns to normal size even if the pointer is still over the button; the hover
    // scale comes back with the next mouse_entered.
    button_up.connect(this, [this] { animate_to(1.0f); });
}

// The caller receives ownership of the button. The parts are children of the button, so the plain
// pointers kept in it stay usable after the unique_ptr is moved into a parent.
std::unique_ptr<CampaignMenuButton> CampaignMenuButton::make_navigation(const std::string& title,
                                                                        const std::string& subtitle,
                                                                        std::string_view icon,
                                                                        std::string name) {
    // The button's own text is empty because the labels in the row take its place.
    auto button = std::make_unique<CampaignMenuButton>(std::string(), Style::SECONDARY, std::move(name));
    CampaignMenuButton* b = button.get();
    // Holds both texts in full, such as "Title. Subtitle", which helps when the subtitle is cut
    // off with an ellipsis.
    b->set_tooltip_text(title + ". " + subtitle);
    // The parts stand in one row that fills the button (see _layout_children); none takes the pointer.
    auto* row = b->create_child<HBoxContainer>("Navigation");
    row->set_mouse_filter(MouseFilter::IGNORE);
    row->add_theme_constant_override("separation", 12);
    // This pointer marks the button as a navigation button: _layout_children places the row only
    // when it is set.
    b->_nav = row;
    auto* tile = row->create_child<PanelContainer>("Tile");
    tile->set_mouse_filter(MouseFilter::IGNORE);
    StyleBox tint;
    // Moves 82% of the way from TEAL to CREAM: red goes from 52 towards 255 and ends near 218, a
    // pale green behind the darker icon.
    tint.bg_color = CampaignMenu::TEAL.lerp(CampaignMenu::CREAM, 0.82f);
    tint.set_corner_radius_all(10);
    tile->add_theme_stylebox_override("panel", tint);
    tile->set_v_size_flags(SIZE_SHRINK_CENTER);
    b->_icon = tile->create_child<MenuIcon>(std::string(icon));
    b->_icon->set_color(CampaignMenu::TEAL);
    b->_icon->set_custom_minimum_size({34, 34});
    b->_icon->set_mouse_filter(MouseFilter::IGNORE);
    auto* texts = row->create_child<VBoxContainer>("Texts");
    texts->set_mouse_filter(MouseFilter::IGNORE);
    // The texts take all the width the tile and chevron leave, which pushes the chevron to the far
    // end.
    texts->set_h_size_flags(SIZE_EXPAND_FILL);
    texts->set_v_size_flags(SIZE_SHRINK_CENTER);
    texts->add_theme_constant_override("separation", 0);
    b->_title = texts->create_child<Label>(title, "Title");
    b->_title->add_theme_font_size_override("font_size", 19);
    b->_title->add_theme_font_weight_override("font", 900);
    b->_title->add_theme_color_override("font_color", CampaignMenu::INK);
    b->_title->set_mouse_filter(MouseFilter::IGNORE);
    b->_subtitle = texts->create_child<Label>(subtitle, "Subtitle");
    b->_subtitle->add_theme_font_size_override("font_size", 14);
    b->_subtitle->add_theme_color_override("font_color", CampaignMenu::MUTED);
    b->_subtitle->set_ellipsis(true);
    b->_subtitle->set_max_lines(1);
    // Without a width of its own the subtitle would widen the card; it takes what the row leaves.
    b->_subtitle->set_custom_minimum_size({40, 0});
    b->_subtitle->set_mouse_filter(MouseFilter::IGNORE);
    auto* chevron = row->create_child<Label>("›", "Chevron");
    chevron->add_theme_font_size_override("font_size", 26);
    chevron->add_theme_font_weight_override("font", 900);
    chevron->add_theme_color_override("font_color", CampaignMenu::TEAL);
    chevron->set_v_size_flags(SIZE_SHRINK_CENTER);
    chevron->set_mouse_filter(MouseFilter::IGNORE);
    return button;
}

void CampaignMenuButton::set_style(Style style) {
    _style = style;
    dress(*this, style);
}

// Both styles write the same set of overrides, so dressing a button again in the other style
// leaves nothing of the first behind. Later overrides by the caller win until the next dressing.
void CampaignMenuButton::dress(Button& button, Style style) {
    const bool primary = style == Style::PRIMARY;
    button.set_cursor_shape(CursorShape::POINTING_HAND);
    const Color edge = Color::hex("b98135");
    if (primary) {
        button.add_theme_stylebox_override("normal", face(CampaignMenu::GOLD, DROP_EDGE, edge));
        button.add_theme_stylebox_override("hover", face(Color::hex("ffcc70"), DROP_EDGE, edge));
        // Held down the edge goes: the face sits where the edge was.
        button.add_theme_stylebox_override("pressed", face(Color::hex("e9a843")));
    } else {
        button.add_theme_stylebox_override("normal", face(Color::hex("f8f2df")));
        button.add_theme_stylebox_override("hover", face(Color::hex("ecebd4")));
        button.add_theme_stylebox_override("pressed", face(Color::hex("e4e4cc")));
    }
    button.add_theme_stylebox_override("disabled", face(Color::hex("dbe1cc")));
    button.add_theme_stylebox_override("focus", focus_ring());
    for (const char* state : {"font_color", "font_hover_color", "font_pressed_color"})
        button.add_theme_color_override(state, CampaignMenu::INK);
    button.add_theme_color_override("font_disabled_color", CampaignMenu::MUTED);
    button.add_theme_font_size_override("font_size", primary ? 22 : 18);
    button.add_theme_font_weight_override("font", 900);
}

void CampaignMenuButton::animate_to(float scale) {
    // A disabled button starts no new animation, though one already running still finishes in
    // _process.
    if (is_disabled()) return;
    // The new animation starts from wherever the running one has got to.
    _from = this->scale().x;
    _target = scale;
    // Each animation takes the full SCALE_SECONDS however short its way: a button left at 1.02
    // while growing uses that whole time to get back to 1.
    _elapsed = 0.0;
    _animating = true;
    set_process(true);
}

void CampaignMenuButton::_process(double delta) {
    // Processing may be on with nothing to animate; it is turned off here and animate_to turns it
    // on again.
    if (!_animating) {
        set_process(false);
        return;
    }
    // Capped at the full duration, so a long frame cannot carry the scale past its target.
    _elapsed = std::min(SCALE_SECONDS, _elapsed + delta);
    // Fast at first, then slowing: at half the time t is 0.75, so going from 1 to 1.04 has already
    // reached 1.03.
    const double t = ease(_elapsed / SCALE_SECONDS, TransitionType::QUAD, EaseType::OUT);
    const float s = _from + (_target - _from) * static_cast<float>(t);
    // Scaling is done around the pivot, so it is kept at the centre of the current size; otherwise
    // the button would drift to one side as it grows.
    set_pivot_offset(size() * 0.5f);
    set_scale({s, s});
    if (_elapsed >= SCALE_SECONDS) {
        _animating = false;
        set_process(false);
    }
}

void CampaignMenuButton::_layout_children() {
    // The base layout runs first, so that the placement of the row below has the last word.
    Button::_layout_children();
    // The navigation row fills the room inside the face, not just its own minimum.
    if (_nav != nullptr) _nav->place(content_rect());
    // Repeated here because a button resized while no animation runs would otherwise keep the
    // centre of its old size.
    set_pivot_offset(size() * 0.5f);
}

}  // namespace khv::game
