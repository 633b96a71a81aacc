#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace khv::platform {

// The editable text behind the text fields: UTF-8 text, a caret and a selection, all at code-point
// boundaries (byte offsets), and a limit on the length in code points. Every operation keeps the
// text valid UTF-8 and within the limit; what does not fit is dropped from the end of the insertion.
class TextBuffer {
public:
    const std::string& text() const { return _text; }
    // Replaces the text (cut to the limit, invalid bytes dropped); the caret goes to the end.
    void set_text(std::string_view text);
    // 0: no limit.
    size_t max_length() const { return _max_length; }
    void set_max_length(size_t code_points);
    size_t length() const;  // in code points

    size_t caret() const { return _caret; }
    // Moves the caret to the nearest boundary at or before `offset`; with `select`, extends the selection.
    void set_caret(size_t offset, bool select = false);
    bool has_selection() const { return _anchor != _caret; }
    size_t selection_start() const { return _anchor < _caret ? _anchor : _caret; }
    size_t selection_end() const { return _anchor < _caret ? _caret : _anchor; }
    std::string selected_text() const;
    void select_all();
    void deselect() { _anchor = _caret; }

    // Inserts at the caret, replacing the selection; returns whether the text changed.
    bool insert(std::string_view text);
    // Deletes the selection, or the code point before (backspace) or after (delete) the caret.
    bool backspace();
    bool delete_forward();
    bool delete_selection();

    void move_left(bool select);
    void move_right(bool select);
    void move_home(bool select);
    void move_end(bool select);
    // Word-wise moves (Ctrl + arrows): to the previous or next word start.
    void move_word_left(bool select);
    void move_word_right(bool select);

    // Offsets of the code point boundary before and after `offset`.
    size_t previous_boundary(size_t offset) const;
    size_t next_boundary(size_t offset) const;

private:
    std::string _text;
    size_t _caret = 0;
    size_t _anchor = 0;
    size_t _max_length = 0;
};

}  // namespace khv::platform
