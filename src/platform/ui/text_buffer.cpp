/*
 * Holds the text of an edit field as UTF-8, with the caret and the selection's other end, the
 * anchor, as byte offsets. Incoming text is cleaned before it is stored, so the code can find
 * character boundaries just by skipping continuation bytes. Edits remove the selection first and
 * leave the caret and anchor together; movements go through set_caret(), which moves the anchor
 * along unless the selection is being extended. The length limit counts code points, not bytes.
 */
#include "platform/ui/text_buffer.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

namespace khv::platform {

namespace {

// Continuation bytes have the form 10xxxxxx; no first byte of a sequence does.
bool is_continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Keeps only well-formed UTF-8 sequences of `in`.
std::string sanitized(std::string_view in) {
    std::string out;
    out.reserve(in.size());
    size_t i = 0;
    while (i < in.size()) {
        const auto c = static_cast<unsigned char>(in[i]);
        // The first byte's leading bits give the sequence length; 0 marks a byte that cannot start
        // one.
        size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        bool ok = len > 0 && i + len <= in.size();
        uint32_t cp = 0;
        if (ok) {
            // Keeps the payload bits of the first byte; each further byte adds six. E2 82 AC gives
            // 2, then 0x82, then 0x20AC.
            cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
            for (size_t k = 1; k < len && ok; ++k) {
                const auto d = static_cast<unsigned char>(in[i + k]);
                ok = is_continuation(d);
                cp = (cp << 6) | (d & 0x3F);
            }
            const uint32_t min_for_len[] = {0, 0, 0x80, 0x800, 0x10000};
            // Refuses values written in more bytes than they need, such as C0 AF for 0x2F, and
            // also surrogates and values past the Unicode range.
            ok = ok && cp >= min_for_len[len] && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
        }
        if (ok) {
            // Control characters other than tab and line feed have no place in a text field.
            if (!(cp < 0x20 && cp != '\t' && cp != '\n') && cp != 0x7F) out.append(in.substr(i, len));
            i += len;
        } else {
            // Skips a single byte, so valid text right after a broken sequence is kept: from E2 41
            // the letter A survives.
            ++i;
        }
    }
    return out;
}

size_t count_code_points(std::string_view s) {
    size_t n = 0;
    for (char c : s)
        if (!is_continuation(static_cast<unsigned char>(c))) ++n;
    return n;
}

// The byte length of the first `code_points` code points of `s`.
size_t prefix_bytes(std::string_view s, size_t code_points) {
    // Stops at the first byte of the code point after the wanted ones, so a cut never splits a
    // character: one code point of "éa" is 2 bytes. A shorter text gives its full size.
    size_t i = 0, n = 0;
    while (i < s.size()) {
        if (!is_continuation(static_cast<unsigned char>(s[i]))) {
            if (n == code_points) break;
            ++n;
        }
        ++i;
    }
    return i;
}

// Each byte outside ASCII counts as part of a word, so accented and non-Latin letters do not break
// words, but neither does non-ASCII punctuation.
bool is_word_char(std::string_view text, size_t at) {
    const auto c = static_cast<unsigned char>(text[at]);
    return c >= 0x80 || std::isalnum(c) || c == '_';
}

}  // namespace

void TextBuffer::set_text(std::string_view text) {
    _text = sanitized(text);
    if (_max_length > 0) _text.resize(prefix_bytes(_text, _max_length));
    _caret = _anchor = _text.size();
}

// 0 means no limit. Text that is too long is cut at once, which also moves the caret to the end
// and drops the selection.
void TextBuffer::set_max_length(size_t code_points) {
    _max_length = code_points;
    if (_max_length > 0 && length() > _max_length) set_text(_text);
}

size_t TextBuffer::length() const { return count_code_points(_text); }

size_t TextBuffer::previous_boundary(size_t offset) const {
    offset = std::min(offset, _text.size());
    if (offset == 0) return 0;
    --offset;
    while (offset > 0 && is_continuation(static_cast<unsigned char>(_text[offset]))) --offset;
    return offset;
}

size_t TextBuffer::next_boundary(size_t offset) const {
    if (offset >= _text.size()) return _text.size();
    ++offset;
    while (offset < _text.size() && is_continuation(static_cast<unsigned char>(_text[offset]))) ++offset;
    return offset;
}

// An offset past the end is clamped, and one inside a character moves back to its start, so
// callers may pass any byte offset.
void TextBuffer::set_caret(size_t offset, bool select) {
    offset = std::min(offset, _text.size());
    while (offset > 0 && offset < _text.size() && is_continuation(static_cast<unsigned char>(_text[offset])))
        --offset;
    _caret = offset;
    if (!select) _anchor = _caret;
}

std::string TextBuffer::selected_text() const {
    return _text.substr(selection_start(), selection_end() - selection_start());
}

void TextBuffer::select_all() {
    _anchor = 0;
    _caret = _text.size();
}

bool TextBuffer::delete_selection() {
    if (!has_selection()) return false;
    const size_t s = selection_start();
    _text.erase(s, selection_end() - s);
    _caret = _anchor = s;
    return true;
}

bool TextBuffer::insert(std::string_view text) {
    // Copied before the selection is deleted, so the argument is read while the buffer is still
    // unchanged.
    std::string clean = sanitized(text);
    const bool removed = delete_selection();
    if (_max_length > 0) {
        // Room is counted after the selection is gone, so a full field can still be typed over:
        // with a limit of 5, replacing two letters of "hello" by "xyz" inserts "xy".
        const size_t room = _max_length > length() ? _max_length - length() : 0;
        clean.resize(prefix_bytes(clean, room));
    }
    // Removing the selection is already a change, even if nothing could be inserted.
    if (clean.empty()) return removed;
    _text.insert(_caret, clean);
    _caret += clean.size();
    _anchor = _caret;
    return true;
}

// Removes the selection if there is one, otherwise one code point; a letter with a separate
// combining mark takes two presses.
bool TextBuffer::backspace() {
    if (delete_selection()) return true;
    if (_caret == 0) return false;
    const size_t from = previous_boundary(_caret);
    _text.erase(from, _caret - from);
    _caret = _anchor = from;
    return true;
}

bool TextBuffer::delete_forward() {
    if (delete_selection()) return true;
    if (_caret >= _text.size()) return false;
    // The removed bytes lie after the caret, so neither offset has to move.
    _text.erase(_caret, next_boundary(_caret) - _caret);
    return true;
}

// Without `select`, an existing selection collapses to its left edge and the caret goes no
// further; move_right() does the same with the right edge.
void TextBuffer::move_left(bool select) {
    if (!select && has_selection()) {
        set_caret(selection_start());
        return;
    }
    set_caret(previous_boundary(_caret), select);
}

void TextBuffer::move_right(bool select) {
    if (!select && has_selection()) {
        set_caret(selection_end());
        return;
    }
    set_caret(next_boundary(_caret), select);
}

void TextBuffer::move_home(bool select) {
    // To the start of the current line.
    size_t at = _caret;
    while (at > 0 && _text[at - 1] != '\n') --at;
    set_caret(at, select);
}

// Stops before the line feed or at the end of the text. Comparing bytes is enough, since no byte
// of a multi-byte character equals a line feed.
void TextBuffer::move_end(bool select) {
    size_t at = _caret;
    while (at < _text.size() && _text[at] != '\n') ++at;
    set_caret(at, select);
}

// Passes the separators before the caret, then the word before them: in "foo  bar", offset 5 goes
// to 3 and then to 0.
void TextBuffer::move_word_left(bool select) {
    size_t at = _caret;
    while (at > 0 && !is_word_char(_text, previous_boundary(at))) at = previous_boundary(at);
    while (at > 0 && is_word_char(_text, previous_boundary(at))) at = previous_boundary(at);
    set_caret(at, select);
}

// Passes the rest of the word, then the separators, and so lands on the start of the next word: in
// "foo  bar", 0 goes to 3 and then to 5.
void TextBuffer::move_word_right(bool select) {
    size_t at = _caret;
    while (at < _text.size() && is_word_char(_text, at)) at = next_boundary(at);
    while (at < _text.size() && !is_word_char(_text, at)) at = next_boundary(at);
    set_caret(at, select);
}

}  // namespace khv::platform
