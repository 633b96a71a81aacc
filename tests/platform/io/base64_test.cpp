/*
 * Checks Base64 against published vectors, a round trip over all byte values and a list of
 * malformed texts, and SHA-256 digests against known results.
 */
#include "platform/io/base64.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/io/sha256.h"

namespace khv::platform {
namespace {

TEST(Base64, EncodesTheStandardTestVectors) {
    // RFC 4648, section 10.
    const std::vector<std::pair<std::string, std::string>> vectors = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, encoded] : vectors) {
        EXPECT_EQ(Base64::encode(plain), encoded) << plain;
        EXPECT_EQ(Base64::decode(encoded), plain) << encoded;
    }
}

TEST(Base64, RoundTripsEveryByteValueWithTheStandardAlphabet) {
    std::string bytes;
    for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
    // Up and then down makes 512 bytes, which is 3 * 170 + 2, so the text ends in one padding
    // character.
    for (int i = 255; i >= 0; --i) bytes += static_cast<char>(i);
    const std::string encoded = Base64::encode(bytes);
    // These two characters are where the standard alphabet differs from the URL-safe one, so the
    // data has to produce both.
    EXPECT_NE(encoded.find('+'), std::string::npos);
    EXPECT_NE(encoded.find('/'), std::string::npos);
    EXPECT_EQ(encoded.find_first_of("-_\n\r "), std::string::npos);
    EXPECT_EQ(Base64::decode(encoded), bytes);
}

TEST(Base64, DecodingRefusesAnythingButStrictStandardBase64) {
    // Unused bits must be zero. In "Zm9=" the 9 stands for 61, binary 111101, whose last two bits
    // belong to no byte; "Zm8=" with 60, binary 111100, is the valid form. The NUL case passes its
    // length explicitly, since a plain literal would end at the NUL and be refused for its length
    // instead.
    const std::vector<std::pair<const char*, std::string>> bad = {
        {"length 4n+1", "Zm9vY"},
        {"length 4n+2 without padding", "Zm9vYg"},
        {"length 4n+3 without padding", "Zm9vYmE"},
        {"URL-safe minus", "ab-d"},
        {"URL-safe underscore", "ab_d"},
        {"padding inside", "Zg==Zm9v"},
        {"letter after padding", "Zm8=Zm9v"},
        {"three padding characters", "Z==="},
        {"only padding", "===="},
        {"space inside", "Zm9v Zm9v"},
        {"line break inside", "Zm9v\nZm9v"},
        {"unused bits set (one pad)", "Zm9="},
        {"unused bits set (two pads)", "Zh=="},
        {"non-ASCII byte", "Zm9\xC3\xA9"},
        {"NUL byte", std::string("Zm9\0", 4)},
    };
    for (const auto& [what, text] : bad) EXPECT_FALSE(Base64::decode(text).has_value()) << what;
}

TEST(Sha256, GivesLowerCaseHexDigestsOfKnownVectors) {
    // FIPS 180-2 examples and the digest of the empty text.
    EXPECT_EQ(Sha256::hex_digest(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(Sha256::hex_digest("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // At 56 bytes the message leaves no room in a 64-byte block for the padding and length, so
    // this one takes a second block.
    EXPECT_EQ(Sha256::hex_digest("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    // Bytes after a NUL count.
    EXPECT_NE(Sha256::hex_digest(std::string("a\0b", 3)), Sha256::hex_digest("a"));
}

}  // namespace
}  // namespace khv::platform
