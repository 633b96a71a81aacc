#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace khv::cli {

// A small reader of "--name value" and "--flag" options with positional words in between.
class Args {
public:
    explicit Args(std::span<const std::string> words) : _words(words.begin(), words.end()) {}

    // Takes "--name" out of the words; true if it was there.
    bool take_flag(std::string_view name);
    // Takes "--name VALUE" (or "--name=VALUE") out of the words. Sets `error` when the value is missing.
    std::optional<std::string> take_value(std::string_view name);
    // Every value of a repeated option, in order.
    std::vector<std::string> take_values(std::string_view name);
    // Takes "--name N" as a whole number in [min, max]; sets `error` when it is not one.
    std::optional<long long> take_int(std::string_view name, long long min, long long max);
    // What is left once the options are taken.
    const std::vector<std::string>& rest() const { return _words; }
    // The first problem met, empty when none (also reports leftover "--options").
    std::string error() const;

private:
    std::vector<std::string> _words;
    std::string _error;
};

// "WIDTHxHEIGHT" in pixels, each 1 to 8192 ("1280x720"); false for anything else.
bool parse_size(const std::string& text, int& w, int& h);

}  // namespace khv::cli
