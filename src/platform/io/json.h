#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace khv::platform {

// How strictly Json::parse reads.
struct JsonParseOptions {
    // A key repeated within one object rejects the text (other readers would silently keep one of them).
    bool allow_duplicate_keys = false;
    // Objects and arrays nested deeper than this reject the text, which keeps every later walk shallow.
    std::size_t max_depth = 128;
    // For files that are repaired key by key: a number too large for a double ("1e400") and a container
    // that would open deeper than max_depth read as null instead of rejecting the whole text, so each is
    // a bad value of its own key. Everything else that is not JSON still rejects the text.
    bool unreadable_values_as_null = false;
};

// JSON through nlohmann-json. The game holds values as nlohmann::json; this class adds the one canonical
// writer, an exception-free reader and the strict number rules the game's readers share.
//
// As parsed, a number written without fraction or exponent ("4", "-7") is an integer value
// (is_number_integer(); "4" and above 2^63 as unsigned), every other number ("4.0", "1e2") a real value
// (is_number_float()). Numbers that overflow a double ("1e400") do not parse.
class Json {
public:
    // Parses a whole text. Nothing (never an exception) when the text is not valid UTF-8, not JSON, has
    // trailing content, repeats a key or nests too deeply (see JsonParseOptions); a byte order mark at the
    // start is skipped. `error`, when given, then receives a one-line English reason.
    static std::optional<nlohmann::json> parse(std::string_view text, std::string* error = nullptr,
                                               const JsonParseOptions& options = {});
    // Reads a file of at most `max_bytes` (the bound is checked before reading, see Files::read_file) and
    // parses it. Nothing on any failure; `error` says why.
    static std::optional<nlohmann::json> read_file(const std::string& path, std::size_t max_bytes,
                                                   std::string* error = nullptr);

    // The canonical text of a value, the one form in which the game writes JSON that is compared or hashed:
    // - compact: no space or line break anywhere outside strings;
    // - object members in ascending code-point order of their keys, at every depth;
    // - integer values as integer literals ("4", "-7");
    // - real values by real_text below (so a real is never written as an integer literal);
    // - strings in UTF-8 as they are, except '"' and '\' escaped as \" and \\, the control characters
    //   U+0008, U+0009, U+000A, U+000C, U+000D as \b \t \n \f \r and the other characters below U+0020 as
    //   \u00XX with lower-case hex digits. U+007F and everything above are written unescaped.
    // Nothing when the value holds a real that is NaN or infinite, a string (or key) that is not valid
    // UTF-8, a binary value or a discarded value: such a value has no canonical text.
    static std::optional<std::string> canonical_text(const nlohmann::json& value);

    // A finite double in the shortest text that reads back as exactly the same double: std::to_chars'
    // shortest round-trip form (fixed or scientific, whichever is shorter, fixed on a tie), with ".0"
    // appended when that form has neither "." nor an exponent. So 0.1 -> "0.1", 100.0 -> "100.0",
    // -0.0 -> "-0.0", 1e16 -> "1e+16", 5e-324 -> "5e-324". Nothing for NaN and infinities.
    static std::optional<std::string> real_text(double value);

    // The game's number rules for values read from outside.
    // A number: an integer or real value that is finite. Booleans and strings holding digits are not.
    static std::optional<double> as_number(const nlohmann::json& value);
    // An integer number: a number that is whole with magnitude at most 2147483647; 4 and 4.0 both give 4.
    static std::optional<int> as_integer(const nlohmann::json& value);
    // A number that is also finite as a 32-bit real (1e39 is not).
    static std::optional<float> as_float(const nlohmann::json& value);
    // "null", "boolean", "integer", "real", "string", "array", "object", "binary" or "discarded", for
    // messages.
    static std::string_view type_name(const nlohmann::json& value);
};

}  // namespace khv::platform
