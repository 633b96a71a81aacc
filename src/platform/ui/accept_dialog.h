#pragma once

#include <string>

#include "platform/core/signal.h"
#include "platform/ui/control.h"

namespace khv::platform {

class Button;
class HBoxContainer;
class Label;
class PanelContainer;
class ScrollContainer;
class VBoxContainer;

// A modal message: it dims everything under it and shows a card with a title, a text and an OK
// button, centred at the size given to popup_centered. Escape and the system back request close it
// (`canceled`); the OK button closes it and emits `confirmed`. While it is open only it takes input.
// It covers its parent's rectangle: put it at the top of a screen, or under a canvas layer. A card
// taller than that rectangle keeps its title and buttons and scrolls the text and content between.
class AcceptDialog : public Control {
public:
    explicit AcceptDialog(std::string name = {});
    std::string_view theme_type() const override { return "AcceptDialog"; }

    void set_title(std::string title);
    const std::string& title() const { return _title; }
    void set_text(std::string text);
    const std::string& text() const;
    void set_ok_button_text(std::string text);
    Button* ok_button() const { return _ok; }
    // Where callers add their own controls (between the text and the buttons).
    VBoxContainer* content() const { return _content; }
    HBoxContainer* button_row() const { return _buttons; }
    // Adds a button to the row, before or after OK; pressing it closes the dialog and emits
    // `custom_action` with `action`.
    Button* add_button(std::string text, std::string action, bool after_ok = false);

    // Shows the dialog with a card of `size` (its minimum grows the card where needed).
    void popup_centered(Vec2 size = {480, 0});
    // Hides it without a signal.
    void close();
    bool is_open() const { return is_visible_in_tree(); }
    // Whether the back request closes it (on by default).
    void set_close_on_back_request(bool close) { _close_on_back = close; }

    Signal<> confirmed;
    Signal<> canceled;
    Signal<const std::string&> custom_action;

protected:
    void _gui_input(InputEvent& event) override;
    void _draw(Canvas& canvas) override;
    void _notification(int what) override;
    void _layout_children() override;
    // Escape, back request, or a cancel button.
    void cancel();

private:
    PanelContainer* _card;
    VBoxContainer* _column;
    Label* _title_label;
    Label* _text_label;
    ScrollContainer* _body;
    VBoxContainer* _body_column;
    VBoxContainer* _content;
    HBoxContainer* _buttons;
    Button* _ok;
    std::string _title;
    Vec2 _card_size{480, 0};
    bool _close_on_back = true;
};

}  // namespace khv::platform
