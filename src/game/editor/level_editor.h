#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "game/levels/editor_draft_store.h"
#include "game/levels/level_definition.h"
#include "platform/core/signal.h"
#include "platform/io/error_code.h"
#include "platform/math/color.h"
#include "platform/ui/control.h"

namespace khv::platform {
class Button;
class CanvasLayer;
class ConfirmationDialog;
class InputEventKey;
class Label;
class LineEdit;
class MarginContainer;
class SpinBox;
class Timer;
}  // namespace khv::platform

namespace khv::game {

class BuildingPalette;
class EditorPropertyRow;
class EditorLibraryDialog;
class EditorRulesDialog;
class EditorSidebar;
class LevelCanvas;
class LevelExchangeDialog;
class LevelReviewDialog;

// The screen on which the player builds a level. It holds the one draft being edited and everything
// around it: an undo history of deep copies (up to 60 steps), whether the draft differs from what was
// last saved or loaded, an autosave of the draft to the recovery file 0.6 s after the last change of a
// burst, New / Open / Save / Copy against the player's library, test play, and the author's completion
// mark that a won test round earns. The canvas edits the draft in place; the panels around it write into
// the draft between `begin_edit` and `finish_edit`.
//
// The shell creates it once, sets `recovery_path` before adding it, and keeps it (hidden and not
// processing) while other screens show. Main thread only; every file is written synchronously.
class LevelEditor : public platform::Control {
public:
    static constexpr int HISTORY_LIMIT = 60;
    static constexpr double AUTOSAVE_DELAY = 0.6;  // seconds
    static constexpr platform::Color INK{0x25 / 255.0f, 0x4b / 255.0f, 0x4b / 255.0f};
    static constexpr platform::Color CREAM{0xff / 255.0f, 0xf7 / 255.0f, 0xdf / 255.0f};
    static constexpr platform::Color TEAL{0x38 / 255.0f, 0x7c / 255.0f, 0x73 / 255.0f};
    static constexpr platform::Color ORANGE{0xef / 255.0f, 0xa0 / 255.0f, 0x5a / 255.0f};
    // The first draft when there is nothing to recover.
    static constexpr std::string_view DEFAULT_LEVEL = "level_01";

    explicit LevelEditor(std::string name = "LevelEditor");
    ~LevelEditor() override;

    // Set before the editor enters the tree; empty disables the recovery file.
    std::string recovery_path = EditorDraftStore::DEFAULT_PATH();

    // --- State ---
    LevelDefinition& draft() { return _draft; }
    const LevelDefinition& draft() const { return _draft; }
    const std::string& current_path() const { return _current_path; }
    bool is_dirty() const;
    bool is_restored() const { return _restored; }
    bool recovery_failed() const { return _recovery_failed; }
    bool is_syncing() const { return _syncing; }
    size_t undo_depth() const { return _undo.size(); }
    size_t redo_depth() const { return _redo.size(); }
    bool can_undo() const { return !_undo.empty() || _pending.has_value(); }
    bool can_redo() const { return !_redo.empty(); }
    // The autosave is waiting to write.
    bool is_recovery_queued() const;
    // The status line as shown.
    const std::string& status_text() const;

    // --- Edits (the canvas and the panels bracket every change of the draft) ---
    // Takes the snapshot of the draft for this edit; nested beginnings keep the first.
    void begin_edit();
    // Repairs the draft (cat sequence to the shots, par at most the shots) and records one undo step when
    // the draft changed; refreshes the screen.
    void finish_edit();
    void undo();
    void redo();

    // --- Actions ---
    // Replaces the draft with an empty level (through the confirmation when the draft is dirty).
    void request_new_level();
    // Opens a library or built-in level (through the confirmation when the draft is dirty).
    void request_open_level(const std::string& path);
    // The same at once, without asking.
    void new_level();
    void open_level(const std::string& path);
    // Takes `level` as the draft at once (clean, history cleared), with `path` as its library path.
    void replace_draft(LevelDefinition level, std::string path);
    // Saves the draft to the library (to its path, or a new file with `as_copy` or without a path).
    void save_level(bool as_copy = false);
    // Asks the shell to test-play a deep copy of the draft (when it is valid).
    void request_play();
    // After a won test round: marks the draft completed by its author when `tested` is still the draft's
    // gameplay, with fewer shots than a mark it already holds.
    void record_preview_win(const LevelDefinition* tested, int shots_used, const std::string& cat_id,
                            const std::string& dog_id);
    // Ends the current edit and writes the recovery file at once (after start-up only).
    void flush_recovery();
    // Back to the menu: flushes, then emits `menu_requested`.
    void go_to_menu();
    // Shows a message in the status line until the next refresh (`text` is shown as given).
    void show_message(const std::string& text);
    // Rewrites every control from the draft and refreshes the action state and the status line.
    void refresh_screen();
    // The player's "Заменить" of the replacement confirmation.
    void confirm_replacement();
    // Cancels a drag, finishes the edit and opens the ready-made building palette.
    void open_building_palette();
    // Cancels a drag, finishes the edit and opens the layout review of the draft.
    void open_review();
    // A building chosen in the palette: arms the canvas's building tool for it.
    void choose_building(int index);
    // A hint chosen in the review: the select tool, and that object selected.
    void select_object(int kind, int index);
    // Cancels a drag, finishes the edit and opens the exchange dialog on the draft.
    void open_exchange();
    // A level from the exchange dialog: through the replacement guard, saved to a new library file and
    // made the draft; a failed save is shown here and in the dialog, which opens again.
    void request_import(const LevelDefinition& level);

    // --- Parts of the screen ---
    LevelCanvas* canvas() const { return _canvas; }
    EditorSidebar* sidebar() const { return _sidebar; }
    EditorPropertyRow* property_row() const { return _property_row; }
    EditorRulesDialog* rules_dialog() const { return _rules; }
    EditorLibraryDialog* library_dialog() const { return _library; }
    BuildingPalette* building_palette() const { return _palette; }
    LevelReviewDialog* review_dialog() const { return _review; }
    LevelExchangeDialog* exchange_dialog() const { return _exchange; }
    platform::ConfirmationDialog* confirmation() const { return _confirmation; }
    platform::LineEdit* title_field() const { return _title; }
    platform::SpinBox* shots_field() const { return _shots; }
    platform::Label* status_label() const { return _status; }
    platform::Button* play_button() const { return _play; }
    platform::Button* save_button() const { return _save; }
    platform::Button* undo_button() const { return _undo_button; }
    platform::Button* redo_button() const { return _redo_button; }
    platform::Button* header_button(std::string_view name) const;
    // Whether one of the editor's dialogs is open.
    bool is_dialog_open() const;

    // The exact text of the 15 fields of a level: equal exactly when the levels are equal.
    static std::string signature(const LevelDefinition& level);

    // --- Signals ---
    platform::Signal<const LevelDefinition&> play_requested;
    platform::Signal<> menu_requested;

protected:
    void _enter_tree() override;
    void _exit_tree() override;
    void _input(platform::InputEvent& event) override;
    void _notification(int what) override;
    void _resized() override;

private:
    // level_editor_screen.cpp: building the screen.
    void build_screen();
    // Builds every control again in the active language, keeping the draft, the history and the tools.
    void rebuild_screen();
    void build_header(platform::Control* column);
    void build_metadata_row(platform::Control* column);
    // level_editor_dialogs.cpp: the building palette, the review and the exchange dialog.
    void build_dialogs();
    bool is_editor_dialog_open() const;
    void close_editor_dialogs();
    void update_margins();
    void sync_controls();
    void refresh_action_state();
    std::string compose_status() const;

    void connect_canvas();
    void guard_replacement(std::function<void()> action);
    void restore(LevelDefinition level);
    void queue_recovery();
    void write_recovery();
    void on_autosave_timeout();
    bool handle_shortcut(const platform::InputEventKey& key);
    void on_title_changed(const std::string& text);
    void on_shots_changed(int shots);
    void on_language_changed();

    LevelDefinition _draft;
    std::string _current_path;
    std::deque<LevelDefinition> _undo;
    std::deque<LevelDefinition> _redo;
    std::optional<LevelDefinition> _pending;
    std::string _saved_signature;
    std::function<void()> _pending_replace;
    std::unique_ptr<EditorDraftStore> _store;
    bool _syncing = false;
    bool _restored = false;
    bool _recovery_failed = false;
    bool _recovery_ready = false;
    // The recovery file could not be restored nor moved aside: it is not written over.
    bool _recovery_blocked = false;
    bool _built = false;
    bool _title_editing = false;
    std::string _message;
    std::string _built_locale;

    platform::Timer* _autosave = nullptr;
    platform::MarginContainer* _margins = nullptr;
    LevelCanvas* _canvas = nullptr;
    EditorSidebar* _sidebar = nullptr;
    EditorPropertyRow* _property_row = nullptr;
    EditorRulesDialog* _rules = nullptr;
    EditorLibraryDialog* _library = nullptr;
    BuildingPalette* _palette = nullptr;
    LevelReviewDialog* _review = nullptr;
    LevelExchangeDialog* _exchange = nullptr;
    platform::ConfirmationDialog* _confirmation = nullptr;
    platform::CanvasLayer* _dialog_layer = nullptr;
    platform::Control* _header = nullptr;
    platform::LineEdit* _title = nullptr;
    platform::SpinBox* _shots = nullptr;
    platform::Label* _status = nullptr;
    platform::Button* _play = nullptr;
    platform::Button* _save = nullptr;
    platform::Button* _undo_button = nullptr;
    platform::Button* _redo_button = nullptr;
};

}  // namespace khv::game
