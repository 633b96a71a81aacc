/*
 * Stores theme items and builds the default look of the controls. Items are kept in separate
 * tables for colors, style boxes, font sizes, font weights and constants, each addressed by a
 * control type and an item name, both plain strings. The default theme is filled once through the
 * same setters that other themes can use and is then shared read-only. Lookups report an absent
 * item as empty or null instead of inventing a value, which leaves the fallback to the caller.
 */
#include "platform/ui/theme.h"

namespace khv::platform {

namespace {

// Margins come in pairs: x sets entries 0 and 2, y sets entries 1 and 3. The defaults give a
// borderless box with margins of 10 and 6; since arguments are positional, a caller that wants
// other margins must spell out the border too, as the tooltip does.
StyleBox flat(Color bg, float radius, Color border = {0, 0, 0, 0}, float border_width = 0,
              float margin_x = 10, float margin_y = 6) {
    StyleBox box;
    box.bg_color = bg;
    box.set_corner_radius_all(radius);
    box.border_color = border;
    box.set_border_width_all(border_width);
    box.content_margin[0] = box.content_margin[2] = margin_x;
    box.content_margin[1] = box.content_margin[3] = margin_y;
    return box;
}

// The strings must match what the controls ask for: TextEdit, for instance, reports the type
// "TextEdit" and reads "selection_color" and "caret_color". A misspelled name still compiles and
// is simply not found under the intended one. The few base colors at the top feed most entries
// through alpha, lightening or darkening, so changing one shifts many controls together.
std::shared_ptr<Theme> build_default() {
    auto t = std::make_shared<Theme>();
    const Color ink = Color::hex("254b4b");
    const Color cream = Color::hex("fff7df");
    const Color teal = Color::hex("387c73");
    const Color paper = Color::hex("fffaf0");
    const Color muted = Color::hex("7a8f8a");
    const Color focus = Color::hex("f2b84b");

    t->set_color("Label", "font_color", ink);
    t->set_color("Label", "font_outline_color", Color{0, 0, 0, 0});

    // These three types share one look, so a change here reaches all of them; what only
    // CheckButton needs is added after the loop.
    for (const char* type : {"Button", "CheckButton", "OptionButton"}) {
        t->set_color(type, "font_color", cream);
        t->set_color(type, "font_hover_color", cream);
        t->set_color(type, "font_pressed_color", cream);
        t->set_color(type, "font_disabled_color", cream.with_alpha(0.6f));
        t->set_stylebox(type, "normal", flat(teal, 12));
        t->set_stylebox(type, "hover", flat(teal.lightened(0.12f), 12));
        t->set_stylebox(type, "pressed", flat(teal.darkened(0.18f), 12));
        t->set_stylebox(type, "disabled", flat(teal.lerp(muted, 0.6f).with_alpha(0.7f), 12));
        StyleBox f = flat(Color{0, 0, 0, 0}, 12, focus, 3);
        // Leaves just the 3 px ring, so that a box already painted for the button's state would
        // not be covered.
        f.draw_center = false;
        t->set_stylebox(type, "focus", f);
        t->set_constant(type, "h_separation", 8);
        t->set_font_weight(type, "font", 600);
    }
    t->set_color("CheckButton", "switch_on", Color::hex("8fd18a"));
    t->set_color("CheckButton", "switch_off", Color::hex("c9d3cf"));
    t->set_color("CheckButton", "switch_knob", paper);

    t->set_stylebox("Panel", "panel", flat(paper, 18, ink.with_alpha(0.15f), 2));
    t->set_stylebox("PanelContainer", "panel", flat(paper, 18, ink.with_alpha(0.15f), 2, 16, 14));
    StyleBox popup = flat(paper, 12, ink.with_alpha(0.25f), 2, 6, 6);
    // The helper takes no shadow parameters, so shadows are set on the box before it is stored. An
    // offset of 4 in y alone moves the shadow vertically, not sideways.
    popup.shadow_color = Color{0, 0, 0, 0.25f};
    popup.shadow_size = 10;
    popup.shadow_offset = {0, 4};
    t->set_stylebox("PopupMenu", "panel", popup);
    t->set_stylebox("PopupMenu", "hover", flat(teal.with_alpha(0.18f), 8));
    t->set_color("PopupMenu", "font_color", ink);
    t->set_color("PopupMenu", "font_disabled_color", muted);
    t->set_color("PopupMenu", "font_hover_color", ink);
    t->set_constant("PopupMenu", "v_separation", 4);

    StyleBox dialog = flat(paper, 20, ink.with_alpha(0.2f), 2, 22, 18);
    dialog.shadow_color = Color{0, 0, 0, 0.3f};
    dialog.shadow_size = 18;
    dialog.shadow_offset = {0, 6};
    t->set_stylebox("AcceptDialog", "panel", dialog);
    t->set_color("AcceptDialog", "title_color", ink);
    t->set_color("AcceptDialog", "dim_color", Color{0.08f, 0.19f, 0.19f, 0.45f});
    t->set_font_size("AcceptDialog", "title_font_size", 24);

    StyleBox field = flat(Color{1, 1, 1, 1}, 10, ink.with_alpha(0.35f), 2, 10, 6);
    // Copied from the normal box so that the border color is the sole difference. Equal margins
    // and border width matter because TextField::text_rect reads the margins of "normal" in every
    // state: a focus box with other margins would no longer fit around the text.
    StyleBox field_focus = field;
    field_focus.border_color = focus;
    for (const char* type : {"LineEdit", "TextEdit", "SpinBox"}) {
        t->set_stylebox(type, "normal", field);
        t->set_stylebox(type, "focus", field_focus);
        // Fades the background and border but repeats the margins 10 and 6 and the border width 2,
        // for the same reason.
        t->set_stylebox(type, "read_only", flat(Color{1, 1, 1, 0.6f}, 10, ink.with_alpha(0.2f), 2, 10, 6));
        t->set_color(type, "font_color", ink);
        // Ink at lower opacity, so the placeholder can be told from typed text, which uses ink in
        // full.
        t->set_color(type, "font_placeholder_color", ink.with_alpha(0.45f));
        t->set_color(type, "caret_color", ink);
        t->set_color(type, "selection_color", teal.with_alpha(0.35f));
    }

    t->set_color("HSlider", "track", ink.with_alpha(0.18f));
    t->set_color("HSlider", "fill", teal);
    t->set_color("HSlider", "grabber", paper);
    t->set_color("HSlider", "grabber_border", teal.darkened(0.2f));
    t->set_color("HSlider", "focus", focus);

    t->set_color("ScrollContainer", "scroll_grabber", ink.with_alpha(0.35f));
    t->set_color("ScrollContainer", "scroll_track", ink.with_alpha(0.08f));

    t->set_stylebox("TooltipPanel", "panel", flat(ink.with_alpha(0.92f), 8, Color{0, 0, 0, 0}, 0, 8, 5));
    t->set_color("TooltipLabel", "font_color", cream);
    t->set_font_size("TooltipLabel", "font_size", 15);

    t->set_constant("BoxContainer", "separation", 8);
    t->set_constant("GridContainer", "h_separation", 8);
    t->set_constant("GridContainer", "v_separation", 8);
    t->set_constant("FlowContainer", "h_separation", 8);
    t->set_constant("FlowContainer", "v_separation", 8);
    // Stored explicitly as 0, so a lookup finds a value instead of reporting the margin as
    // missing.
    for (const char* side : {"margin_left", "margin_top", "margin_right", "margin_bottom"})
        t->set_constant("MarginContainer", side, 0);
    return t;
}

}  // namespace

// Built on the first call and kept for the rest of the program; C++ guarantees that this
// initialisation runs once even with concurrent first calls. Callers share the same object, and
// the pointer to const keeps them from restyling every user of it.
std::shared_ptr<const Theme> Theme::default_theme() {
    static const std::shared_ptr<const Theme> theme = build_default();
    return theme;
}

// As each kind of item has its own table, one name can serve several kinds: "focus" is a color for
// HSlider and a style box for Button.
void Theme::set_color(std::string_view type, std::string_view name, Color color) {
    put(_colors, type, name, color);
}
void Theme::set_stylebox(std::string_view type, std::string_view name, const StyleBox& box) {
    put(_styleboxes, type, name, box);
}
void Theme::set_font_size(std::string_view type, std::string_view name, int size) {
    put(_font_sizes, type, name, size);
}
void Theme::set_font_weight(std::string_view type, std::string_view name, int weight) {
    put(_font_weights, type, name, weight);
}
void Theme::set_constant(std::string_view type, std::string_view name, int value) {
    put(_constants, type, name, value);
}

// Returns a copy of the color, or nullopt when there is none, so a missing entry differs from a
// stored transparent color.
std::optional<Color> Theme::color(std::string_view type, std::string_view name) const {
    const Color* c = find(_colors, type, name);
    return c ? std::optional<Color>(*c) : std::nullopt;
}
// Unlike the other getters this hands out a pointer, which avoids copying the box. It is null when
// nothing is found, so check it before use, and do not keep it beyond the life of the theme.
const StyleBox* Theme::stylebox(std::string_view type, std::string_view name) const {
    return find(_styleboxes, type, name);
}
std::optional<int> Theme::font_size(std::string_view type, std::string_view name) const {
    const int* v = find(_font_sizes, type, name);
    return v ? std::optional<int>(*v) : std::nullopt;
}
std::optional<int> Theme::font_weight(std::string_view type, std::string_view name) const {
    const int* v = find(_font_weights, type, name);
    return v ? std::optional<int>(*v) : std::nullopt;
}
// The optional keeps a stored 0, such as the default "margin_left", distinct from no entry at all;
// testing the value itself against 0 would confuse the two.
std::optional<int> Theme::constant(std::string_view type, std::string_view name) const {
    const int* v = find(_constants, type, name);
    return v ? std::optional<int>(*v) : std::nullopt;
}

}  // namespace khv::platform
