// Screenshot scene "ui": every control of the toolkit in its states, laid out left to right on the
// left half and right to left on the right half, with the texts of the active locale (--locale).
#include "cli/screenshot_scene.h"
#include "game/data/game_localization.h"
#include "platform/core/scene_tree.h"
#include "platform/input/input_event.h"
#include "platform/render/canvas_layer.h"
#include "platform/render/viewport.h"
#include "platform/text/text_server.h"
#include "platform/text/translation_server.h"
#include "platform/ui/accept_dialog.h"
#include "platform/ui/box_container.h"
#include "platform/ui/button.h"
#include "platform/ui/check_button.h"
#include "platform/ui/confirmation_dialog.h"
#include "platform/ui/grid_container.h"
#include "platform/ui/gui_manager.h"
#include "platform/ui/h_slider.h"
#include "platform/ui/label.h"
#include "platform/ui/line_edit.h"
#include "platform/ui/margin_container.h"
#include "platform/ui/option_button.h"
#include "platform/ui/panel.h"
#include "platform/ui/panel_container.h"
#include "platform/ui/popup_menu.h"
#include "platform/ui/scroll_container.h"
#include "platform/ui/spin_box.h"
#include "platform/ui/text_edit.h"

namespace {

using namespace khv::platform;

// Adds a small heading to a parent and returns it. In the two-column grid of build_half the order
// of calls is the layout: a caption fills the first cell of a row and the control created right
// after it fills the second.
Label* caption(Node* parent, const std::string& text) {
    auto* l = parent->create_child<Label>(text);
    l->add_theme_font_size_override("font_size", 15);
    l->add_theme_color_override("font_color", Color::hex("387c73"));
    l->add_theme_font_weight_override("font", 600);
    return l;
}

// One half of the gallery. Returns the controls that the scene puts into a state afterwards.
struct Half {
    // Both halves' hovered buttons get a pointer motion, and the left one gets the last.
    Button* hovered;
    // The list is opened in the left half only; the right half's picker stays closed.
    OptionButton* picker;
    // Takes the keyboard focus in the right half only.
    Button* focused;
};

// Fills one half from top to bottom in a single column and hands back three controls as plain
// pointers into the tree, which keeps owning them. Texts go through tr while the controls are
// created, so the locale has to be applied before this runs. The direction is not set here: the
// caller puts it on the panel around this half, so the same code builds both.
Half build_half(Control* half) {
    auto* margin = half->create_child<MarginContainer>();
    margin->set_anchors_and_offsets_preset(LayoutPreset::FULL_RECT);
    margin->set_margin_all(14);
    auto* column = margin->create_child<VBoxContainer>();
    column->add_theme_constant_override("separation", 8);

    auto* title = column->create_child<Label>(tr("Хвостобой"));
    title->add_theme_font_size_override("font_size", 26);
    title->add_theme_font_weight_override("font", 900);
    auto* wrapped = column->create_child<Label>(
        tr("Кот с магнитным ошейником.\nПритягивает к себе блоки и конуры, пока ничего не коснётся."));
    wrapped->set_autowrap(true);
    auto* cut = column->create_child<Label>(tr("Нажми E в полёте, чтобы разделиться на трёх котов."));
    cut->set_ellipsis(true);
    cut->set_custom_minimum_size({0, 0});
    cut->set_h_size_flags(SIZE_FILL);

    // Buttons in every state.
    auto* buttons = column->create_child<HBoxContainer>();
    // Starts with null pointers; all three are filled in before the return.
    Half out{};
    out.hovered = buttons->create_child<Button>(tr("Пауза"));
    auto* pressed = buttons->create_child<Button>(tr("Способность"));
    // A toggle button holds its pressed look with no pointer on it, which a still picture needs.
    pressed->set_toggle_mode(true);
    pressed->set_pressed(true, true);
    auto* disabled = buttons->create_child<Button>(tr("Перезапуск"));
    disabled->set_disabled(true);
    out.focused = buttons->create_child<Button>(tr("Весь двор"));
    auto* switches = column->create_child<HBoxContainer>();
    // The long sentence is there to overflow: at a minimum width of 130 the button has to clip it.
    auto* cut_button = switches->create_child<Button>(tr("Нажми E рядом с собаками, чтобы их заморозить."));
    cut_button->set_clip_text(true);
    cut_button->set_custom_minimum_size({130, 44});
    auto* on = switches->create_child<CheckButton>(tr("Рывок"));
    on->set_pressed(true, true);
    auto* middle = switches->create_child<CheckButton>(tr("Взрыв"));
    auto* off = switches->create_child<CheckButton>(tr("Порыв"));
    off->set_disabled(true);
    // In long-worded languages the row is wider than the panel: the switches' labels give way first.
    for (Button* b : {static_cast<Button*>(on), static_cast<Button*>(middle), static_cast<Button*>(off)})
        b->set_clip_text(true);

    auto* grid = column->create_child<GridContainer>();
    // Children fill the cells in order, so the five caption and control pairs below make five
    // rows. Adding a lone control would shift each later pair across the columns.
    grid->set_columns(2);
    grid->add_theme_constant_override("h_separation", 10);
    caption(grid, tr("Стекло"));
    out.picker = grid->create_child<OptionButton>();
    // Items are numbered from 0 in the order added, so below 3 disables "Металл" and 1 selects
    // "Стекло". Both calls need the items to be there already.
    for (const char* m : {"Дерево", "Стекло", "Камень", "Металл"}) out.picker->add_item(tr(m));
    out.picker->set_item_disabled(3, true);
    out.picker->select(1);
    out.picker->set_custom_minimum_size({220, 0});
    caption(grid, tr("Камень"));
    auto* spin = grid->create_child<SpinBox>();
    spin->set_range(1, 20);
    spin->set_value(7);
    caption(grid, tr("Металл"));
    auto* slider = grid->create_child<HSlider>();
    slider->set_range(0, 100, 1);
    slider->set_value(70);
    slider->set_custom_minimum_size({220, 0});
    caption(grid, tr("Дерево"));
    auto* placeholder = grid->create_child<LineEdit>();
    placeholder->set_placeholder(tr("Рыжик"));
    placeholder->set_custom_minimum_size({220, 0});
    caption(grid, tr("Тень"));
    auto* filled = grid->create_child<LineEdit>();
    filled->set_text(tr("Снежок") + " · " + tr("Ветерок"));
    filled->set_custom_minimum_size({220, 0});

    auto* lower = column->create_child<HBoxContainer>();
    lower->set_v_size_flags(SIZE_EXPAND_FILL);
    auto* scroll = lower->create_child<ScrollContainer>();
    scroll->set_custom_minimum_size({170, 0});
    auto* list = scroll->create_child<VBoxContainer>();
    // Nine rows at least 36 tall make a list of at least 324, and the scroll offset of 40 below
    // moves it by about one row, so the list is seen away from its top.
    for (const char* name :
         {"Рыжик", "Фитиль", "Снежок", "Тень", "Валун", "Локатор", "Магнит", "Тройка", "Ветерок"})
        list->create_child<Button>(tr(name))->set_custom_minimum_size({0, 36});
    scroll->set_scroll(40);
    auto* text = lower->create_child<TextEdit>();
    text->set_h_size_flags(SIZE_EXPAND_FILL);
    text->set_text("KHB1:eyJmb3JtYXQiOiJraHZvc3RvYm9pLWxldmVsIiwidmVyc2lvbiI6MX0=");
    // The code is Latin letters and digits, which must read left to right in the mirrored half
    // too.
    text->set_fixed_left_to_right(true);
    auto* dialog_area = lower->create_child<Panel>();
    dialog_area->set_custom_minimum_size({250, 180});
    // The dialog is a child of an area in this half, not of the root, so each half shows its own.
    // Its width of 230 fits within the area's minimum of 250.
    auto* dialog = dialog_area->create_child<ConfirmationDialog>();
    dialog->set_title(tr("Крепость"));
    dialog->set_text(tr("Высокая крепость с башнями: самая тяжёлая и прочная конура."));
    dialog->popup_centered({230, 0});
    return out;
}

// Works in a fixed order: locale and fonts first, since the texts are looked up and measured with
// them, then both halves, then a layout pass, and last the input that depends on where the
// controls landed. Returns false with context.error set when the fonts fail to load, before any
// control is created.
bool build_ui_scene(khv::cli::ScreenshotContext& context) {
    SceneTree& tree = context.tree;
    khv::game::GameLocalization::apply_locale(context.args.take_value("--locale").value_or("ru"));
    std::string error;
    if (!TextServer::singleton().load_fonts(&error)) {
        context.error = error;
        return false;
    }
    context.clear_color = Color::hex("e4eee9");
    const Vec2 view = Viewport::of(tree).size();
    const float w = view.x, h = view.y;
    // Index 0 is the left half and 1 the right; the states given at the end rely on this order.
    std::vector<Half> halves;
    for (int side = 0; side < 2; ++side) {
        auto* panel = tree.root()->create_child<PanelContainer>(side == 0 ? "LeftToRight" : "RightToLeft");
        // With the anchors at the top left, the offsets are plain view coordinates. In a view 1280
        // wide the left panel spans 8 to 636 and the right one 644 to 1272: each is 628 wide, with
        // a gap of 8 between them.
        panel->set_anchors_preset(LayoutPreset::TOP_LEFT);
        panel->set_offset(Side::LEFT, side == 0 ? 8 : w / 2 + 4);
        panel->set_offset(Side::TOP, 8);
        panel->set_offset(Side::RIGHT, side == 0 ? w / 2 - 4 : w - 8);
        panel->set_offset(Side::BOTTOM, h - 8);
        // The direction is forced per panel and does not follow the locale, so either kind of
        // language is seen in both layouts.
        panel->set_layout_direction(side == 0 ? LayoutDirection::LTR : LayoutDirection::RTL);
        auto* inner = panel->create_child<Control>();
        halves.push_back(build_half(inner));
    }
    GuiManager& gui = GuiManager::of(tree);
    // Gives the controls their rectangles. The pointer positions below are read from global_rect,
    // so without this pass they would not match where the buttons are drawn.
    gui.update_layout();
    // States that need the pointer or the keyboard: hover one button, keyboard-focus another,
    // select part of a field, open one picker's list.
    for (const Half& half : halves) {
        InputEventMouseMotion hover;
        hover.position = half.hovered->global_rect().center();
        tree.push_input(hover);
    }
    // The loop leaves the pointer on the right half's button. There is one pointer, so it is moved
    // back to rest on the left one.
    InputEventMouseMotion hover_left;
    hover_left.position = halves[0].hovered->global_rect().center();
    tree.push_input(hover_left);
    // The open list takes the focus; the keyboard focus shown is given afterwards.
    halves[0].picker->show_popup();
    // The focus goes to the half without the open list, so the two states are not crowded
    // together.
    gui.set_focus(halves[1].focused, true);
    return true;
}

}  // namespace

KHV_SCREENSHOT_SCENE(ui, "every control in its states, left to right and right to left", build_ui_scene);
