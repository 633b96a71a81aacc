/*
 * Lists the saved levels and the built-in templates as cards and passes the path of a pressed one
 * to the editor. The constructor makes only the frame and the scroll area. Each open() throws away
 * the previous list, reads the library again and fills a new list through add_card(), so a level
 * saved since the last opening appears. The nodes belong to the tree; _list, _empty and the
 * buttons in _cards are plain pointers into it and must be reset together with the list.
 */
#include "game/editor/editor_library_dialog.h"

#include <array>

#include "game/editor/editor_style.h"
#include "game/editor/level_editor.h"
#include "game/editor/level_thumbnail.h"
#include "game/levels/level_library.h"
#include "platform/render/style_box.h"
#include "platform/text/text_fill.h"
#include "platform/text/translation_server.h"
#include "platform/ui/box_container.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/scroll_container.h"

namespace khv::game {

using namespace platform;

namespace {

// name is what LevelLibrary::builtin_path() turns into a path; heading is a source text,
// translated when its card is made.
struct Template {
    std::string_view name;
    std::string_view heading;
};

constexpr std::array<Template, 3> TEMPLATES = {{
    {"level_01", tr_noop("Первый двор · шаблон")},
    {"kennel_yard", tr_noop("Двор конур · шаблон")},
    {"weight_yard", tr_noop("Двор с грузами · шаблон")},
}};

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

EditorLibraryDialog::EditorLibraryDialog(LevelEditor& editor)
    : AcceptDialog("LibraryDialog"), _editor(editor) {
    set_title(tr("Мои уровни"));
    set_ok_button_text(tr("Закрыть"));
    set_text({});
    // The scroll area lasts as long as the dialog, while the list inside it is replaced at each
    // opening.
    _scroll = content()->create_child<ScrollContainer>("Levels");
    _scroll->set_v_size_flags(SIZE_EXPAND_FILL);
}

void EditorLibraryDialog::open() {
    // There is no list before the first opening. Later the old one is taken out and destroyed
    // here, with its cards and their press handlers.
    if (_list != nullptr) {
        std::unique_ptr<Node> gone = _scroll->remove_child(_list);
        gone.reset();
    }
    // The buttons these entries point to died with the old list. An empty vector also restarts the
    // node names at "Card0", since add_card() numbers them by its size.
    _cards.clear();
    _empty = nullptr;
    _list = _scroll->create_child<VBoxContainer>("Cards");
    _list->add_theme_constant_override("separation", 8);
    _list->set_mouse_filter(MouseFilter::PASS);

    const std::vector<LevelLibrary::Entry> levels = LevelLibrary::list_levels();
    for (const LevelLibrary::Entry& entry : levels) add_card(entry.path, entry.level.title, entry.level);
    // Only the player's own levels are counted, so the note can stand above the template cards.
    if (levels.empty()) {
        _empty = EditorStyle::label(_list, tr("Здесь появятся сохранённые уровни."), 16, 700, "Empty");
        _empty->set_autowrap(true);
    }
    // The templates are added after the saved levels and read again at each opening.
    for (const Template& t : TEMPLATES) {
        const std::string path = LevelLibrary::builtin_path(t.name);
        // A built-in yard that does not read is left out rather than shown as a card that cannot open.
        if (std::optional<LevelDefinition> level = LevelLibrary::load_level(path))
            add_card(path, tr(t.heading), *level);
    }

    // At the full height of 620 the list gets 470 px; below a dialog height of 270 it stays at
    // 120.
    const Vec2 size = EditorStyle::dialog_size(_editor, {720, 620});
    // The list takes what the title and the close button leave.
    _scroll->set_custom_minimum_size({0, std::max(120.0f, size.y - 150.0f)});
    popup_centered(size);
}

// Serves saved levels and templates alike: a saved one passes its own title as the heading, a
// template its translated one. _list must exist already, and the order of calls is the order on
// screen.
void EditorLibraryDialog::add_card(const std::string& path, const std::string& heading,
                                   const LevelDefinition& level) {
    auto* card = _list->create_child<Button>(std::string{}, "Card" + std::to_string(_cards.size()));
    card->set_tooltip_text(heading);
    card->set_h_size_flags(SIZE_EXPAND_FILL);
    card->set_cursor_shape(CursorShape::POINTING_HAND);
    card->add_theme_stylebox_override("normal", card_box(Color::hex("fffdf4"), Color::hex("d9d2b8")));
    card->add_theme_stylebox_override("hover", card_box(Color::hex("fff3d6"), LevelEditor::ORANGE));
    card->add_theme_stylebox_override("pressed", card_box(Color::hex("ffe9bd"), LevelEditor::ORANGE));

    auto* row = card->create_child<HBoxContainer>("Row");
    // The row covers the button, so it ignores the mouse and leaves the press to the card.
    row->set_mouse_filter(MouseFilter::IGNORE);
    row->add_theme_constant_override("separation", 12);
    auto* picture = row->add_child(std::make_unique<LevelThumbnail>());
    picture->set_level(level);

    auto* text = row->create_child<VBoxContainer>("Text");
    text->set_mouse_filter(MouseFilter::IGNORE);
    text->set_custom_minimum_size({380, 0});
    Label* title = EditorStyle::label(text, heading, 17, 800, "Heading");
    title->set_autowrap(true);
    // A title typed by a player can be any length, so it wraps to two lines and then ends in an
    // ellipsis, which keeps the card's height bounded.
    title->set_max_lines(2);
    title->set_ellipsis(true);
    EditorStyle::label(
        text,
        platform::fill_text(tr("Собак: %d · выстрелов: %d"),
                            {std::to_string(level.dog_positions.size()), std::to_string(level.shots)}),
        14, 400, "Counts");
    // The mark changes the text, the weight and the colour; an unmarked level keeps the default
    // colour.
    const bool marked = level.is_author_completed();
    Label* mark = EditorStyle::label(text, marked ? tr("Пройден автором") : tr("Нет отметки прохождения"), 14,
                                     marked ? 800 : 400, "Completion");
    if (marked) mark->add_theme_color_override("font_color", LevelEditor::ORANGE);

    // path is copied into the handler because the string it refers to belongs to open() and is
    // gone by the time of a press. The dialog closes first, so whatever the editor shows next does
    // not appear beneath it.
    card->pressed.connect(this, [this, path] {
        close();
        _editor.request_open_level(path);
    });
    _cards.push_back({path, heading, card});
}

}  // namespace khv::game
