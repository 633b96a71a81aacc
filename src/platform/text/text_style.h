#pragma once

#include <cstdint>
#include <string>

namespace khv::platform {

// The base direction of a paragraph. AUTO takes the first strong letter's direction, and the active
// locale's direction when the text has none (digits, punctuation).
enum class TextDirection : uint8_t { AUTO, LTR, RTL };

// START and END follow the paragraph's direction (START is the right edge of a right-to-left paragraph).
enum class TextAlign : uint8_t { START, CENTER, END, LEFT, RIGHT };

// How a text is set. Sizes are pixels per em in the drawing frame.
struct TextStyle {
    float size = 16.0f;
    int weight = 400;  // 100..900; the menus use 600 and 900
    TextDirection direction = TextDirection::AUTO;
    TextAlign align = TextAlign::START;
    // The width lines must fit, 0 for none. With `wrap`, longer lines break at the language's break
    // opportunities (inside a word only when the word alone is too long); without it every paragraph
    // stays one line and is cut.
    float max_width = 0.0f;
    bool wrap = true;
    // Lines kept at most, 0 for all. Text past the last kept line is cut.
    int max_lines = 0;
    // A cut line ends in "…" (on the side where the text goes on); without it the line is just cut.
    bool ellipsis = true;
    float line_spacing = 1.0f;  // multiplies the natural line height
    // The language that picks break rules and script forms (Urdu Nastaliq, Japanese Han); empty for
    // the active locale.
    std::string language;

    bool operator==(const TextStyle&) const = default;
};

}  // namespace khv::platform
