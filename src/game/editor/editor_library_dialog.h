#pragma once

#include <string>
#include <vector>

#include "game/levels/level_definition.h"
#include "platform/ui/accept_dialog.h"

namespace khv::platform {
class Button;
class Label;
class ScrollContainer;
}  // namespace khv::platform

namespace khv::game {

class LevelEditor;

// "Мои уровни": a scrolling list of cards, one per level of the player's library and then the game's three
// built-in yards as templates. A card shows the level's picture, its title, its dogs and shots and whether
// its author has won it; pressing it closes the dialog and opens the level through the editor's
// replacement guard. Built anew each time it opens.
class EditorLibraryDialog : public platform::AcceptDialog {
public:
    struct Card {
        std::string path;
        std::string heading;
        platform::Button* button = nullptr;
    };

    explicit EditorLibraryDialog(LevelEditor& editor);

    // Lists the library afresh and opens the dialog centred.
    void open();
    const std::vector<Card>& cards() const { return _cards; }
    // The label shown when the library holds no level, nullptr otherwise.
    platform::Label* empty_label() const { return _empty; }

private:
    void add_card(const std::string& path, const std::string& heading, const LevelDefinition& level);

    LevelEditor& _editor;
    platform::ScrollContainer* _scroll = nullptr;
    platform::VBoxContainer* _list = nullptr;
    platform::Label* _empty = nullptr;
    std::vector<Card> _cards;
};

}  // namespace khv::game
