/*
 * Runs the level editing screen around a single draft that the canvas and the fields change in
 * place. A change is bracketed by begin_edit, which takes a snapshot, and finish_edit, which
 * repairs the draft and turns the snapshot into an undo step if the signature differs. The same
 * signature, compared with the one kept at the last load or save, decides whether the draft is
 * dirty. Changes restart a short timer that writes the recovery file, while leaving, hiding,
 * saving or playing writes it at once through flush_recovery. Refreshing the action state wipes
 * any message in the status line, so messages are shown last.
 */
#include "game/editor/level_editor.h"

#include <cstdio>

#include "game/editor/editor_library_dialog.h"
#include "game/editor/editor_rules_dialog.h"
#include "game/editor/editor_style.h"
#include "game/editor/level_canvas.h"
#include "game/levels/level_data.h"
#include "game/levels/level_library.h"
#include "platform/core/scene_tree.h"
#include "platform/core/timer.h"
#include "platform/input/input_event.h"
#include "platform/render/canvas_layer.h"
#include "platform/text/text_fill.h"
#include "platform/text/translation_server.h"
#include "platform/ui/button.h"
#include "platform/ui/confirmation_dialog.h"
#include "platform/ui/gui_manager.h"
#include "platform/ui/label.h"
#include "platform/ui/line_edit.h"
#include "platform/ui/text_field.h"

namespace khv::game {

using namespace platform;

namespace {

// The length in front keeps neighbouring fields apart whatever they contain: the text "a;b"
// becomes "3:a;b;", so its own semicolon cannot pass for the end of the field.
void put_text(std::string& out, std::string_view text) {
    out += std::to_string(text.size());
    out += ':';
    out += text;
    out += ';';
}

void put_real(std::string& out, float v) {
    // Hexadecimal floating point: every bit of the value, so equal texts mean equal values.
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%a,", static_cast<double>(v));
    out += buffer;
}

// The count goes first, so a point cannot move from one list to the next without changing the
// text.
void put_points(std::string& out, const std::vector<Vec2>& points) {
    out += std::to_string(points.size());
    out += '[';
    for (const Vec2& p : points) {
        put_real(out, p.x);
        put_real(out, p.y);
    }
    out += ']';
}

// The list {"a", "bc"} becomes "2[1:a;2:bc;]".
void put_texts(std::string& out, const std::vector<std::string>& texts) {
    out += std::to_string(texts.size());
    out += '[';
    for (const std::string& t : texts) put_text(out, t);
    out += ']';
}

}  // namespace

// Only sets up the control itself. The controls and the recovery store wait for _enter_tree,
// because recovery_path may still be changed after construction.
LevelEditor::LevelEditor(std::string name) : Control(std::move(name)) {
    set_anchors_and_offsets_preset(LayoutPreset::FULL_RECT);
    set_process_input(true);
    set_mouse_filter(MouseFilter::PASS);
}

LevelEditor::~LevelEditor() = default;

// Both the dirty test and the undo history rest on this text. A field of the level that is missing
// here could change without marking the draft dirty or making an undo step, so a new field has to
// be added here as well.
std::string LevelEditor::signature(const LevelDefinition& level) {
    std::string out;
    put_text(out, level.title);
    put_text(out, level.biome);
    out += std::to_string(level.shots) + ';';
    put_points(out, level.dog_positions);
    put_texts(out, level.dog_house_materials);
    put_texts(out, level.dog_house_types);
    put_points(out, level.block_positions);
    put_points(out, level.block_sizes);
    put_texts(out, level.block_materials);
    put_points(out, level.weight_positions);
    put_texts(out, level.cat_sequence);
    put_texts(out, level.dog_kinds);
    put_text(out, level.tutorial);
    out += std::to_string(level.par_shots) + ';';
    // The mark is a small JSON object of texts and whole numbers; its dump is exact.
    put_text(out, level.author_completion.dump());
    return out;
}

// Compared afresh on each call, so undoing back to the saved state makes the draft clean again.
bool LevelEditor::is_dirty() const { return signature(_draft) != _saved_signature; }

bool LevelEditor::is_recovery_queued() const { return _autosave != nullptr && !_autosave->is_stopped(); }

// The static empty string gives the returned reference something to refer to before the label
// exists.
const std::string& LevelEditor::status_text() const {
    static const std::string none;
    return _status != nullptr ? _status->text() : none;
}

// --- Start-up and lifecycle ---

void LevelEditor::_enter_tree() {
    // Entering the tree a second time keeps the existing screen, draft and history.
    if (_built) return;
    _built = true;
    build_screen();
    connect_canvas();
    auto timer = std::make_unique<Timer>("Autosave");
    timer->set_one_shot(true);
    timer->set_wait_time(AUTOSAVE_DELAY);
    _autosave = add_child(std::move(timer));
    _autosave->timeout.connect(this, [this] { on_autosave_timeout(); });
    _store = std::make_unique<EditorDraftStore>(recovery_path);

    std::optional<EditorDraftStore::Draft> recovered = _store->load_draft();
    // A recovery file that is there but cannot be restored is moved out of the way before anything is
    // written over it; while even that fails, no recovery file is written and the status line says so.
    _recovery_blocked = !recovered && _store->set_aside_unreadable() != ErrorCode::SUCCESS;
    _recovery_failed = _recovery_blocked;
    if (!recovered) {
        std::optional<LevelDefinition> first =
            LevelLibrary::load_level(LevelLibrary::builtin_path(DEFAULT_LEVEL));
        // If the built-in level cannot be loaded, the editor starts from an empty definition. The
        // title is translated before replace_draft takes the signature, so the translation does
        // not make the draft dirty.
        LevelDefinition level = first.value_or(LevelDefinition{});
        level.title = tr(level.title);
        replace_draft(std::move(level), {});
    } else {
        replace_draft(std::move(recovered->level), recovered->current_path);
        // This has to follow replace_draft, which marks the draft as clean and not restored. A
        // signature is never empty, so an empty saved one keeps the draft dirty until it is saved
        // or replaced, and the second refresh shows both states.
        if (recovered->dirty) _saved_signature.clear();
        _restored = true;
        refresh_screen();
    }
    // Until this point queue_recovery and flush_recovery return at once, so the replace_draft
    // calls above do not write over the recovery file during start-up.
    _recovery_ready = true;
    visibility_changed.connect(this, [this] {
        // The dialogs' layer is not a control: it follows the screen's visibility by hand.
        _dialog_layer->set_visible(is_visible());
        // Every text of the screen was made in the language of its building: after a change of language
        // elsewhere the screen is built again around the same draft and history.
        if (is_visible() && TranslationServer::singleton().locale() != _built_locale) on_language_changed();
        if (!is_visible()) {
            flush_recovery();
            if (is_dialog_open()) {
                _confirmation->close();
                _rules->close();
                _library->close();
                close_editor_dialogs();
            }
        }
    });
}

// Writes at once what the delayed autosave may still be holding.
void LevelEditor::_exit_tree() { flush_recovery(); }

void LevelEditor::_notification(int what) {
    Control::_notification(what);
    switch (what) {
        case NOTIFICATION_WM_CLOSE_REQUEST:
        case NOTIFICATION_WM_WINDOW_FOCUS_OUT:
        case NOTIFICATION_APPLICATION_FOCUS_OUT:
        case NOTIFICATION_APPLICATION_PAUSED:
            // An application that is paused or closed may not run long enough for the autosave
            // delay to pass.
            flush_recovery();
            break;
        case NOTIFICATION_WM_SIZE_CHANGED:
            // The view keeps its size in its own units while the window's pixels change: whether the
            // screen takes its finger-sized form is asked again here.
            if (_built) update_margins();
            break;
        case NOTIFICATION_TRANSLATION_CHANGED:
            // The first condition keeps a change of language during start-up from rebuilding a
            // screen whose draft is not in place yet.
            if (_recovery_ready && TranslationServer::singleton().locale() != _built_locale)
                on_language_changed();
            break;
        default:
            break;
    }
}

void LevelEditor::connect_canvas() {
    _canvas->edit_started.connect(this, [this] { begin_edit(); });
    _canvas->edit_finished.connect(this, [this] { finish_edit(); });
    _canvas->selection_changed.connect(this, [this] { sync_controls(); });
    _canvas->tool_changed.connect(this, [this] { sync_controls(); });
    // The canvas hands over the untranslated text, which is translated only here.
    _canvas->placement_rejected.connect(this, [this](const std::string& text) { show_message(tr(text)); });
}

// --- Edits and history ---

void LevelEditor::begin_edit() {
    // There is no depth count: however many times an edit was begun, the first finish_edit closes
    // it.
    if (!_pending) _pending = _draft;
}

// Ends the open edit, if there is one. Without a snapshot only the title flag is reset, so callers
// may use it freely before they read or replace the draft.
void LevelEditor::finish_edit() {
    _title_editing = false;
    if (!_pending) return;
    // An empty sequence stays empty. Otherwise it follows the shots: three cats with five shots
    // gain two "classic" entries, and with two shots the last cat is dropped. The lower bound of 0
    // keeps a negative count from becoming a huge size in the cast.
    if (!_draft.cat_sequence.empty())
        _draft.cat_sequence.resize(static_cast<size_t>(std::max(_draft.shots, 0)), "classic");
    _draft.par_shots = std::min(_draft.par_shots, _draft.shots);
    // Compared after the repairs, so an edit that ends where it began adds no step and leaves the
    // redo list alone. A real change empties that list, since its levels no longer follow from the
    // draft.
    if (signature(*_pending) != signature(_draft)) {
        _undo.push_back(std::move(*_pending));
        while (_undo.size() > static_cast<size_t>(HISTORY_LIMIT)) _undo.pop_front();
        _redo.clear();
        queue_recovery();
    }
    _pending.reset();
    refresh_screen();
}

// An edit still open is first closed as a step of its own, and that step is then taken back. This
// is why can_undo also counts a pending snapshot: a title being typed can be undone before the
// field loses the focus.
void LevelEditor::undo() {
    _canvas->cancel_drag();
    finish_edit();
    if (_undo.empty()) return;
    _redo.push_back(_draft);
    LevelDefinition previous = std::move(_undo.back());
    _undo.pop_back();
    restore(std::move(previous));
}

// Closing an open edit that changed something empties the redo list, and then there is nothing
// left to redo.
void LevelEditor::redo() {
    _canvas->cancel_drag();
    finish_edit();
    if (_redo.empty()) return;
    // No trimming is needed here: undo and redo only move a level between the lists, and a new
    // step empties the redo list, so together they stay within HISTORY_LIMIT.
    _undo.push_back(_draft);
    LevelDefinition next = std::move(_redo.back());
    _redo.pop_back();
    restore(std::move(next));
}

// The path and the saved signature are left as they are, so a step through the history can turn
// the draft clean or dirty. The selection is dropped because its index may not fit the lists of
// the other level.
void LevelEditor::restore(LevelDefinition level) {
    _draft = std::move(level);
    _canvas->set_draft(&_draft);
    _canvas->clear_selection();
    refresh_screen();
    queue_recovery();
}

// --- Replacing the draft ---

void LevelEditor::replace_draft(LevelDefinition level, std::string path) {
    _canvas->cancel_drag();
    _draft = std::move(level);
    // Normalized before the signature is taken below, so this repair does not count as a change by
    // the player.
    _draft.normalize_materials();
    _current_path = std::move(path);
    _restored = false;
    _saved_signature = signature(_draft);
    _undo.clear();
    _redo.clear();
    // Must be cleared before flush_recovery below: its finish_edit would compare the old snapshot
    // with the new level and record the replacement as an undo step.
    _pending.reset();
    _title_editing = false;
    _canvas->set_draft(&_draft);
    _canvas->clear_selection();
    _canvas->set_tool(LevelCanvas::Tool::SELECT);
    refresh_screen();
    flush_recovery();
}

// Closes the open edit first, so its repairs count in the dirty test. A clean draft is replaced at
// once; for a dirty one the action waits in _pending_replace for confirm_replacement, and a later
// request takes its place.
void LevelEditor::guard_replacement(std::function<void()> action) {
    finish_edit();
    if (!is_dirty()) {
        action();
        return;
    }
    _pending_replace = std::move(action);
    _confirmation->popup_centered(EditorStyle::dialog_size(*this, {480, 0}));
}

void LevelEditor::confirm_replacement() {
    // The action is moved out and the member cleared before it runs, so a second confirmation
    // finds nothing to do and the action may itself store a new one.
    std::function<void()> action = std::move(_pending_replace);
    _pending_replace = nullptr;
    if (_confirmation->is_open()) _confirmation->close();
    if (action) action();
}

void LevelEditor::request_new_level() {
    guard_replacement([this] { new_level(); });
}

// The path is captured by value, since the action may run long after the caller's string is gone.
void LevelEditor::request_open_level(const std::string& path) {
    guard_replacement([this, path] { open_level(path); });
}

void LevelEditor::new_level() {
    LevelDefinition level;
    level.title = tr("Новый двор");
    replace_draft(std::move(level), {});
}

void LevelEditor::open_level(const std::string& path) {
    // Loaded before anything is replaced, so a failure leaves the draft and its history untouched.
    std::optional<LevelDefinition> level = LevelLibrary::load_level(path);
    if (!level) {
        show_message(tr("Не удалось открыть уровень. Файл отсутствует или содержит ошибки."));
        return;
    }
    // A built-in level is opened without a path, so saving it makes a new library file. A player's
    // own level keeps its path and its title as written.
    if (LevelLibrary::is_builtin_path(path)) {
        level->title = tr(level->title);
        replace_draft(std::move(*level), {});
    } else {
        replace_draft(std::move(*level), path);
    }
}

// --- Saving and playing ---

void LevelEditor::save_level(bool as_copy) {
    // Closes a title still being typed, so the level is checked and saved with its repairs done.
    finish_edit();
    if (!_draft.is_valid()) {
        show_message(tr("Для сохранения нужны название, хотя бы одна собака и 1–20 выстрелов."));
        return;
    }
    // An empty path asks the library for a new file. On failure the path and the saved signature
    // stay as they were, so the draft keeps its dirty state.
    const LevelLibrary::SaveResult result =
        LevelLibrary::save_level(_draft, as_copy || _current_path.empty() ? std::string{} : _current_path);
    if (result.error != ErrorCode::SUCCESS) {
        show_message(
            platform::fill_text(tr("Не удалось сохранить уровень: ошибка %d. Черновик остаётся здесь."),
                                {std::to_string(error_number(result.error))}));
        return;
    }
    // The path returned is taken over, so after saving a copy the next plain save goes to that
    // copy. The signature is updated before the flush, which stores the dirty state along with the
    // draft.
    _current_path = result.path;
    _saved_signature = signature(_draft);
    _restored = false;
    flush_recovery();
    refresh_screen();
    show_message(platform::fill_text(tr("Сохранено на устройстве · %s"), {_draft.title}));
}

void LevelEditor::request_play() {
    finish_edit();
    if (!_draft.is_valid()) {
        show_message(tr("Добавь собаку и название, чтобы испытать уровень."));
        return;
    }
    _canvas->cancel_drag();
    flush_recovery();
    // The signal passes a reference, so the handlers get this copy, and changes to the draft
    // during the call do not reach the level under test.
    const LevelDefinition copy = _draft;
    play_requested.emit(copy);
}

// Does nothing when the gameplay fingerprint of the draft has changed since the round began. The
// mark is set outside begin_edit and finish_edit, so it makes no undo step.
void LevelEditor::record_preview_win(const LevelDefinition* tested, int shots_used, const std::string& cat_id,
                                     const std::string& dog_id) {
    if (tested == nullptr || tested->gameplay_fingerprint() != _draft.gameplay_fingerprint()) return;
    if (_draft.is_author_completed()) {
        const nlohmann::json& shots = _draft.author_completion["shots"];
        // Only fewer shots improve a mark: with 3 held, a win in 3 changes nothing and a win in 2
        // replaces it.
        if (shots.is_number_integer() && shots.get<int>() <= shots_used) return;
    }
    // Must be asked before the mark changes, because the mark is part of the signature and would
    // itself make the draft dirty.
    const bool saved_and_clean = !_current_path.empty() && !is_dirty();
    // A win that cannot be proven (an unknown hero, shots out of range) must not wipe the mark held.
    const nlohmann::json held = _draft.author_completion;
    _draft.record_author_completion(shots_used, cat_id, dog_id);
    if (!_draft.is_author_completed()) {
        _draft.author_completion = held;
        return;
    }
    ErrorCode failure = ErrorCode::SUCCESS;
    // A level that was saved and clean is saved again with its mark, so winning a test does not
    // leave it with unsaved changes. A draft with other changes is left for the player to save.
    if (saved_and_clean) {
        const LevelLibrary::SaveResult result = LevelLibrary::save_level(_draft, _current_path);
        if (result.error == ErrorCode::SUCCESS)
            _saved_signature = signature(_draft);
        else
            failure = result.error;
    }
    refresh_screen();
    flush_recovery();
    if (failure != ErrorCode::SUCCESS)
        show_message(
            platform::fill_text(tr("Не удалось сохранить уровень: ошибка %d. Черновик остаётся здесь."),
                                {std::to_string(error_number(failure))}));
}

void LevelEditor::go_to_menu() {
    flush_recovery();
    menu_requested.emit();
}

// --- Autosave ---

void LevelEditor::queue_recovery() {
    // Starting the timer again restarts the delay, so a burst of changes ends in one write.
    if (!_recovery_ready || _autosave == nullptr) return;
    _autosave->start(AUTOSAVE_DELAY);
}

void LevelEditor::on_autosave_timeout() {
    // A half-finished drag is never written: wait for the quiet after it.
    if (_canvas->is_dragging()) {
        _autosave->start(AUTOSAVE_DELAY);
        return;
    }
    // Writes without finish_edit, so a title being typed is stored while its edit stays open.
    write_recovery();
}

void LevelEditor::write_recovery() {
    if (_store == nullptr) return;
    const bool failed_before = _recovery_failed;
    // Each write tries again to move the unreadable file aside. While that fails, the condition
    // below stops before save_draft, and the file is not written over.
    if (_recovery_blocked) _recovery_blocked = _store->set_aside_unreadable() != ErrorCode::SUCCESS;
    _recovery_failed =
        _recovery_blocked || _store->save_draft(_draft, _current_path, is_dirty()) != ErrorCode::SUCCESS;
    // Refreshing clears the message in the status line, so it is done only when a failure has to
    // be shown or has just ended.
    if (_recovery_failed || failed_before) refresh_action_state();
}

// The drag and the edit end before the write, so the file holds a finished state. The timer is
// stopped after finish_edit because that call may have started it again.
void LevelEditor::flush_recovery() {
    if (!_recovery_ready) return;
    _canvas->cancel_drag();
    finish_edit();
    _autosave->stop();
    write_recovery();
}

// --- Status and keys ---

void LevelEditor::show_message(const std::string& text) {
    _message = text;
    if (_status != nullptr) _status->set_text(text);
}

void LevelEditor::refresh_screen() {
    sync_controls();
    refresh_action_state();
}

void LevelEditor::refresh_action_state() {
    // A mark that no longer counts for the draft is dropped. The undo snapshots hold their own
    // marks, so undoing the change brings the mark back.
    if (!_draft.author_completion.empty() && !_draft.is_author_completed()) {
        _draft.author_completion = nlohmann::json::object();
        queue_recovery();
    }
    const bool valid = _draft.is_valid();
    if (_play != nullptr) _play->set_disabled(!valid);
    if (_save != nullptr) _save->set_disabled(!valid);
    if (_undo_button != nullptr) _undo_button->set_disabled(!can_undo());
    if (_redo_button != nullptr) _redo_button->set_disabled(!can_redo());
    // Any message shown before this point is lost here, so show_message has to come after a
    // refresh.
    _message.clear();
    if (_status != nullptr) _status->set_text(compose_status());
}

// Unsaved changes take precedence over the saved state, and "draft" is left for a clean level
// without a path. Only one hint is given, the missing title before the missing dog. The prefixes
// are added last, so a failed autosave stands at the very front.
std::string LevelEditor::compose_status() const {
    const std::string state = is_dirty()               ? tr("Есть изменения")
                              : !_current_path.empty() ? tr("Сохранено")
                                                       : tr("Черновик");
    int houses = 0;
    for (size_t i = 0; i < _draft.dog_positions.size(); ++i)
        if (!_draft.dog_house_material_at(static_cast<int>(i)).empty()) ++houses;
    std::string hint;
    if (LevelDefinition::strip_edges(_draft.title).empty())
        hint = tr(" · Укажи название");
    else if (_draft.dog_positions.empty())
        hint = tr(" · Добавь хотя бы одну собаку");
    std::string line =
        platform::fill_text(tr("%s · собак: %d · будок: %d · блоков: %d%s"),
                            {state, std::to_string(_draft.dog_positions.size()), std::to_string(houses),
                             std::to_string(_draft.block_positions.size()), hint});
    if (_draft.is_author_completed()) line += " · " + tr("Пройден автором");
    if (_restored) line = tr("Черновик восстановлен · ") + line;
    if (_recovery_failed) line = tr("Не удалось автоматически сохранить черновик · ") + line;
    return line;
}

bool LevelEditor::is_dialog_open() const {
    return (_confirmation != nullptr && _confirmation->is_open()) ||
           (_rules != nullptr && _rules->is_open()) || (_library != nullptr && _library->is_open()) ||
           is_editor_dialog_open();
}

void LevelEditor::_input(InputEvent& event) {
    auto* key = dynamic_cast<InputEventKey*>(&event);
    // Repeats of a held key are ignored, so holding the undo shortcut takes back one step only.
    if (key == nullptr || !key->pressed || key->echo || !is_visible_in_tree()) return;
    if (is_dialog_open()) return;
    // While a text field has the focus the keys belong to it: Delete then removes a character, not
    // the selected object.
    if (SceneTree* t = tree())
        if (dynamic_cast<TextField*>(GuiManager::of(*t).focused()) != nullptr) return;
    if (handle_shortcut(*key)) event.set_handled();
}

bool LevelEditor::handle_shortcut(const InputEventKey& key) {
    // The logical key of the active layout; a key without one falls back to its place on the keyboard.
    auto is = [&key](char32_t letter, Key place) {
        // A letter matches in either case: for z, 122 is the small letter and 122 - 32 = 90 the
        // capital one, which Shift may produce.
        if (key.key != 0)
            return key.key == static_cast<int32_t>(letter) || key.key == static_cast<int32_t>(letter - 32);
        return key.physical_key == place;
    };
    const bool ctrl = key.modifiers.ctrl || key.modifiers.meta;
    if (ctrl && is(U'z', Key::Z)) {
        key.modifiers.shift ? redo() : undo();
        return true;
    }
    if (ctrl && is(U'y', Key::Y)) {
        redo();
        return true;
    }
    if (ctrl && is(U's', Key::S)) {
        save_level(false);
        return true;
    }
    // The keys below count only without Ctrl, Meta or Alt; other combinations are left unhandled
    // for the rest of the program.
    if (ctrl || key.modifiers.alt) return false;
    // 0x7f and, below, 0x1b are the ASCII codes of Delete and Escape.
    const bool del = key.key != 0 ? key.key == 0x7f : key.physical_key == Key::DELETE;
    if (del) {
        _canvas->delete_selected();
        return true;
    }
    const bool escape = key.key != 0 ? key.key == 0x1b : key.physical_key == Key::ESCAPE;
    // Escape is taken only while the building tool is active; otherwise it stays unhandled.
    if (escape && _canvas->tool() == LevelCanvas::Tool::BUILDING) {
        _canvas->set_tool(LevelCanvas::Tool::SELECT);
        refresh_action_state();
        return true;
    }
    return false;
}

// --- Fields of the metadata row ---

void LevelEditor::on_title_changed(const std::string& text) {
    // Ignores changes while the controls are being synchronized, so they do not come back as edits
    // by the player.
    if (_syncing) return;
    // A typed title is one edit from the first keystroke until the field loses the focus.
    if (!_title_editing) {
        begin_edit();
        _title_editing = true;
    }
    _draft.title = text;
    // Refreshes only the buttons and the status line: a full refresh would also rewrite the field
    // being typed into.
    refresh_action_state();
    queue_recovery();
}

// Each new value is a complete edit, and finish_edit fits the cats and the par to it. If a title
// edit is open, its earlier snapshot is kept and both changes become one undo step.
void LevelEditor::on_shots_changed(int shots) {
    if (_syncing) return;
    begin_edit();
    _draft.shots = shots;
    finish_edit();
}

void LevelEditor::on_language_changed() { rebuild_screen(); }

}  // namespace khv::game
