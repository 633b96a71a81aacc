/*
 * Checks TextBuffer's editing on UTF-8 text: what it filters out, how the caret and selection
 * move, and what is deleted. Length is counted in code points, while the caret is a byte offset.
 */
#include "platform/ui/text_buffer.h"

#include <gtest/gtest.h>

namespace khv::platform {
namespace {

TEST(TextBuffer, KeepsValidUtf8AndTheLengthLimit) {
    TextBuffer b;
    b.set_max_length(4);
    // The literal is split because a hex escape takes every hex digit after it: "\x80cd" would be
    // read as one escape.
    b.set_text(
        "ab\xC0\xAF\xED\xA0\x80"
        "cd"
        "\x07"
        "ef");  // overlong, surrogate and a bell dropped
    EXPECT_EQ(b.text(), "abcd");
    b.set_caret(2);
    EXPECT_FALSE(b.insert("x"));  // full
    b.backspace();
    EXPECT_TRUE(b.insert("日本"));  // one of the two fits
    EXPECT_EQ(b.text(), "a日cd");
    EXPECT_EQ(b.length(), 4u);
    // 日 takes bytes 1 to 3, so offset 2 is no character boundary.
    b.set_caret(2);  // inside 日: snapped back to its start
    EXPECT_EQ(b.caret(), 1u);
}

TEST(TextBuffer, MovesSelectsAndDeletesByCodePoints) {
    TextBuffer b;
    b.set_text("кот и пёс");
    b.move_home(false);
    b.move_word_right(true);
    EXPECT_EQ(b.selected_text(), "кот ");
    EXPECT_TRUE(b.delete_selection());
    EXPECT_EQ(b.text(), "и пёс");
    b.move_end(false);
    b.backspace();
    EXPECT_EQ(b.text(), "и пё");
    b.move_left(false);
    b.delete_forward();
    EXPECT_EQ(b.text(), "и п");
    b.select_all();
    EXPECT_TRUE(b.insert("ёж"));
    EXPECT_EQ(b.text(), "ёж");
    b.move_left(false);
    b.move_left(false);
    b.move_left(false);
    EXPECT_EQ(b.caret(), 0u);
    EXPECT_FALSE(b.backspace());
    b.set_text("a\nbc");
    b.set_caret(3);
    // Home goes to the start of the caret's own line, just past the break at byte 1.
    b.move_home(false);
    EXPECT_EQ(b.caret(), 2u);
}

}  // namespace
}  // namespace khv::platform
