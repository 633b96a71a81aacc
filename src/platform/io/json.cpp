/*
 * Turns JSON text into nlohmann values and back, under stricter rules than the library's own.
 * Parsing checks the text for UTF-8, may first rewrite numbers that overflow to null, then lets
 * nlohmann's SAX parser drive a builder that grows the tree and stops the parse by returning
 * false. Writing walks a value recursively, appending to one string, and gives up on the first
 * part that has no canonical form. The number readers at the end build on one finite-number check
 * and test ranges before they narrow a type. Failures come back as an empty optional, with a
 * reason where the caller passed a string for it.
 */
#include "platform/io/json.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

#include "platform/io/files.h"
#include "platform/io/utf8.h"

namespace khv::platform {
namespace {

using nlohmann::json;

// Builds the value like nlohmann's own DOM reader, and adds the duplicate-key and depth checks.
class StrictBuilder {
public:
    // Only a reference to the options is kept, so they must outlive the builder; parse() holds
    // both for the whole run.
    explicit StrictBuilder(const JsonParseOptions& options) : _options(options) {}

    // The parser calls these handlers in text order, and a false result ends the parse. While
    // `_skipped` is above zero the value is dropped but the answer is still true, so the parser
    // goes on checking the syntax.
    bool null() { return _skipped > 0 || put(json(nullptr)) != nullptr; }
    bool boolean(bool v) { return _skipped > 0 || put(json(v)) != nullptr; }
    bool number_integer(json::number_integer_t v) { return _skipped > 0 || put(json(v)) != nullptr; }
    bool number_unsigned(json::number_unsigned_t v) { return _skipped > 0 || put(json(v)) != nullptr; }
    bool number_float(json::number_float_t v, const json::string_t&) {
        return _skipped > 0 || put(json(v)) != nullptr;
    }
    bool string(json::string_t& v) { return _skipped > 0 || put(json(std::move(v))) != nullptr; }
    bool binary(json::binary_t&) { return fail("binary values are not JSON"); }
    bool start_object(std::size_t) { return open(json::object()); }
    bool start_array(std::size_t) { return open(json::array()); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }
    // Keys inside a skipped container are not looked at, so a repeat there does not reject the
    // text. Where duplicates are allowed, `object[k]` finds the existing member and the later
    // value overwrites it: {"a":1,"a":2} gives a = 2.
    bool key(json::string_t& k) {
        if (_skipped > 0) return true;
        json& object = *_stack.back();
        if (!_options.allow_duplicate_keys && object.contains(k)) return fail("duplicate key \"" + k + "\"");
        // The member exists as null from here until its value arrives. The address stays good
        // because the map does not move its elements when others are added.
        _slot = &object[k];
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
        return fail(e.what());
    }

    json& root() { return _root; }
    const std::string& error() const { return _error; }

private:
    // Stores a finished or just opened value where the text puts it: as the root when nothing is
    // open, at the end of the innermost array, or in the member named by the last key. Returns the
    // stored value's address, which open() needs in order to fill a container in place.
    json* put(json&& value) {
        if (_stack.empty()) {
            _root = std::move(value);
            return &_root;
        }
        json& top = *_stack.back();
        if (top.is_array()) {
            top.push_back(std::move(value));
            return &top.back();
        }
        *_slot = std::move(value);
        return _slot;
    }
    // An array element's address could change if its parent array grew, but the parent gets no
    // further element until this container closes, so the pointers on the stack hold.
    bool open(json&& container) {
        if (_skipped > 0) {
            ++_skipped;
            return true;
        }
        // The stack size is the number of containers already open, so with max_depth 128 the 128th
        // level opens and the 129th is refused.
        if (_stack.size() >= _options.max_depth) {
            if (!_options.unreadable_values_as_null)
                return fail("nested deeper than " + std::to_string(_options.max_depth));
            // The container stands as null; its contents are still checked to be JSON, but not kept.
            put(json(nullptr));
            // Counts the refused container itself, so that its own closing bracket brings the
            // count back to 0. With max_depth 1, [[[]],5] goes 1, 2, 1, 0 and yields [null,5].
            _skipped = 1;
            return true;
        }
        _stack.push_back(put(std::move(container)));
        return true;
    }
    // Must mirror open(): a container that was only counted was never pushed, so popping for it
    // would close an ancestor too early.
    bool close() {
        if (_skipped > 0) {
            --_skipped;
            return true;
        }
        _stack.pop_back();
        return true;
    }
    // Keeps the first reason, the one nearest the cause, and returns false so that a handler can
    // pass it straight on to stop the parser.
    bool fail(std::string why) {
        if (_error.empty()) _error = std::move(why);
        return false;
    }

    const JsonParseOptions& _options;
    json _root;
    std::vector<json*> _stack;  // the open containers; each stays put while it is open
    std::size_t _skipped = 0;   // open containers below one that went over the depth limit
    // One pointer is enough at any depth: a nested object may overwrite it, but the outer object's
    // next value is preceded by its own key, which sets it again.
    json* _slot = nullptr;      // the member named by the last key
    std::string _error;
};

// Copies unescaped stretches in one go and breaks them only at a byte that needs escaping. For
// a"b, the quote at index 1 flushes "a", writes the escape and sets `run` to 2; the last append
// adds "b". The caller must have checked the UTF-8, since bytes from 0x80 up pass through
// untouched.
void append_escaped(std::string& out, std::string_view text) {
    static constexpr char HEX[] = "0123456789abcdef";
    out += '"';
    std::size_t run = 0;  // start of the characters not yet copied
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte >= 0x20 && byte != '"' && byte != '\\') continue;
        out.append(text, run, i - run);
        run = i + 1;
        switch (byte) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                out += "\\u00";
                out += HEX[byte >> 4];
                out += HEX[byte & 0x0F];
        }
    }
    out.append(text, run, text.size() - run);
    out += '"';
}

// Appends the canonical form of a finite double; false for NaN and infinities.
bool append_real(std::string& out, double value) {
    // Must come before the formatting, since to_chars would write "inf" or "nan" and the suffix
    // step would make "inf.0" of it.
    if (!std::isfinite(value)) return false;
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (ec != std::errc()) return false;
    const std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
    out += text;
    // Keeps a real distinguishable from an integer when read back: 100.0 is formatted as "100" and
    // becomes "100.0", while "1e+16" already has an exponent and stays.
    if (text.find_first_of(".e") == std::string_view::npos) out += ".0";
    return true;
}

// Serves both the signed and the unsigned 64-bit type. The longest result has 20 characters, sign
// included, so the buffer cannot run out and `ec` needs no check.
template <typename N>
void append_integer(std::string& out, N value) {
    char buffer[32];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, static_cast<std::size_t>(end - buffer));
}

// Recurses once per nesting level. On false, `out` still holds whatever was appended before the
// failure, so the caller has to discard it, as canonical_text does.
bool append_canonical(std::string& out, const json& value) {
    switch (value.type()) {
        case json::value_t::null:
            out += "null";
            return true;
        case json::value_t::boolean:
            out += value.get<bool>() ? "true" : "false";
            return true;
        case json::value_t::number_integer:
            append_integer(out, value.get<json::number_integer_t>());
            return true;
        case json::value_t::number_unsigned:
            append_integer(out, value.get<json::number_unsigned_t>());
            return true;
        case json::value_t::number_float:
            return append_real(out, value.get<double>());
        case json::value_t::string: {
            const auto& text = value.get_ref<const json::string_t&>();
            if (!Utf8::is_valid(text)) return false;
            append_escaped(out, text);
            return true;
        }
        case json::value_t::array: {
            out += '[';
            bool first = true;
            for (const json& item : value.get_ref<const json::array_t&>()) {
                if (!first) out += ',';
                first = false;
                if (!append_canonical(out, item)) return false;
            }
            out += ']';
            return true;
        }
        case json::value_t::object: {
            // nlohmann keeps members in a std::map<std::string, ...>, whose order compares bytes as unsigned
            // values; for UTF-8 keys that is exactly code-point order.
            out += '{';
            bool first = true;
            for (const auto& [key, item] : value.get_ref<const json::object_t&>()) {
                if (!first) out += ',';
                first = false;
                if (!Utf8::is_valid(key)) return false;
                append_escaped(out, key);
                out += ':';
                if (!append_canonical(out, item)) return false;
            }
            out += '}';
            return true;
        }
        case json::value_t::binary:
        case json::value_t::discarded:
            return false;
    }
    return false;
}

// A plain range test that accepts any char, negative ones included, and does not depend on the
// locale.
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Whether `token` is a JSON number: -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
bool is_json_number(std::string_view token) {
    // `i` is shared with the lambda, which moves it past a run of digits and tells whether there
    // was at least one. That is how "1." and "1e+" are refused.
    std::size_t i = 0;
    auto digits = [&] {
        const std::size_t start = i;
        while (i < token.size() && is_digit(token[i])) ++i;
        return i > start;
    };
    if (i < token.size() && token[i] == '-') ++i;
    if (i >= token.size()) return false;
    // A leading zero stands alone, so for "01" the scan stops at index 1 and the final length test
    // refuses it.
    if (token[i] == '0') {
        ++i;
    } else if (!digits()) {
        return false;
    }
    if (i < token.size() && token[i] == '.') {
        ++i;
        if (!digits()) return false;
    }
    if (i < token.size() && (token[i] == 'e' || token[i] == 'E')) {
        ++i;
        if (i < token.size() && (token[i] == '+' || token[i] == '-')) ++i;
        if (!digits()) return false;
    }
    return i == token.size();
}

// Whether a JSON number is too large in magnitude for a double (as opposed to too small, which reads as 0).
bool overflows_double(std::string_view token) {
    // Expects a token that is_json_number accepted; an empty one would break the front() call
    // below. from_chars reports the same error for too large and too small, so the digits decide
    // which it was.
    double value = 0.0;
    const auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), value);
    if (ec != std::errc::result_out_of_range) return false;
    // Out of range either way: the side is the decimal magnitude of the first significant digit.
    std::size_t i = token.front() == '-' ? 1 : 0;
    // Becomes m where the digits, before the exponent, lie between 10^(m-1) and 10^m: 1 for "1", 3
    // for "250", -2 for "0.001".
    long long magnitude = 0;
    bool significant = false;
    for (; i < token.size() && is_digit(token[i]); ++i) {
        if (token[i] != '0') significant = true;
        if (significant) ++magnitude;
    }
    if (i < token.size() && token[i] == '.') {
        for (++i; i < token.size() && is_digit(token[i]); ++i) {
            if (significant) break;
            if (token[i] != '0')
                significant = true;
            else
                --magnitude;
        }
        while (i < token.size() && is_digit(token[i])) ++i;
    }
    long long exponent = 0;
    if (i < token.size() && (token[i] == 'e' || token[i] == 'E')) {
        ++i;
        const bool negative = i < token.size() && token[i] == '-';
        if (i < token.size() && (token[i] == '+' || token[i] == '-')) ++i;
        // The cap is applied at every digit, so a very long exponent cannot overflow the long
        // long.
        for (; i < token.size(); ++i) exponent = std::min(exponent * 10 + (token[i] - '0'), 1000000000LL);
        if (negative) exponent = -exponent;
    }
    // "1e400" gives 1 + 400 = 401, an overflow; "1e-400" gives 1 - 400 = -399, an underflow;
    // "0.001e400" gives -2 + 400 = 398, an overflow. Out-of-range values lie far from 1 on either
    // side, so comparing with 0 is enough.
    return magnitude + exponent > 0;
}

// The text with every number that overflows a double replaced by null. Strings are passed over whole,
// so nothing inside them changes; a text that is not JSON stays not JSON.
std::string with_overflows_as_null(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '"') {
            // A backslash skips two characters, so an escaped quote does not end the string. That
            // step, or a missing closing quote, can carry `end` past the text, hence the clamp
            // after the loop.
            std::size_t end = i + 1;
            while (end < text.size() && text[end] != '"') end += text[end] == '\\' ? 2 : 1;
            end = std::min(end + 1, text.size());
            out.append(text, i, end - i);
            i = end;
            continue;
        }
        if (c == '-' || is_digit(c)) {
            // Takes every character a number could contain, so a malformed run such as "1e400-1"
            // stays one token, fails the number test and is copied unchanged for the parser to
            // refuse.
            std::size_t end = i;
            while (end < text.size() && (is_digit(text[end]) || text[end] == '-' || text[end] == '+' ||
                                         text[end] == '.' || text[end] == 'e' || text[end] == 'E'))
                ++end;
            const std::string token(text.substr(i, end - i));
            if (is_json_number(token) && overflows_double(token)) {
                out += "null";
            } else {
                out += token;
            }
            i = end;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

}  // namespace

std::optional<json> Json::parse(std::string_view text, std::string* error, const JsonParseOptions& options) {
    // `error` is written only on failure; after a success the caller's string keeps its earlier
    // content.
    auto failed = [&](std::string why) -> std::optional<json> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    if (!Utf8::is_valid(text)) return failed("text is not valid UTF-8");
    StrictBuilder builder(options);
    // Declared outside the branch because `text` becomes a view into it and is read until the
    // parse ends.
    std::string repaired;
    if (options.unreadable_values_as_null) {
        repaired = with_overflows_as_null(text);
        text = repaired;
    }
    try {
        // The last two arguments make the parser refuse trailing content and comments.
        const bool ok =
            json::sax_parse(text.begin(), text.end(), &builder, json::input_format_t::json, true, false);
        if (!ok) return failed(builder.error().empty() ? "not JSON" : builder.error());
    } catch (const std::exception& e) {
        return failed(e.what());
    }
    return std::move(builder.root());
}

// Parses with the default options, so duplicate keys, numbers that overflow and nesting deeper
// than 128 reject the file.
std::optional<json> Json::read_file(const std::string& path, std::size_t max_bytes, std::string* error) {
    std::string text;
    const ErrorCode code = Files::read_file(path, max_bytes, text);
    if (code != ErrorCode::SUCCESS) {
        if (error) *error = std::string(error_description(code));
        return std::nullopt;
    }
    return parse(text, error);
}

std::optional<std::string> Json::canonical_text(const json& value) {
    std::string out;
    if (!append_canonical(out, value)) return std::nullopt;
    return out;
}

std::optional<std::string> Json::real_text(double value) {
    std::string text;
    if (!append_real(text, value)) return std::nullopt;
    return text;
}

// Integers beyond 2^53 in magnitude may be rounded to the nearest double. Parsed values are finite
// already, but one built in code can hold NaN or infinity.
std::optional<double> Json::as_number(const json& value) {
    if (!value.is_number()) return std::nullopt;  // booleans are not numbers here
    const double number = value.get<double>();
    if (!std::isfinite(number)) return std::nullopt;
    return number;
}

// Handles the three number storages separately, so 64-bit integers are compared exactly without a
// detour through double. is_number_integer() is also true for unsigned values, hence the second
// test.
std::optional<int> Json::as_integer(const json& value) {
    constexpr double LIMIT = 2147483647.0;
    if (value.is_number_integer() && !value.is_number_unsigned()) {
        const auto n = value.get<json::number_integer_t>();
        // The range is symmetric: -2147483648 is refused although it would fit a 32-bit int.
        if (n < -2147483647 || n > 2147483647) return std::nullopt;
        return static_cast<int>(n);
    }
    if (value.is_number_unsigned()) {
        const auto n = value.get<json::number_unsigned_t>();
        if (n > 2147483647u) return std::nullopt;
        return static_cast<int>(n);
    }
    const auto number = as_number(value);
    // Non-numbers drop out here as well, through as_number. 4.0 passes, 4.5 fails the trunc test,
    // and the range test must precede the cast, which is undefined for values an int cannot hold.
    if (!number || std::trunc(*number) != *number || std::fabs(*number) > LIMIT) return std::nullopt;
    return static_cast<int>(*number);
}

std::optional<float> Json::as_float(const json& value) {
    const auto number = as_number(value);
    if (!number) return std::nullopt;
    // Converting a double beyond the float range is undefined, so the range is checked first.
    if (std::fabs(*number) > static_cast<double>(std::numeric_limits<float>::max())) return std::nullopt;
    // Rounds to the nearest float, so a tiny value such as 1e-50 is accepted and becomes 0.
    return static_cast<float>(*number);
}

// The views point at string literals and stay valid for the whole run. Signed and unsigned storage
// share one name, so messages do not reveal which one the parser chose.
std::string_view Json::type_name(const json& value) {
    switch (value.type()) {
        case json::value_t::null:
            return "null";
        case json::value_t::boolean:
            return "boolean";
        case json::value_t::number_integer:
        case json::value_t::number_unsigned:
            return "integer";
        case json::value_t::number_float:
            return "real";
        case json::value_t::string:
            return "string";
        case json::value_t::array:
            return "array";
        case json::value_t::object:
            return "object";
        case json::value_t::binary:
            return "binary";
        case json::value_t::discarded:
            return "discarded";
    }
    return "unknown";
}

}  // namespace khv::platform
