/*
 * Turns the layout review of a level into clickable hints and a summary message, and reports what
 * was picked through signals. The constructor builds the lasting parts once: message, scroll area
 * and play button. `show_review` then replaces the list inside the scroll area, refills the issues
 * and buttons, composes the message and pops the dialog up. Hint and play buttons both close the
 * dialog before they emit, so listeners run after the call to close.
 */
#include "game/editor/level_review_dialog.h"

#include <algorithm>
#include <memory>

#include "game/editor/editor_style.h"
#include "platform/text/text_fill.h"
#include "platform/text/translation_server.h"
#include "platform/ui/box_container.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/scroll_container.h"

namespace khv::game {

using namespace platform;

LevelReviewDialog::LevelReviewDialog() : AcceptDialog("ReviewDialog") {
    set_title(tr("Проверить двор"));
    set_ok_button_text(tr("Закрыть"));
    set_text({});
    _message = EditorStyle::label(content(), {}, 15, 700, "Message");
    _message->set_autowrap(true);
    _scroll = content()->create_child<ScrollContainer>("Hints");
    _scroll->set_v_size_flags(SIZE_EXPAND_FILL);
    _play = EditorStyle::button(content(), tr("Испытать уровень"), "Play", true);
    _play->set_custom_minimum_size({0, EditorStyle::CONTROL_HEIGHT});
    _play->pressed.connect(this, [this] {
        // A press signal that arrives while the level is not valid is ignored, so the dialog stays
        // open.
        if (_play->is_disabled()) return;
        close();
        play_requested.emit();
    });
}

void LevelReviewDialog::show_review(const LevelDefinition& level) {
    // There is no list before the first call. `remove_child` hands over ownership, so resetting
    // the pointer destroys the old list with its buttons; `_buttons` still points at those and has
    // to be cleared before anyone reads it.
    if (_list != nullptr) {
        std::unique_ptr<Node> gone = _scroll->remove_child(_list);
        gone.reset();
    }
    _buttons.clear();
    _list = _scroll->create_child<VBoxContainer>("List");
    _list->add_theme_constant_override("separation", 6);
    _list->set_mouse_filter(MouseFilter::PASS);
    _list->set_h_size_flags(SIZE_EXPAND_FILL);

    _issues = LevelLayoutReview::inspect(level);
    const int count = static_cast<int>(_issues.size());
    std::string text =
        count == 0 ? tr("По геометрии замечаний нет. Проверь устойчивость и проходимость в пробном бою.")
                   : platform::fill_text(tr_n("Подсказок: %d. Нажми на подсказку, чтобы выбрать объект. Это "
                                              "не проверка проходимости.",
                                              "Подсказок: %d. Нажми на подсказку, чтобы выбрать объект. Это "
                                              "не проверка проходимости.",
                                              count),
                                         {std::to_string(count)});
    // Missing parts are put in front of the text, title last, so it ends up on top: an untitled
    // level without dogs reads title, dog, then hints.
    if (level.dog_positions.empty())
        text = tr("Добавь хотя бы одну собаку, чтобы появилась цель уровня.") + "\n" + text;
    if (LevelDefinition::strip_edges(level.title).empty()) text = tr("Укажи название") + "\n" + text;
    if (count > LevelLayoutReview::DISPLAY_LIMIT) {
        const int shown = LevelLayoutReview::DISPLAY_LIMIT;
        text += "\n" + platform::fill_text(
                           tr_n("Показаны первые %d подсказок. Исправь их и проверь двор снова.",
                                "Показаны первые %d подсказок. Исправь их и проверь двор снова.", shown),
                           {std::to_string(shown)});
    }
    _message->set_text(text);

    // `_issues` keeps the full result while buttons stop at the limit, so button i belongs to
    // issue i but there may be more issues than buttons.
    const int shown = std::min(count, LevelLayoutReview::DISPLAY_LIMIT);
    for (int i = 0; i < shown; ++i) {
        const LevelLayoutReview::Issue issue = _issues[static_cast<size_t>(i)];
        Button* b =
            EditorStyle::button(_list, LevelLayoutReview::describe(issue), "Hint" + std::to_string(i));
        b->set_h_size_flags(SIZE_EXPAND_FILL);
        b->set_custom_minimum_size({0, EditorStyle::dialog_control_height(*this)});
        b->set_clip_text(true);
        b->set_tooltip_text(LevelLayoutReview::describe(issue));
        // The issue is captured by value, so the handler does not depend on `_issues`, which the
        // next review overwrites.
        b->pressed.connect(this, [this, issue] {
            close();
            object_requested.emit(issue.kind, issue.index);
        });
        _buttons.push_back(b);
    }
    // Validity alone decides here: a level with open hints can still be tried.
    _play->set_disabled(!level.is_valid());

    const Vec2 size = EditorStyle::dialog_size(*this, {760, 600});
    // Keeps 260 px of the height for everything but the list: 340 px remain of 600, and below 360
    // the floor of 100 applies.
    _scroll->set_custom_minimum_size({0, std::max(100.0f, size.y - 260.0f)});
    popup_centered(size);
}

}  // namespace khv::game
