#pragma once

#include <string>
#include <string_view>

namespace khv::platform {

// SHA-256 (FIPS 180-4) through libsodium.
class Sha256 {
public:
    // The digest of `bytes` as 64 lower-case hexadecimal digits.
    static std::string hex_digest(std::string_view bytes);
};

}  // namespace khv::platform
