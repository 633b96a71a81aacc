/*
 * Shows the ready-made buildings as cards in a dialog and reports the index of the one pressed.
 * The cards are made by build(), either on entering the tree or when the dialog is shown,
 * whichever comes first, and an empty _cards is the sign that this has not happened yet. A change
 * of language destroys the hint and the list and builds them again. The index emitted is the one
 * BuildingTemplates uses, so both sides must keep the same order.
 */
#include "game/editor/building_palette.h"

#include <string>

#include "game/editor/building_templates.h"
#include "game/editor/editor_style.h"
#include "game/editor/level_editor.h"
#include "game/editor/level_thumbnail.h"
#include "platform/render/style_box.h"
#include "platform/text/translation_server.h"
#include "platform/ui/box_container.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"

namespace khv::game {

using namespace platform;

namespace {

// The picture shows the building with this much room (world px) on every side.
constexpr float PICTURE_MARGIN = 24.0f;

StyleBox card_box(Color fill, Color border) {
    StyleBox box;
    box.bg_color = fill;
    box.border_color = border;
    box.set_border_width_all(2);
    box.set_corner_radius_all(14);
    box.set_content_margin_all(8);
    return box;
}

}  // namespace

BuildingPalette::BuildingPalette() : AcceptDialog("BuildingPalette") {
    set_text({});
    // _cards is still empty here, so this sets only the title and the close button; the cards wait
    // for build().
    relabel();
    // The editor may keep the palette across a change of language.
    TranslationServer::singleton().locale_changed.connect(this, [this](const std::string&) { relabel(); });
}

void BuildingPalette::relabel() {
    set_title(tr("Готовые постройки"));
    set_ok_button_text(tr("Закрыть"));
    if (_cards.empty()) return;
    // The cards hold translated titles and hints in their labels: they are made anew.
    content()->remove_child(_hint).reset();
    // Destroying the list also destroys the card buttons inside it, so _list and the pointers in
    // _cards are stale until the lines below reset them.
    content()->remove_child(_list).reset();
    _hint = nullptr;
    _list = nullptr;
    // build() appends to _cards, so the old pointers have to go first or they would stay in front
    // of the new ones.
    _cards.clear();
    build();
}

void BuildingPalette::_enter_tree() {
    AcceptDialog::_enter_tree();
    // Entering the tree again, or after show_palette() has built the cards, must not add a second
    // set.
    if (_cards.empty()) build();
}

void BuildingPalette::build() {
    _hint = EditorStyle::label(
        content(),
        tr("Выбери постройку и нажми на свободное место поля. Она встанет на землю вместе с собаками."), 15,
        400, "Hint");
    _hint->set_autowrap(true);
    auto* list = content()->create_child<VBoxContainer>("Cards");
    _list = list;
    list->add_theme_constant_override("separation", 8);
    list->set_mouse_filter(MouseFilter::PASS);
    for (int i = 0; i < BuildingTemplates::COUNT; ++i) {
        const LevelDefinition& building = BuildingTemplates::LEVELS()[static_cast<size_t>(i)];
        const std::string title = BuildingTemplates::title(i);
        auto* card = list->create_child<Button>(std::string{}, "Card" + std::to_string(i));
        card->set_tooltip_text(title);
        card->set_h_size_flags(SIZE_EXPAND_FILL);
        card->set_cursor_shape(CursorShape::POINTING_HAND);
        card->add_theme_stylebox_override("normal", card_box(Color::hex("fffdf4"), Color::hex("d9d2b8")));
        card->add_theme_stylebox_override("hover", card_box(Color::hex("fff3d6"), LevelEditor::ORANGE));
        card->add_theme_stylebox_override("pressed", card_box(Color::hex("ffe9bd"), LevelEditor::ORANGE));

        auto* row = card->create_child<HBoxContainer>("Row");
        // The row and its text column lie on top of the button; ignoring the mouse leaves the
        // press to the card.
        row->set_mouse_filter(MouseFilter::IGNORE);
        row->add_theme_constant_override("separation", 12);
        auto* picture = row->add_child(std::make_unique<LevelThumbnail>());
        picture->set_level(building);
        // The margin is added on each side, so a building 200 px wide is shown in a view 248 px
        // wide.
        picture->set_view_bounds(BuildingTemplates::bounds_for(building).grown(PICTURE_MARGIN));

        auto* text = row->create_child<VBoxContainer>("Text");
        text->set_mouse_filter(MouseFilter::IGNORE);
        text->set_custom_minimum_size({380, 0});
        Label* heading = EditorStyle::label(text, title, 17, 800, "Title");
        heading->set_autowrap(true);
        Label* advice =
            EditorStyle::label(text, tr(BuildingTemplates::HINTS()[static_cast<size_t>(i)]), 14, 400, "Hint");
        advice->set_autowrap(true);

        // i is captured by value because the loop variable is gone by the time of a press. The
        // dialog closes before the signal goes out, so listeners run with the palette already
        // dismissed.
        card->pressed.connect(this, [this, i] {
            close();
            building_selected.emit(i);
        });
        _cards.push_back(card);
    }
}

void BuildingPalette::show_palette() {
    if (_cards.empty()) build();
    popup_centered(EditorStyle::dialog_size(*this, {760, 600}));
}

}  // namespace khv::game
