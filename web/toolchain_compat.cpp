/*
 * Gives Emscripten builds with a libc++ below 15000 the floating-point std::to_chars and
 * std::from_chars, built on the C library's snprintf, strtof and strtod. Writing searches for the
 * fewest digits that read back as the same value and picks the shorter notation; reading narrows
 * what strtod accepts to what from_chars allows. The overloads at the end only choose the type and
 * its digit limit.
 */
#include "toolchain_compat.h"

#if defined(__EMSCRIPTEN__) && defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 15000
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// A float is read with strtof, because the round trip has to hold at the precision of T itself.
template <typename T>
T read_back(const char* text) {
    if constexpr (sizeof(T) == sizeof(float))
        return std::strtof(text, nullptr);
    else
        return std::strtod(text, nullptr);
}

// The shortest digits that read back as `value`, written the way std::to_chars does without a format:
// fixed or scientific, whichever is shorter, fixed on a tie.
template <typename T>
std::to_chars_result shortest(char* first, char* last, T value, int max_digits) {
    std::string text;
    if (std::isnan(value)) {
        text = std::signbit(value) ? "-nan" : "nan";
    } else if (std::isinf(value)) {
        text = value < 0 ? "-inf" : "inf";
    } else if (value == 0) {
        text = std::signbit(value) ? "-0" : "0";
    } else {
        char sci[64];
        // Precision counts the digits after the first, so this tries 1 to max_digits significant
        // digits. For 0.1 the first try, "1e-01", already reads back; 17 digits are enough for any
        // double and 9 for any float.
        for (int precision = 0; precision < max_digits; ++precision) {
            std::snprintf(sci, sizeof sci, "%.*e", precision, static_cast<double>(value));
            if (read_back<T>(sci) == value) break;
        }
        // sci is "[-]d[.ddd]e±XX": split into sign, digits and exponent.
        const char* p = sci;
        const bool negative = *p == '-';
        if (negative) ++p;
        std::string digits;
        for (; *p != 'e'; ++p)
            if (*p != '.') digits += *p;
        const int exponent = std::atoi(p + 1);
        while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
        const int n = static_cast<int>(digits.size());
        std::string scientific = digits.substr(0, 1);
        if (n > 1) scientific += "." + digits.substr(1);
        char exp_text[16];
        std::snprintf(exp_text, sizeof exp_text, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
        scientific += exp_text;
        std::string fixed;
        // The exponent places the point among the digits: "15" with exponent 3 is padded to
        // "1500", and "125" with exponent 1 is split into "12.5".
        if (exponent >= 0) {
            if (n <= exponent + 1)
                fixed = digits + std::string(static_cast<size_t>(exponent + 1 - n), '0');
            else
                fixed = digits.substr(0, static_cast<size_t>(exponent + 1)) + "." +
                        digits.substr(static_cast<size_t>(exponent + 1));
        } else {
            // Digits "25" with exponent -4 get three zeros and become "0.00025".
            fixed = "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
        }
        // Neither form has its sign yet, so the comparison is fair. "0.00025" and "2.5e-04" tie at
        // 7 characters and fixed wins, while 100000 becomes "1e+05", 5 characters against 6.
        text = (negative ? "-" : "") + (fixed.size() <= scientific.size() ? fixed : scientific);
    }
    // When the text does not fit, nothing is written. On success no terminating zero is added, and
    // the returned pointer marks the end.
    if (static_cast<size_t>(last - first) < text.size()) return {last, std::errc::value_too_large};
    std::memcpy(first, text.data(), text.size());
    return {first + text.size(), std::errc()};
}

template <typename T>
std::from_chars_result parse(const char* first, const char* last, T& value) {
    // from_chars takes no leading space or plus sign, and reads "0x1p3" as 0 followed by the rest.
    const char* p = first;
    if (p < last && *p == '-') ++p;
    if (p == last || *p == '+' || *p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' ||
        *p == '\v')
        return {first, std::errc::invalid_argument};
    // strtod needs a terminated string, which the range from first to last need not be.
    std::string text(first, last);
    const size_t sign = text[0] == '-' ? 1 : 0;
    // Cutting the copy before the x stops strtod from reading hexadecimal: "-0x1p3" becomes "-0",
    // and the returned pointer stands at the x.
    if (text.size() > sign + 1 && text[sign] == '0' && (text[sign + 1] == 'x' || text[sign + 1] == 'X'))
        text.resize(sign + 1);
    // The C functions set errno on a range error but do not clear it on success, so an old ERANGE
    // would be mistaken for a new one.
    errno = 0;
    char* end = nullptr;
    T parsed;
    if constexpr (sizeof(T) == sizeof(float))
        parsed = std::strtof(text.c_str(), &end);
    else
        parsed = std::strtod(text.c_str(), &end);
    if (end == text.c_str()) return {first, std::errc::invalid_argument};
    // Carries the end found in the copy back to the caller's text: for "1.5abc" it lies 3
    // characters in.
    const char* stop = first + (end - text.c_str());
    // The number is consumed, but `value` keeps what it held before.
    if (errno == ERANGE) return {stop, std::errc::result_out_of_range};
    value = parsed;
    return {stop, std::errc()};
}

}  // namespace

namespace std {
to_chars_result to_chars(char* first, char* last, double value) { return shortest(first, last, value, 17); }
to_chars_result to_chars(char* first, char* last, float value) { return shortest(first, last, value, 9); }
from_chars_result from_chars(const char* first, const char* last, double& value, chars_format) {
    return parse(first, last, value);
}
from_chars_result from_chars(const char* first, const char* last, float& value, chars_format) {
    return parse(first, last, value);
}
}  // namespace std
#endif
