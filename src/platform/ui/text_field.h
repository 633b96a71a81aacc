#pragma once

#include <string>

#include "platform/core/signal.h"
#include "platform/ui/control.h"
#include "platform/ui/text_buffer.h"

namespace khv::platform {

class InputEvent;
class InputEventKey;

// What every editable text control shares: the text buffer with its caret and selection, the
// placeholder, the input method's composition, the caret blink while focused, the text input area
// announced to the platform, and the editing keys that work the same in one line and in many
// (Backspace, Delete, Ctrl+A / C / X / V through the manager's clipboard). Subclasses lay the text
// out, move the caret and draw.
class TextField : public Control {
public:
    const std::string& text() const { return _buffer.text(); }
    std::string display_text() const override { return _buffer.text(); }
    const std::string& placeholder() const { return _placeholder; }
    void set_placeholder(std::string text);
    bool is_editable() const { return _editable; }
    void set_editable(bool editable);
    size_t max_length() const { return _buffer.max_length(); }
    void set_max_length(size_t code_points) { _buffer.set_max_length(code_points); }
    TextBuffer& buffer() { return _buffer; }
    const TextBuffer& buffer() const { return _buffer; }
    // The input method's text not yet committed, shown at the caret.
    const std::string& composition() const { return _composition; }

    Signal<const std::string&> text_changed;

protected:
    explicit TextField(std::string name);

    void _process(double delta) override;
    void _focus_changed(bool focused) override;

    // The area inside the "normal" style box's content margins, in the field's frame.
    Rect2 text_rect() const;
    // The style box for the current state: "read_only", "focus" or "normal".
    std::string_view box_style() const;
    // The text with the composition spliced in at the caret.
    std::string shown_text() const;
    // True while the caret is in the visible half of its blink.
    bool caret_visible() const;
    void restart_blink() { _blink = 0; }

    // Committed text and composition events; true when `event` was one of them (it is accepted).
    bool handle_text_input(InputEvent& event);
    // The editing keys shared by all fields; true when the key was one of them (the caller accepts
    // it). `ctrl` is Ctrl or Meta.
    bool handle_edit_key(const InputEventKey& key, bool ctrl);
    // A key press that also arrives as a text event: printable, without Ctrl or Alt. Fields swallow
    // these so that no action bound to the same key (E, R, Space) fires while typing.
    static bool is_typing_key(const InputEventKey& key, bool ctrl);

    // What a paste inserts; a single line turns line breaks into spaces.
    virtual std::string filter_paste(std::string pasted) const { return pasted; }
    // Called after the text changed by the user: restarts the blink, redraws and emits `text_changed`.
    virtual void changed();

    TextBuffer _buffer;
    std::string _placeholder;
    std::string _composition;
    bool _editable = true;
    bool _selecting = false;
    float _scroll = 0.0f;

private:
    double _blink = 0.0;
};

}  // namespace khv::platform
