/*
 * Hashes the bytes in one libsodium call and returns the digest as hex text.
 */
#include "platform/io/sha256.h"

#include <sodium.h>

#include "platform/io/sodium_library.h"

namespace khv::platform {

std::string Sha256::hex_digest(std::string_view bytes) {
    SodiumLibrary::ensure_initialized();
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    // sodium_bin2hex also writes a terminating zero, which the returned string leaves out.
    char hex[crypto_hash_sha256_BYTES * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);  // lower case
    return std::string(hex, crypto_hash_sha256_BYTES * 2);
}

}  // namespace khv::platform
