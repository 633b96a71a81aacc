/*
 * Shows a level as an exchange code or takes one in, with both modes sharing one set of controls
 * that set_sharing switches over. Outgoing data runs from _source through encode into the code
 * field, and from there to the clipboard or, directly from _source, to a file. Incoming text,
 * whether typed, pasted or read from a file, ends in validate_code, which alone fills _incoming
 * and decides whether it can be added. Clipboard and file answers arrive through callbacks,
 * possibly after the mode has changed, so the handlers that depend on the mode check _sharing
 * again. Frame processing runs just while the services wait for an answer.
 */
#include "game/editor/level_exchange_dialog.h"

#include <utility>

#include "game/editor/editor_style.h"
#include "game/editor/level_exchange_services.h"
#include "game/editor/level_layout_review.h"
#include "game/editor/level_thumbnail.h"
#include "game/levels/level_exchange.h"
#include "platform/text/text_fill.h"
#include "platform/text/translation_server.h"
#include "platform/ui/box_container.h"
#include "platform/ui/button.h"
#include "platform/ui/flow_container.h"
#include "platform/ui/label.h"
#include "platform/ui/text_edit.h"

namespace khv::game {

using namespace platform;

namespace {

// The file dialog chose a place that is no file on this computer.
constexpr std::string_view NOT_LOCAL =
    tr_noop("Выбранный файл не на этом компьютере. Выбери файл в обычной папке.");

// Saving and opening share the filter, so a file written by one is offered by the other. Only a
// save proposes a name.
FileDialogRequest file_request(bool save) {
    FileDialogRequest request;
    request.save = save;
    request.title = save ? tr("Сохранить файл") : tr("Открыть файл");
    request.filter_pattern = "*." + std::string(LevelExchange::EXTENSION);
    request.filter_description = tr("Уровень «Хвостобой»");
    request.media_type = "application/json";
    if (save) request.proposed_name = std::string(LevelExchangeDialog::PROPOSED_NAME);
    return request;
}

}  // namespace

// Creates the controls of both modes at once. None of them is right for a mode until set_sharing
// has run, which show_exchange sees to on opening.
LevelExchangeDialog::LevelExchangeDialog() : AcceptDialog("ExchangeDialog") {
    set_title(tr("Обмен уровнями"));
    set_ok_button_text(tr("Закрыть"));
    set_text({});
    const float h = EditorStyle::CONTROL_HEIGHT;
    auto* modes = content()->create_child<HBoxContainer>("Modes");
    modes->set_mouse_filter(MouseFilter::PASS);
    _share_mode = EditorStyle::button(modes, tr("Поделиться"), "Share");
    _import_mode = EditorStyle::button(modes, tr("Импортировать"), "Import");
    for (Button* b : {_share_mode, _import_mode}) b->set_custom_minimum_size({0, h});
    _share_mode->pressed.connect(this, [this] { set_sharing(true); });
    _import_mode->pressed.connect(this, [this] { set_sharing(false); });

    EditorStyle::label(content(),
                       tr("Отправь код или файл другу. Полученный уровень добавится в «Мои уровни»."), 14)
        ->set_autowrap(true);
    auto* preview = content()->create_child<HBoxContainer>("Preview");
    preview->set_mouse_filter(MouseFilter::PASS);
    preview->add_theme_constant_override("separation", 12);
    _thumbnail = preview->add_child(std::make_unique<LevelThumbnail>());
    auto* lines = preview->create_child<VBoxContainer>("Lines");
    lines->set_mouse_filter(MouseFilter::IGNORE);
    lines->set_h_size_flags(SIZE_EXPAND_FILL);
    _summary = EditorStyle::label(lines, {}, 15, 700, "Summary");
    _summary->set_autowrap(true);
    _completion = EditorStyle::label(lines, {}, 14, 400, "Completion");
    _completion->set_autowrap(true);
    _review = EditorStyle::label(content(), {}, 14, 400, "Review");
    _review->set_autowrap(true);

    _code = content()->create_child<TextEdit>("Code");
    _code->set_wrap(true);
    // A code is Latin letters and digits whatever the language around it.
    _code->set_fixed_left_to_right(true);
    _code->set_custom_minimum_size({0, 110});
    // Reacts to the player's typing alone; set_code raises the flag, and its callers validate
    // themselves where they need to.
    _code->text_changed.connect(this, [this](const std::string&) {
        if (!_setting_code) validate_code();
    });

    auto* actions = content()->create_child<FlowContainer>("Actions");
    actions->set_mouse_filter(MouseFilter::PASS);
    // Ties a button to a member function. The lambda inside copies fn, since it outlives this
    // call, and _1-argument state such as the mode is checked in the actions themselves.
    auto action = [&](std::string_view text, std::string_view name, bool highlighted,
                      void (LevelExchangeDialog::*fn)()) {
        Button* b = EditorStyle::button(actions, tr(text), name, highlighted);
        b->set_custom_minimum_size({0, h});
        b->pressed.connect(this, [this, fn] { (this->*fn)(); });
        return b;
    };
    _copy = action(tr_noop("Копировать код"), "Copy", false, &LevelExchangeDialog::copy_code);
    _paste = action(tr_noop("Вставить код"), "Paste", false, &LevelExchangeDialog::paste_code);
    _save_file = action(tr_noop("Сохранить файл"), "SaveFile", false, &LevelExchangeDialog::save_file);
    _open_file = action(tr_noop("Открыть файл"), "OpenFile", false, &LevelExchangeDialog::open_file);
    _add = action(tr_noop("Добавить в мои уровни"), "Add", true, &LevelExchangeDialog::add_to_library);
    _play = action(tr_noop("Испытать уровень"), "Play", true, &LevelExchangeDialog::play);
    _message = EditorStyle::label(content(), {}, 14, 700, "Message");
    _message->set_autowrap(true);
    // No request is open yet, so there is nothing to poll. The actions that ask the services turn
    // processing on.
    set_process(false);
}

// Defined here, where LevelExchangeServices is a complete type; the header merely declares it, and
// unique_ptr needs the full type to delete it.
LevelExchangeDialog::~LevelExchangeDialog() = default;

void LevelExchangeDialog::set_services(std::unique_ptr<LevelExchangeServices> services) {
    _services = std::move(services);
}

// Creates the platform's services on first use, so a set passed to set_services beforehand is used
// instead and the platform's are never made.
LevelExchangeServices& LevelExchangeDialog::services() {
    if (!_services) _services = platform_exchange_services(*this);
    return *_services;
}

// Works on a copy, so later edits to the draft do not alter what is being shared. The popup comes
// before set_sharing, because import mode gives the code field the focus and that needs a dialog
// already on show.
void LevelExchangeDialog::show_exchange(const LevelDefinition& level) {
    _source = level;
    popup_centered(EditorStyle::dialog_size(*this, {760, 600}));
    set_sharing(_source.is_valid());
}

// Leaves the mode, the code and the message untouched, unlike show_exchange, so a failed import
// can be tried again without pasting anew.
void LevelExchangeDialog::show_again() { popup_centered(EditorStyle::dialog_size(*this, {760, 600})); }

// _sharing is set first because validate_code and show_summary read it further down. The button of
// the current mode is the disabled one, which marks the mode and stops it from being chosen twice.
void LevelExchangeDialog::set_sharing(bool sharing) {
    _sharing = sharing;
    _share_mode->set_disabled(sharing);
    _import_mode->set_disabled(!sharing);
    _code->set_editable(!sharing);
    _copy->set_visible(sharing);
    _save_file->set_visible(sharing);
    _play->set_visible(sharing);
    _paste->set_visible(!sharing);
    _open_file->set_visible(!sharing);
    _add->set_visible(!sharing);
    // Cleared before the branches, as each may put its own message in afterwards.
    set_message({});
    _code->set_placeholder(tr("Вставь код уровня KHB1:…"));
    const bool clipboard = services().has_clipboard();
    _paste->set_disabled(!clipboard);
    if (sharing) {
        // Forgets a level decoded in import mode, so returning to that mode starts from nothing.
        _incoming.reset();
        // An empty code means the level cannot be shared. That one result hides the summary,
        // disables saving, copying and playing, and brings up the explanation.
        const std::string code = LevelExchange::encode(_source);
        set_code(code);
        const bool shareable = !code.empty();
        show_summary(shareable ? &_source : nullptr);
        _save_file->set_disabled(!shareable);
        _play->set_disabled(!shareable);
        // Copying needs both a code and a clipboard; saving to a file remains possible without the
        // latter.
        _copy->set_disabled(!shareable || !clipboard);
        if (!shareable) set_message(tr("Для обмена укажи название и добавь хотя бы одну собаку."));
    } else {
        // set_code keeps the field's signal quiet, so the explicit validation is what clears the
        // summary and disables the add button.
        set_code({});
        validate_code();
        _code->grab_focus();
    }
}

// The flag covers set_text, whose change signal would otherwise run validate_code on text the
// dialog wrote itself.
void LevelExchangeDialog::set_code(const std::string& code) {
    _setting_code = true;
    _code->set_text(code);
    _setting_code = false;
}

// Decodes the whole field anew at each change, so _incoming, the summary and the add button always
// describe the same text. In share mode the field shows the outgoing code and is left alone.
void LevelExchangeDialog::validate_code() {
    if (_sharing) return;
    const std::string& text = _code->text();
    _incoming = LevelExchange::decode(text);
    show_summary(_incoming ? &*_incoming : nullptr);
    _add->set_disabled(!_incoming);
    // Separates nothing entered from something wrong: a field of blanks disables the add button
    // without a message, while other text that fails to decode gets the error.
    const bool blank = LevelDefinition::strip_edges(text).empty();
    set_message(!_incoming && !blank ? tr("Код повреждён или создан другой версией игры.") : std::string());
}

// Null stands for no usable level and empties the texts as well as hiding the thumbnail, so
// nothing of an earlier level stays visible.
void LevelExchangeDialog::show_summary(const LevelDefinition* level) {
    _thumbnail->set_visible(level != nullptr);
    if (level == nullptr) {
        _summary->set_text({});
        _completion->set_text({});
        _review->set_text({});
        return;
    }
    _thumbnail->set_level(*level);
    _summary->set_text(
        platform::fill_text(tr("%s · собак: %d · блоков: %d · грузов: %d · выстрелов: %d"),
                            {level->title, std::to_string(level->dog_positions.size()),
                             std::to_string(level->block_positions.size()),
                             std::to_string(level->weight_positions.size()), std::to_string(level->shots)}));
    std::string completion;
    if (level->is_author_completed()) {
        // A completion record without a shot count is shown as 0.
        const int shots = level->author_completion.value("shots", 0);
        completion =
            platform::fill_text(tr_n("Пройден автором · бросков: %d", "Пройден автором · бросков: %d", shots),
                                {std::to_string(shots)});
    } else {
        completion = tr("Нет отметки прохождения");
        // The advice appears in share mode alone, where the button for a test round is visible.
        if (_sharing) completion += "\n" + tr("Победи в пробном бою, чтобы получить отметку.");
    }
    _completion->set_text(completion);
    // The layout review runs on the level shown, incoming ones included. Three findings give a
    // line with the number 3; none leaves the label empty. The findings are hints and do not block
    // sharing or adding.
    const size_t issues = LevelLayoutReview::inspect(*level).size();
    _review->set_text(issues == 0
                          ? std::string()
                          : platform::fill_text(
                                tr_n("Подсказок по постройке: %d. Подробнее — в редакторе, «Проверить двор».",
                                     "Подсказок по постройке: %d. Подробнее — в редакторе, «Проверить двор».",
                                     static_cast<std::int64_t>(issues)),
                                {std::to_string(issues)}));
}

void LevelExchangeDialog::set_message(const std::string& text) { _message->set_text(text); }

std::string LevelExchangeDialog::message() const { return _message->text(); }

void LevelExchangeDialog::copy_code() {
    if (!_sharing || _copy->is_disabled() || _copying) return;
    // Set before the request, so the callback may clear it even if the services answer at once.
    // Until then a second press is ignored.
    _copying = true;
    // Polling happens in _process, so without this a delayed answer would never be collected.
    set_process(true);
    services().write_clipboard(_code->text(), [this](bool written) {
        _copying = false;
        // A browser may refuse the clipboard; the file still carries the level.
        set_message(written ? tr("Код скопирован. Отправь его другу в сообщении.")
                            : tr("Браузер не дал скопировать код. Сохрани уровень в файл и отправь его."));
    });
}

// The mode is checked here and again in the callback, because the answer can come after the player
// has switched.
void LevelExchangeDialog::paste_code() {
    if (_sharing || _paste->is_disabled() || _pasting) return;
    _pasting = true;
    set_process(true);
    services().read_clipboard([this](LevelExchangeServices::ClipboardRead read) {
        _pasting = false;
        // The player may have switched to sharing meanwhile: the code field is not theirs to fill then.
        if (_sharing) return;
        if (read.refused) {
            set_message(tr("Браузер не дал прочитать буфер обмена. Открой уровень из файла."));
            return;
        }
        // An empty clipboard leaves an empty field, which is no code and no error.
        set_code(read.text);
        // set_code has silenced the change signal, so the pasted text is decoded here.
        validate_code();
    });
}

void LevelExchangeDialog::save_file() {
    if (!_sharing || _save_file->is_disabled()) return;
    set_process(true);
    services().choose_file(file_request(true), [this](const FileChoice& choice) { on_file_saved(choice); });
}

void LevelExchangeDialog::open_file() {
    if (_sharing) return;
    set_process(true);
    services().choose_file(file_request(false), [this](const FileChoice& choice) { on_file_opened(choice); });
}

// Writes after the dialog has answered, so the mode is checked again: if the player has gone over
// to import, the choice is dropped and no file is written.
void LevelExchangeDialog::on_file_saved(const FileChoice& choice) {
    if (!_sharing) return;
    // A cancelled dialog changes nothing.
    if (choice.outcome == FileChoice::Outcome::CANCELLED) return;
    if (choice.outcome == FileChoice::Outcome::REFUSED) return set_message(tr(NOT_LOCAL));
    // Both steps must succeed. file_written is asked only after a successful write, as && stops at
    // the first failure.
    const bool saved = LevelExchange::write_file(_source, choice.path) == ErrorCode::SUCCESS &&
                       services().file_written(choice.path);
    set_message(saved ? tr("Файл готов. Отправь его другу.")
                      : tr("Не удалось сохранить файл. Выбери другую папку."));
}

void LevelExchangeDialog::on_file_opened(const FileChoice& choice) {
    if (choice.outcome == FileChoice::Outcome::CANCELLED || _sharing) return;
    if (choice.outcome == FileChoice::Outcome::REFUSED) return set_message(tr(NOT_LOCAL));
    const std::optional<LevelDefinition> level = LevelExchange::read_file(choice.path);
    // The level is turned back into a code and put in the field, so a file takes the same path as
    // pasted text and what the player sees is what would be added. An unreadable file leaves the
    // field empty.
    set_code(level ? LevelExchange::encode(*level) : std::string());
    validate_code();
    // Has to come after validate_code, which sees an empty field as blank and clears the message.
    if (!level) set_message(tr("Не удалось открыть уровень. Файл отсутствует или содержит ошибки."));
}

void LevelExchangeDialog::add_to_library() {
    if (_sharing || !_incoming) return;
    // The signal passes a reference, so the level is copied to a local that outlives the handlers,
    // whatever happens to _incoming while they run.
    const LevelDefinition level = *_incoming;
    // Closing comes before the signal, because the editor may open the dialog again from its
    // handler when saving fails; closing afterwards would hide that message.
    close();
    import_requested.emit(level);
}

// The signal carries no level: the editor starts the round itself, and the dialog is out of the
// way by then.
void LevelExchangeDialog::play() {
    if (!_sharing || _play->is_disabled()) return;
    close();
    play_requested.emit();
}

void LevelExchangeDialog::_process(double delta) {
    AcceptDialog::_process(delta);
    // Tests the pointer instead of calling services(), which would create the platform's services
    // merely to poll them.
    if (!_services) return;
    _services->poll();
    // Checked after the poll, since an answer may have just arrived. Processing stays on while a
    // request is open and stops in the first frame without one.
    if (!_services->is_waiting()) set_process(false);
}

}  // namespace khv::game
