#pragma once

#include <string>
#include <vector>

#include "game/editor/level_layout_review.h"
#include "game/levels/level_definition.h"
#include "platform/core/signal.h"
#include "platform/ui/accept_dialog.h"

namespace khv::platform {
class Button;
class Label;
class ScrollContainer;
class VBoxContainer;
}  // namespace khv::platform

namespace khv::game {

// "Проверить двор": the layout review of the draft as a list of hints, at most DISPLAY_LIMIT of them, each
// a button that closes the dialog and asks the editor to select the hint's object; a line above says how
// many there are (or that the geometry looks fine) and what the level still lacks, and "Испытать уровень"
// below starts a test round of a valid level. Built anew each time it opens.
class LevelReviewDialog : public platform::AcceptDialog {
public:
    LevelReviewDialog();

    // Reviews `level` and opens the dialog centred, 760 x 600 or 40 px less than the view.
    void show_review(const LevelDefinition& level);

    const std::vector<LevelLayoutReview::Issue>& issues() const { return _issues; }
    const std::vector<platform::Button*>& issue_buttons() const { return _buttons; }
    platform::Label* message_label() const { return _message; }
    platform::Button* play_button() const { return _play; }

    // The kind and index of a hint's object.
    platform::Signal<int, int> object_requested;
    platform::Signal<> play_requested;

private:
    platform::Label* _message = nullptr;
    platform::ScrollContainer* _scroll = nullptr;
    platform::VBoxContainer* _list = nullptr;
    platform::Button* _play = nullptr;
    std::vector<LevelLayoutReview::Issue> _issues;
    std::vector<platform::Button*> _buttons;
};

}  // namespace khv::game
