#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace khv::game::menu_text {

// The left-to-right isolate marks that keep a fraction's numbers in order inside right-to-left text.
inline constexpr std::string_view LTR_ISOLATE = "\u2066";
inline constexpr std::string_view POP_ISOLATE = "\u2069";

// Fills the "%d", "%02d" and "%s" holes of a looked-up text in order with `values` (already formatted
// for "%d" and "%s"; a "%02d" value of one character gets a leading zero). "%%" gives "%". Holes past
// the last value stay as they are.
inline std::string fill(std::string_view text, std::initializer_list<std::string> values) {
    std::string out;
    auto value = values.begin();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%' || i + 1 >= text.size()) {
            out += text[i];
            continue;
        }
        const std::string_view rest = text.substr(i + 1);
        if (rest.front() == '%') {
            out += '%';
            ++i;
        } else if ((rest.front() == 'd' || rest.front() == 's') && value != values.end()) {
            out += *value++;
            ++i;
        } else if (rest.substr(0, 3) == "02d" && value != values.end()) {
            if (value->size() == 1) out += '0';
            out += *value++;
            i += 3;
        } else {
            out += text[i];
        }
    }
    return out;
}

// `text` with every "%d / %d" wrapped in the isolate marks, so that the fraction reads left to right in
// any language once it is filled.
inline std::string isolate_fractions(std::string_view text) {
    constexpr std::string_view FRACTION = "%d / %d";
    std::string out;
    size_t from = 0;
    for (size_t at = text.find(FRACTION); at != std::string_view::npos; at = text.find(FRACTION, from)) {
        out.append(text.substr(from, at - from));
        out.append(LTR_ISOLATE);
        out.append(FRACTION);
        out.append(POP_ISOLATE);
        from = at + FRACTION.size();
    }
    out.append(text.substr(from));
    return out;
}

}  // namespace khv::game::menu_text
