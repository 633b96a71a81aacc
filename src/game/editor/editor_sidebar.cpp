/*
 * Builds the editor's scrolling tool column and joins it to the canvas and the draft. `build`
 * makes the controls once, and `sync` later rewrites them from the selection, the current tool and
 * the draft. The `on_` handlers take the user's choices the other way: a dog's kind is written
 * into the draft between the editor's begin and finish calls, while tool, material and house type
 * go to the canvas and then the screen is refreshed. The canvas's `material_id` and `house_type`
 * are shared state: the pickers set them, and `sync` also copies them from a selected object.
 * Pickers work by item index, so their lists must keep the order of the id tables.
 */
#include "game/editor/editor_sidebar.h"

#include <algorithm>

#include "game/data/block_materials.h"
#include "game/data/character_catalog.h"
#include "game/data/dog_house_types.h"
#include "game/editor/editor_rules_dialog.h"
#include "game/editor/editor_style.h"
#include "game/editor/level_canvas.h"
#include "game/editor/level_editor.h"
#include "game/ui/touch_option_button.h"
#include "platform/text/translation_server.h"
#include "platform/ui/box_container.h"
#include "platform/ui/button.h"
#include "platform/ui/check_button.h"
#include "platform/ui/label.h"
#include "platform/ui/margin_container.h"

namespace khv::game {

using namespace platform;

namespace {

// A text's position is the number of its tool: `on_tool` casts the index to `LevelCanvas::Tool`,
// and `sync` compares it with the canvas's tool cast to int. Reordering this list alone would make
// buttons start the wrong tools.
constexpr std::array<std::string_view, EditorSidebar::TOOL_COUNT> TOOL_TEXTS = {
    tr_noop("Выбрать / двигать"),
    tr_noop("+ Собака"),
    tr_noop("+ Стойка"),
    tr_noop("+ Перекладина"),
    tr_noop("+ Ящик"),
    tr_noop("+ Собака в будке"),
    tr_noop("+ Башня"),
    tr_noop("+ Подвешенный груз")};

constexpr std::string_view SANDBOX_DOGS = tr_noop("Без своего состава используются герои песочницы.");

// Finds an id's position by a plain search, which suits these short tables. An unknown id gives
// -1, which must not be used as an index; callers test for it or raise it to 0.
template <size_t N>
int index_of(const std::array<std::string_view, N>& ids, std::string_view id) {
    for (size_t i = 0; i < N; ++i)
        if (ids[i] == id) return static_cast<int>(i);
    return -1;
}

}  // namespace

EditorSidebar::EditorSidebar(LevelEditor& editor) : ScrollContainer("Sidebar"), _editor(editor) {
    set_custom_minimum_size({WIDTH, 0});
    set_h_size_flags(SIZE_FILL);
    build();
}

// Creates the controls from top to bottom, in the order they appear in the column. It must run
// once, since a second run would add a second set.
void EditorSidebar::build() {
    // Room on the reading end for the scroll bar, so it never covers a button.
    auto* inset = create_child<MarginContainer>("Inset");
    inset->set_margins(0, 0, 12, 0);
    inset->set_mouse_filter(MouseFilter::PASS);
    _column = inset->create_child<VBoxContainer>("Tools");
    _column->add_theme_constant_override("separation", 6);
    _column->set_mouse_filter(MouseFilter::PASS);
    const float h = EditorStyle::CONTROL_HEIGHT;
    const int font = EditorStyle::FONT_SIZE;
    // Takes the untranslated text and translates it here, so the callers mark their literals with
    // `tr_noop`. Both helpers capture locals by reference and are used only inside this method.
    auto caption = [&](std::string_view text) {
        Label* l = EditorStyle::label(_column, tr(text), 13, 800);
        l->add_theme_color_override("font_color", LevelEditor::TEAL);
        l->set_autowrap(true);
        return l;
    };
    auto picker = [&](Control* parent, std::string_view name) {
        auto* p = parent->create_child<TouchOptionButton>(std::string(name));
        EditorStyle::fit_list(p, _editor);
        p->set_custom_minimum_size({0, h});
        p->set_clip_text(true);
        return p;
    };

    _rules = EditorStyle::button(_column, tr("Правила двора"), "Rules", true);
    _rules->set_custom_minimum_size({0, h});
    // A drag still going on is cancelled and the open edit finished before the dialog appears, so
    // the dialog's own edits start from a closed one.
    _rules->pressed.connect(this, [this] {
        _editor.canvas()->cancel_drag();
        _editor.finish_edit();
        _editor.rules_dialog()->open();
    });

    // The panel and its picker are always present; `sync` shows them only while a dog is selected.
    _dog_panel = _column->create_child<VBoxContainer>("DogPanel");
    _dog_panel->set_mouse_filter(MouseFilter::PASS);
    EditorStyle::label(_dog_panel, tr("Вид выбранной собаки"), 14, 700)->set_autowrap(true);
    _dog_picker = picker(_dog_panel, "DogKind");
    _dog_picker->item_selected.connect(this, [this](int item) { on_dog_kind(item); });

    _buildings = EditorStyle::button(_column, tr("Готовые постройки"), "Buildings", true);
    _buildings->set_toggle_mode(true);
    _buildings->set_tooltip_text(tr("Готовые постройки"));
    _buildings->set_custom_minimum_size({0, h});
    // The toggle shows the tool, not the press: the palette decides whether the tool comes on.
    _buildings->pressed.connect(this, [this] {
        _editor.open_building_palette();
        sync();
    });
    _review = EditorStyle::button(_column, tr("Проверить двор"), "Review");
    _review->set_tooltip_text(tr("Проверить двор"));
    _review->set_custom_minimum_size({0, h});
    _review->pressed.connect(this, [this] { _editor.open_review(); });

    caption(tr_noop("МАТЕРИАЛ"));
    _material = picker(_column, "Material");
    _material->set_tooltip_text(tr("Материал новых блоков и будок; меняет материал выбранного строения"));
    _material->item_selected.connect(this, [this](int item) { on_material(item); });
    caption(tr_noop("ВИД КОНУРЫ"));
    _house = picker(_column, "HouseType");
    _house->set_tooltip_text(
        tr("Вид новой конуры; меняет выбранную конуру вместе с её размерами и прочностью"));
    _house->item_selected.connect(this, [this](int item) { on_house_type(item); });
    // Left empty here; `sync` fills in the description of the canvas's current house type.
    _description = EditorStyle::label(_column, {}, 13, 400, "HouseDescription");
    _description->set_autowrap(true);

    caption(tr_noop("ОБЪЕКТЫ"));
    for (int i = 0; i < TOOL_COUNT; ++i) {
        const std::string text = tr(TOOL_TEXTS[static_cast<size_t>(i)]);
        Button* b = EditorStyle::button(_column, text, "Tool" + std::to_string(i));
        b->set_toggle_mode(true);
        b->set_tooltip_text(text);
        b->set_clip_text(true);
        b->set_text_alignment(HorizontalAlignment::START);
        b->set_custom_minimum_size({0, h});
        b->add_theme_font_size_override("font_size", font);
        // `i` is copied, as the handler runs long after the loop variable is gone.
        b->pressed.connect(this, [this, i] { on_tool(i); });
        _tools[static_cast<size_t>(i)] = b;
    }

    _grid = _column->create_child<CheckButton>(tr("Сетка · шаг 10"), "Grid");
    // A starting state only: `sync` replaces it with the canvas's own grid setting.
    _grid->set_pressed(true, true);
    _grid->set_text_alignment(HorizontalAlignment::START);
    _grid->set_custom_minimum_size({0, h});
    EditorStyle::style_switch(_grid);
    _grid->toggled.connect(this, [this](bool on) { _editor.canvas()->set_grid_enabled(on); });

    _selection = EditorStyle::label(_column, {}, 14, 700, "Selection");
    _selection->set_autowrap(true);
    // The column keeps its width in every language: buttons cut their texts with an ellipsis (their
    // tooltips hold the whole text) and labels wrap.
    for (Button* b : {_rules, _buildings, _review, static_cast<Button*>(_grid)}) b->set_clip_text(true);
    _rules->set_tooltip_text(tr("Правила двора"));
    // Comes last because it fills the dog, material and house pickers, which must all exist by
    // then.
    fill_pickers();
}

// Refills the three lists in the current language. Clearing a list loses its choice, so the
// material and house indexes are remembered and selected again, with a negative index becoming 0.
// The dog's choice is not kept, because `sync` sets it from the draft whenever the panel is shown.
void EditorSidebar::fill_pickers() {
    _dog_picker->clear();
    _dog_picker->add_item(tr("Из песочницы"));
    // The first item stands for a dog without an own kind. It can be shown but not chosen, and it
    // shifts the catalog by one: `dogs[0]` is item 1.
    _dog_picker->set_item_disabled(0, true);
    for (const CharacterDefinition& dog : CharacterCatalog::DOGS())
        _dog_picker->add_item(tr(dog.display_name));
    const int material = _material->selected();
    _material->clear();
    for (std::string_view label : BlockMaterials::LABELS) _material->add_item(tr(label));
    _material->select(material >= 0 ? material : 0);
    const int house = _house->selected();
    _house->clear();
    for (std::string_view label : DogHouseTypes::LABELS) _house->add_item(tr(label));
    _house->select(house >= 0 ? house : 0);
}

// Sets the controls from the canvas and the draft. The lists are refilled first, since that would
// wipe out choices made earlier. Besides the controls it may change the canvas's `material_id` and
// `house_type`, which take over those of the selected object.
void EditorSidebar::sync() {
    LevelCanvas* canvas = _editor.canvas();
    const LevelDefinition& draft = _editor.draft();
    // The pickers' items follow the language.
    fill_pickers();
    const int kind = canvas->selected_kind();
    const int index = canvas->selected_index();

    _dog_panel->set_visible(kind == LevelCanvas::SELECT_DOG);
    if (kind == LevelCanvas::SELECT_DOG) {
        // The kinds may be missing or fewer than the dogs, so the index is checked before it is
        // used. A dog without an entry shows item 0 and the hint about the sandbox.
        if (draft.dog_kinds.empty() || index >= static_cast<int>(draft.dog_kinds.size())) {
            _dog_picker->select(0);
            _dog_picker->set_tooltip_text(tr(SANDBOX_DOGS));
        } else {
            const CharacterDefinition& dog =
                CharacterCatalog::find_dog(draft.dog_kinds[static_cast<size_t>(index)]);
            // Item 1, the catalog's first dog, stands if no id matches. Otherwise the position is
            // moved by one for the sandbox item, so a dog at index 2 is item 3.
            int item = 1;
            const auto& dogs = CharacterCatalog::DOGS();
            for (size_t i = 0; i < dogs.size(); ++i)
                if (dogs[i].id == dog.id) item = static_cast<int>(i) + 1;
            _dog_picker->select(item);
            _dog_picker->set_tooltip_text(tr(dog.description));
        }
    }

    std::string text;
    if (kind == LevelCanvas::SELECT_DOG)
        text = tr("Собака");
    else if (kind == LevelCanvas::SELECT_BLOCK)
        text = tr("Блок");
    else if (kind == LevelCanvas::SELECT_WEIGHT)
        text = tr("Подвешенный груз") + "\n" + tr("Попади в верёвку — груз упадёт и разрушит постройку.");
    else
        text = tr("Ничего не выбрано");
    // A non-empty material means that the selection is a block or a dog in a house, so the plain
    // text chosen above gives way to a fuller one.
    const std::string material = canvas->selected_material();
    if (!material.empty()) {
        const int m = index_of(BlockMaterials::IDS, material);
        if (m >= 0) {
            _material->select(m);
            // New blocks then take the material of the object last selected, and the picker still
            // shows it once the selection is gone.
            canvas->material_id = material;
        }
        // An unknown material has the index -1, which `std::max` turns into 0, so the first label
        // is used instead of reading before the table.
        text = (kind == LevelCanvas::SELECT_DOG ? tr("Собака в будке") : tr("Блок")) + " · " +
               tr(BlockMaterials::LABELS[static_cast<size_t>(
                   std::max(index_of(BlockMaterials::IDS, material), 0))]);
    } else {
        // With no material in the selection, the picker shows what new objects will get, or the
        // first item if that id is unknown.
        const int m = index_of(BlockMaterials::IDS, canvas->material_id);
        _material->select(m >= 0 ? m : 0);
    }
    const std::string house = canvas->selected_house_type();
    if (!house.empty()) {
        const int t = index_of(DogHouseTypes::IDS, house);
        if (t >= 0) {
            _house->select(t);
            // As with the material, the selected house's type becomes the one for new houses.
            canvas->house_type = house;
        }
        // The house type is added to the text built so far, so a dog in a house reads as the
        // object, its material and its house type, parted by dots.
        text +=
            " · " +
            tr(DogHouseTypes::LABELS[static_cast<size_t>(std::max(index_of(DogHouseTypes::IDS, house), 0))]);
    } else {
        const int t = index_of(DogHouseTypes::IDS, canvas->house_type);
        _house->select(t >= 0 ? t : 0);
    }
    _selection->set_text(text);
    // Must follow the house step above, which may just have changed `house_type`; earlier it could
    // describe the previous house.
    _description->set_text(tr(DogHouseTypes::get_definition(canvas->house_type).description));

    const int tool = static_cast<int>(canvas->tool());
    // Every button is set from the canvas's tool, so at most one is pressed. This also presses the
    // active tool's button again after a second click has released it.
    for (int i = 0; i < TOOL_COUNT; ++i) _tools[static_cast<size_t>(i)]->set_pressed(i == tool, true);
    _buildings->set_pressed(canvas->tool() == LevelCanvas::Tool::BUILDING, true);
    _grid->set_pressed(canvas->grid_enabled(), true);
}

// Any tool but the selecting one drops the selection, so the screen refreshed afterwards shows the
// new tool with nothing selected. The draft is not edited here.
void EditorSidebar::on_tool(int tool) {
    if (_editor.is_syncing()) return;
    LevelCanvas* canvas = _editor.canvas();
    canvas->set_tool(static_cast<LevelCanvas::Tool>(tool));
    if (tool != static_cast<int>(LevelCanvas::Tool::SELECT)) canvas->clear_selection();
    _editor.refresh_screen();
}

// Gives the selected dog a kind of its own. Item 0, the sandbox entry, is refused, and so is any
// call without a selected dog; both checks come before the edit begins, so a refused choice leaves
// no edit open.
void EditorSidebar::on_dog_kind(int item) {
    LevelCanvas* canvas = _editor.canvas();
    const auto& dogs = CharacterCatalog::DOGS();
    if (_editor.is_syncing() || canvas->selected_kind() != LevelCanvas::SELECT_DOG || item < 1 ||
        item > static_cast<int>(dogs.size()))
        return;
    LevelDefinition& draft = _editor.draft();
    _editor.begin_edit();
    // The kinds must match the dogs one to one before one of them is set. With 3 dogs and no
    // kinds, a choice for the second dog gives "scout", the chosen kind, "scout". A list of any
    // other length is replaced as a whole.
    if (draft.dog_kinds.size() != draft.dog_positions.size())
        draft.dog_kinds.assign(draft.dog_positions.size(), "scout");
    // Item 1 is `dogs[0]`, hence the step back by one.
    draft.dog_kinds[static_cast<size_t>(canvas->selected_index())] = dogs[static_cast<size_t>(item - 1)].id;
    canvas->redraw();
    _editor.finish_edit();
}

// The choice serves two ends: `material_id` is kept for the blocks and houses still to be placed,
// and the canvas is asked to give the same material to the selection. Setting both keeps `sync`
// from bringing back the old value from the selected object.
void EditorSidebar::on_material(int item) {
    if (_editor.is_syncing() || item < 0 || item >= static_cast<int>(BlockMaterials::IDS.size())) return;
    LevelCanvas* canvas = _editor.canvas();
    const std::string id(BlockMaterials::IDS[static_cast<size_t>(item)]);
    canvas->material_id = id;
    canvas->set_selected_material(id);
    _editor.refresh_screen();
}

// Works like `on_material`, for the house type. The item's index picks the id, so
// DogHouseTypes::LABELS and IDS must run in the same order.
void EditorSidebar::on_house_type(int item) {
    if (_editor.is_syncing() || item < 0 || item >= static_cast<int>(DogHouseTypes::IDS.size())) return;
    LevelCanvas* canvas = _editor.canvas();
    const std::string id(DogHouseTypes::IDS[static_cast<size_t>(item)]);
    canvas->house_type = id;
    canvas->set_selected_house_type(id);
    _editor.refresh_screen();
}

}  // namespace khv::game
