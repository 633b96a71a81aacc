// The editor's dialogs that act on the whole draft: the ready-made building palette, the layout review
// and the level exchange.
#include <memory>

#include "game/editor/building_palette.h"
#include "game/editor/building_templates.h"
#include "game/editor/editor_style.h"
#include "game/editor/level_canvas.h"
#include "game/editor/level_editor.h"
#include "game/editor/level_exchange_dialog.h"
#include "game/editor/level_review_dialog.h"
#include "game/levels/level_library.h"
#include "platform/render/canvas_layer.h"
#include "platform/text/text_fill.h"
#include "platform/text/translation_server.h"

namespace khv::game {

using namespace platform;

// Runs from build_screen once _dialog_layer exists, since the layer takes ownership of the dialogs
// and the editor keeps plain pointers to them. The dialogs report back through signals, which the
// lambdas here turn into editor calls.
void LevelEditor::build_dialogs() {
    _palette = _dialog_layer->add_child(std::make_unique<BuildingPalette>());
    _palette->hide();
    _palette->building_selected.connect(this, [this](int index) { choose_building(index); });
    _review = _dialog_layer->add_child(std::make_unique<LevelReviewDialog>());
    _review->hide();
    _review->object_requested.connect(this, [this](int kind, int index) { select_object(kind, index); });
    _review->play_requested.connect(this, [this] { request_play(); });
    _exchange = _dialog_layer->add_child(std::make_unique<LevelExchangeDialog>());
    _exchange->hide();
    _exchange->import_requested.connect(this,
                                        [this](const LevelDefinition& level) { request_import(level); });
    _exchange->play_requested.connect(this, [this] { request_play(); });
}

bool LevelEditor::is_editor_dialog_open() const {
    return (_palette != nullptr && _palette->is_open()) || (_review != nullptr && _review->is_open()) ||
           (_exchange != nullptr && _exchange->is_open());
}

void LevelEditor::close_editor_dialogs() {
    if (_palette != nullptr) _palette->close();
    if (_review != nullptr) _review->close();
    if (_exchange != nullptr) _exchange->close();
}

// A drag still under way is cancelled and the open edit finished before the dialog covers the
// canvas. open_review and open_exchange keep the same order, so the draft they pass on holds no
// half-made change.
void LevelEditor::open_building_palette() {
    _canvas->cancel_drag();
    finish_edit();
    _palette->show_palette();
}

void LevelEditor::open_review() {
    _canvas->cancel_drag();
    finish_edit();
    _review->show_review(_draft);
}

// The index is stored on the canvas before the tool changes, so the BUILDING tool starts out with
// the template just chosen.
void LevelEditor::choose_building(int index) {
    _canvas->clear_selection();
    _canvas->building_index = index;
    _canvas->set_tool(LevelCanvas::Tool::BUILDING);
    show_message(
        platform::fill_text(tr("%s · Нажми на свободное место поля. Постройку можно отменить целиком."),
                            {BuildingTemplates::title(index)}));
}

void LevelEditor::select_object(int kind, int index) {
    _canvas->set_tool(LevelCanvas::Tool::SELECT);
    _canvas->select(kind, index);
}

void LevelEditor::open_exchange() {
    _canvas->cancel_drag();
    finish_edit();
    _exchange->show_exchange(_draft);
}

// The level is captured by value because the guarded action may run after the player has answered
// the confirmation, when the dialog's own copy behind the reference is gone.
void LevelEditor::request_import(const LevelDefinition& level) {
    guard_replacement([this, level] {
        // Saving comes before the draft is touched, so a failed save returns with the old draft
        // intact. On success the draft is tied to the path the library gave.
        const LevelLibrary::SaveResult saved = LevelLibrary::save_level(level);
        if (saved.error != ErrorCode::SUCCESS) {
            const std::string text =
                platform::fill_text(tr("Не удалось сохранить уровень: ошибка %d. Черновик остаётся здесь."),
                                    {std::to_string(error_number(saved.error))});
            show_message(text);
            _exchange->set_message(text);
            // The dialog closed itself before asking for the import. show_again keeps its mode,
            // code and message, whereas show_exchange would run set_sharing and wipe the text set
            // just above.
            _exchange->show_again();
            return;
        }
        replace_draft(level, saved.path);
        show_message(platform::fill_text(tr("Уровень добавлен в «Мои уровни» · %s"), {_draft.title}));
    });
}

}  // namespace khv::game
