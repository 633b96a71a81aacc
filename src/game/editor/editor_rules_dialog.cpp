/*
 * Builds a dialog for the level's rules and keeps it in step with the editor's draft in both
 * directions. The constructor creates the controls once and connects their signals; the handlers
 * leave at once while the editor is syncing, otherwise they change the draft through `edit`.
 * `refresh` goes the other way, reading the draft and setting the controls, and `rebuild_rows`
 * makes one cat picker per shot when the shot count has changed. An empty `cat_sequence` or
 * `dog_kinds` in the draft means that the level sets no own list, so the two switches show
 * emptiness rather than a separate flag.
 */
#include "game/editor/editor_rules_dialog.h"

#include "game/data/character_catalog.h"
#include "game/editor/editor_style.h"
#include "game/editor/level_canvas.h"
#include "game/editor/level_editor.h"
#include "game/ui/touch_option_button.h"
#include "platform/text/text_fill.h"
#include "platform/text/translation_server.h"
#include "platform/ui/box_container.h"
#include "platform/ui/check_button.h"
#include "platform/ui/label.h"
#include "platform/ui/scroll_container.h"
#include "platform/ui/spin_box.h"

namespace khv::game {

using namespace platform;

namespace {

// These stand in the same order as `LevelDefinition::BIOMES`: the item's index is the only link
// between a label and its biome id, both when a choice is stored and when the draft is shown. The
// texts are kept untranslated here and pass through `tr` at each refresh, so they follow the
// language.
constexpr std::array<std::string_view, 3> BIOME_LABELS = {tr_noop("За домом"), tr_noop("Горные тропы"),
                                                          tr_noop("Ледяная долина")};

CheckButton* ink_toggle(Control* parent, const std::string& text, std::string_view name) {
    auto* toggle = parent->create_child<CheckButton>(text, std::string(name));
    toggle->set_text_alignment(HorizontalAlignment::START);
    EditorStyle::style_switch(toggle);
    return toggle;
}

}  // namespace

// Only the structure is made here. The biome list has no items, the par has no range and there are
// no cat rows until `refresh` runs, which is why `open` calls it before showing the dialog.
EditorRulesDialog::EditorRulesDialog(LevelEditor& editor) : AcceptDialog("RulesDialog"), _editor(editor) {
    set_title(tr("Правила двора"));
    set_ok_button_text(tr("Закрыть"));
    set_text({});
    VBoxContainer* content = this->content();
    content->add_theme_constant_override("separation", 8);
    const float h = EditorStyle::dialog_control_height(editor);

    EditorStyle::label(content, tr("Окружение"), 16, 700);
    _biome = content->create_child<TouchOptionButton>("Biome");
    EditorStyle::fit_list(_biome, editor);
    _biome->set_custom_minimum_size({0, h});
    _biome->item_selected.connect(this, [this](int item) {
        // While the editor is syncing, a signal comes from the controls being rewritten, not from
        // the user, and must not become an edit. The range check protects the index into BIOMES.
        if (_editor.is_syncing() || item < 0 || item >= static_cast<int>(LevelDefinition::BIOMES.size()))
            return;
        edit([this, item] {
            _editor.draft().biome = std::string(LevelDefinition::BIOMES[static_cast<size_t>(item)]);
            // The canvas takes the draft again, so that its backdrop follows the biome.
            _editor.canvas()->set_draft(&_editor.draft());
        });
    });

    EditorStyle::label(content, tr("Лимит на три звезды"), 16, 700);
    _par = content->create_child<SpinBox>("Par");
    _par->set_custom_minimum_size({0, h});
    _par->value_changed.connect(this, [this](int value) {
        if (_editor.is_syncing()) return;
        // The value is stored as it comes; its limits, 0 to the number of shots, are those
        // `refresh` last gave the field.
        edit([this, value] { _editor.draft().par_shots = value; });
    });
    EditorStyle::label(content, tr("0 — без звёзд. Лимит не больше числа выстрелов."), 14)
        ->set_autowrap(true);

    _cats = ink_toggle(content, tr("Задать порядок котов"), "OwnCats");
    _cats->set_custom_minimum_size({0, h});
    _cats->toggled.connect(this, [this](bool on) {
        if (_editor.is_syncing()) return;
        // Switching on fills the list with one "classic" per shot, so 4 shots give four entries
        // for the rows to change one by one. Switching off empties it and drops the choices made.
        // With no shots the list stays empty, which `refresh` shows as off.
        edit([this, on] {
            LevelDefinition& d = _editor.draft();
            if (on)
                d.cat_sequence.assign(static_cast<size_t>(std::max(d.shots, 0)), "classic");
            else
                d.cat_sequence.clear();
        });
    });
    EditorStyle::label(content, tr("Без своего состава используются герои песочницы."), 14)
        ->set_autowrap(true);
    // Up to 20 rows: they scroll inside the dialog instead of pushing it past the screen.
    _rows_scroll = content->create_child<ScrollContainer>("CatRowsScroll");
    _rows = _rows_scroll->create_child<VBoxContainer>("CatRows");

    _dogs = ink_toggle(content, tr("Задать виды собак"), "OwnDogs");
    _dogs->set_custom_minimum_size({0, h});
    _dogs->toggled.connect(this, [this](bool on) {
        if (_editor.is_syncing()) return;
        // Three dogs get three "scout" entries, index for index with `dog_positions`. Clearing the
        // list takes away the level's own kinds.
        edit([this, on] {
            LevelDefinition& d = _editor.draft();
            if (on)
                d.dog_kinds.assign(d.dog_positions.size(), "scout");
            else
                d.dog_kinds.clear();
            // The dogs' kinds have changed without the canvas being told, so it is asked to draw
            // again.
            _editor.canvas()->redraw();
        });
    });
    EditorStyle::label(content, tr("Выбери собаку на поле, затем её вид в панели слева."), 14)
        ->set_autowrap(true);
}

// Brackets one change between the editor's begin and finish calls. The change runs before this
// returns, so a callback may hold references to the caller's locals.
void EditorRulesDialog::edit(const std::function<void()>& change) {
    _editor.begin_edit();
    change();
    _editor.finish_edit();
}

// The width is at most 520 and shrinks with the view; the height of 0 passes through `dialog_size`
// unchanged.
void EditorRulesDialog::open() {
    refresh();
    popup_centered(EditorStyle::dialog_size(_editor, {520, 0}));
}

void EditorRulesDialog::rebuild_rows(int count) {
    // Goes through a copy of the child list, because removing a child alters the list being
    // walked.
    for (Node* child : std::vector<Node*>(_rows->children())) {
        std::unique_ptr<Node> gone = _rows->remove_child(child);
        // The row is destroyed here along with its label and picker, so the pointers in
        // `_cat_pickers` and `_cat_labels` must not be used until both vectors are cleared below.
        gone.reset();
    }
    _cat_pickers.clear();
    _cat_labels.clear();
    const float h = EditorStyle::dialog_control_height(_editor);
    for (int s = 0; s < count; ++s) {
        auto* row = _rows->create_child<HBoxContainer>("Shot" + std::to_string(s + 1));
        Label* label = EditorStyle::label(row, {}, 15, 700);
        label->set_custom_minimum_size({110, 0});
        label->set_vertical_alignment(VerticalAlignment::CENTER);
        auto* picker = row->create_child<TouchOptionButton>("Cat");
        EditorStyle::fit_list(picker, _editor);
        picker->set_h_size_flags(SIZE_EXPAND_FILL);
        picker->set_custom_minimum_size({0, h});
        // `s` is copied into the handler, so each picker keeps writing to its own shot after the
        // loop has ended.
        picker->item_selected.connect(this, [this, s](int item) {
            const auto& cats = CharacterCatalog::CATS();
            if (_editor.is_syncing() || item < 0 || item >= static_cast<int>(cats.size())) return;
            edit([this, s, item, &cats] {
                LevelDefinition& d = _editor.draft();
                // Rows are made for every shot even while the draft has no own cats, so the row's
                // index may lie past the end of the sequence; such a choice leaves the sequence as
                // it is.
                if (s < static_cast<int>(d.cat_sequence.size()))
                    d.cat_sequence[static_cast<size_t>(s)] = cats[static_cast<size_t>(item)].id;
            });
        });
        // The two vectors grow together: entry `s` in both belongs to shot `s`, and `refresh`
        // relies on that.
        _cat_pickers.push_back(picker);
        _cat_labels.push_back(label);
    }
}

void EditorRulesDialog::refresh() {
    const LevelDefinition& d = _editor.draft();
    _biome->clear();
    for (std::string_view label : BIOME_LABELS) _biome->add_item(tr(label));
    for (size_t i = 0; i < LevelDefinition::BIOMES.size(); ++i)
        if (LevelDefinition::BIOMES[i] == d.biome) _biome->select(static_cast<int>(i));
    // The range comes before the value, so the par is shown against the present shot count.
    _par->set_range(0, std::max(d.shots, 0));
    _par->set_value(d.par_shots, true);
    _cats->set_pressed(!d.cat_sequence.empty(), true);
    _dogs->set_pressed(!d.dog_kinds.empty(), true);
    // Without dogs there would be no entries to fill, and the list would stay empty.
    _dogs->set_disabled(d.dog_positions.empty());
    _rows_scroll->set_visible(!d.cat_sequence.empty());
    // Existing rows are kept while the shot count is the same; only their texts and choices are
    // rewritten below. A negative count gives no rows.
    if (static_cast<int>(_cat_pickers.size()) != d.shots) rebuild_rows(std::max(d.shots, 0));
    const float row = EditorStyle::dialog_control_height(_editor) + 4.0f;
    // The height follows the rows up to three and a half of them. With a control height of 40 a
    // row counts as 44, so 2 rows take 88 and 10 rows take 154, the rest being reached by
    // scrolling.
    _rows_scroll->set_custom_minimum_size({0, std::min(static_cast<float>(_cat_pickers.size()), 3.5f) * row});
    const auto& cats = CharacterCatalog::CATS();
    for (size_t s = 0; s < _cat_pickers.size(); ++s) {
        _cat_labels[s]->set_text(platform::fill_text(tr("Бросок %d"), {std::to_string(s + 1)}));
        TouchOptionButton* picker = _cat_pickers[s];
        picker->clear();
        for (const CharacterDefinition& cat : cats) picker->add_item(tr(cat.display_name));
        // A shot beyond the end of the sequence is shown as "classic", the same id that the switch
        // fills in.
        const std::string_view id =
            s < d.cat_sequence.size() ? std::string_view(d.cat_sequence[s]) : "classic";
        // The item is matched by the id of the definition found, not by the draft's own text, so
        // the chosen item and the tooltip describe the same cat.
        const CharacterDefinition& cat = CharacterCatalog::find_cat(id);
        for (size_t i = 0; i < cats.size(); ++i)
            if (cats[i].id == cat.id) picker->select(static_cast<int>(i));
        picker->set_tooltip_text(tr(cat.ability_hint));
    }
}

}  // namespace khv::game
