/*
 * Pulls options out of one list of words until only the positional ones are left. Every successful
 * take erases what it matched, so callers take their options first and only then ask for error()
 * or rest(). The first problem recorded is kept, and later ones do not replace it.
 */
#include "cli/args.h"

#include <charconv>

namespace khv::cli {

bool Args::take_flag(std::string_view name) {
    for (auto it = _words.begin(); it != _words.end(); ++it) {
        if (*it == name) {
            _words.erase(it);
            return true;
        }
    }
    return false;
}

std::optional<std::string> Args::take_value(std::string_view name) {
    for (auto it = _words.begin(); it != _words.end(); ++it) {
        if (*it == name) {
            if (it + 1 == _words.end()) {
                if (_error.empty()) _error = std::string(name) + " needs a value";
                _words.erase(it);
                return std::nullopt;
            }
            std::string value = *(it + 1);
            _words.erase(it, it + 2);
            return value;
        }
        // The size test keeps the index in range, and the '=' test stops "--size" from matching
        // "--sizes=3". "--size=" gives an empty value, not an error.
        if (it->size() > name.size() && it->starts_with(name) && (*it)[name.size()] == '=') {
            std::string value = it->substr(name.size() + 1);
            _words.erase(it);
            return value;
        }
    }
    return std::nullopt;
}

// Each call removes one occurrence, so the loop ends; a last one without its value sets the error
// but keeps the values before it.
std::vector<std::string> Args::take_values(std::string_view name) {
    std::vector<std::string> values;
    while (auto v = take_value(name)) values.push_back(*v);
    return values;
}

std::optional<long long> Args::take_int(std::string_view name, long long min, long long max) {
    const auto text = take_value(name);
    if (!text) return std::nullopt;
    long long value = 0;
    const char* end = text->data() + text->size();
    const auto [ptr, ec] = std::from_chars(text->data(), end, value);
    // The end test refuses "12x", which from_chars would read as 12.
    if (ec != std::errc() || ptr != end || value < min || value > max) {
        if (_error.empty())
            _error = std::string(name) + " wants a whole number from " + std::to_string(min) + " to " +
                     std::to_string(max);
        return std::nullopt;
    }
    return value;
}

std::string Args::error() const {
    if (!_error.empty()) return _error;
    for (const auto& w : _words)
        if (w.starts_with("--")) return "unknown option " + w;
    return {};
}

bool parse_size(const std::string& text, int& w, int& h) {
    const size_t x = text.find('x');
    if (x == std::string::npos) return false;
    const char* b = text.data();
    // For "1280x720" the first number must stop at offset 4 and the second at 8.
    const auto r1 = std::from_chars(b, b + x, w);
    const auto r2 = std::from_chars(b + x + 1, b + text.size(), h);
    return r1.ec == std::errc() && r1.ptr == b + x && r2.ec == std::errc() && r2.ptr == b + text.size() &&
           w >= 1 && h >= 1 && w <= 8192 && h <= 8192;
}

}  // namespace khv::cli
