/*
 * Copies a text character by character, putting the caller's values into its printf-like holes
 * from left to right; a '%' that starts no known hole is copied as it stands.
 */
#include "platform/text/text_fill.h"

namespace khv::platform {

std::string fill_text(std::string_view text, std::initializer_list<std::string> values) {
    std::string out;
    auto value = values.begin();
    for (size_t i = 0; i < text.size(); ++i) {
        // A '%' at the very end is copied too, so rest below is never empty.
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
            // Tests the length alone: "7" becomes "07", while "12" and "-7" go in unchanged.
            if (value->size() == 1) out += '0';
            out += *value++;
            i += 3;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace khv::platform
