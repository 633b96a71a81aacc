#include "platform/io/base64.h"

#include <sodium.h>

#include "platform/io/sodium_library.h"

namespace khv::platform {
namespace {

bool is_letter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

int letter_value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    return c == '+' ? 62 : 63;
}

}  // namespace

std::string Base64::encode(std::string_view bytes) {
    SodiumLibrary::ensure_initialized();
    const std::size_t size = sodium_base64_encoded_len(bytes.size(), sodium_base64_VARIANT_ORIGINAL);
    std::string out(size, '\0');  // size counts the terminating NUL
    sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                      bytes.size(), sodium_base64_VARIANT_ORIGINAL);
    out.resize(size - 1);
    return out;
}

std::optional<std::string> Base64::decode(std::string_view text) {
    SodiumLibrary::ensure_initialized();
    // The shape is checked here as well, so that the rules above hold whatever libsodium tolerates.
    if (text.size() % 4 != 0) return std::nullopt;
    std::size_t padding = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '=') {
            ++padding;
        } else if (padding > 0 || !is_letter(c)) {
            return std::nullopt;
        }
    }
    if (padding > 2) return std::nullopt;
    if (text.empty()) return std::string();
    // Bits of the last letter that no output byte uses must be zero, so each byte string has one encoding.
    const int last = letter_value(text[text.size() - 1 - padding]);
    if ((padding == 1 && (last & 0x03) != 0) || (padding == 2 && (last & 0x0F) != 0)) return std::nullopt;

    std::string out(text.size() / 4 * 3, '\0');
    std::size_t length = 0;
    const char* end = nullptr;
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(), text.size(),
                          nullptr, &length, &end, sodium_base64_VARIANT_ORIGINAL) != 0 ||
        end != text.data() + text.size()) {
        return std::nullopt;
    }
    out.resize(length);
    return out;
}

}  // namespace khv::platform
