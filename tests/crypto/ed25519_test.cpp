/*
 * Checks Ed25519 verification first with vectors that must pass, then with altered copies of them
 * that must fail. The hex helper turns the table text into the byte buffers that the verifier
 * takes. The passing test gives the failing ones their meaning, since a verifier that refused
 * everything would satisfy those alone.
 */
#include "crypto/ed25519.hpp"

#include <gtest/gtest.h>

#include <string>

#include "crypto/bytes.hpp"

namespace dudovevo {
namespace {

// Reads two digits at a time and ignores an odd last digit. Empty text gives an empty buffer,
// which TEST 1 needs for its message. std::stoi throws if a pair does not begin with a number.
Bytes from_hex(const std::string& hex) {
    Bytes out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        out.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    }
    return out;
}

struct Vector {
    const char* name;
    const char* public_key;
    const char* message;
    const char* signature;
};

// RFC 8032, section 7.1, TEST 1 to TEST 3.
constexpr Vector kVectors[] = {
    {"TEST 1", "d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a", "",
     "e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e065224901555fb8821590a33bacc61e39701cf9b46bd25bf5f"
     "0595bbe24655141438e7a100b"},
    {"TEST 2", "3d4017c3e843895a92b70aa74d1b7ebc9c982ccf2ec4968cc0cd55f12af4660c", "72",
     "92a009a9f0d4cab8720e820b5f642540a2b27b5416503f8fb3762223ebdb69da085ac1e43e15996e458f3613d0f11d8c387b2ea"
     "eb4302aeeb00d291612bb0c00"},
    {"TEST 3", "fc51cd8e6218a1a38da47ed00230f0580816ed13ba3303ac5deb911548908025", "af82",
     "6291d657deec24024827e69c3abe01a30ce548a284743a445e3680d7db5ac3ac18ff9b538d16f290ae67f760984dc6594a7c15e"
     "9716ed28dc027beceea1ec40a"},
};

TEST(Ed25519Verify, PublishedVectorsVerify) {
    for (const Vector& v : kVectors) {
        SCOPED_TRACE(v.name);
        EXPECT_TRUE(ed25519_verify(from_hex(v.public_key), from_hex(v.message), from_hex(v.signature)));
    }
}

TEST(Ed25519Verify, OneFlippedBitAnywhereFails) {
    for (const Vector& v : kVectors) {
        SCOPED_TRACE(v.name);
        const Bytes key = from_hex(v.public_key);
        const Bytes message = from_hex(v.message);
        const Bytes signature = from_hex(v.signature);
        // A step of 37 samples 14 of the 512 signature bits, from 0 to 481, and so touches both
        // 32-byte halves. Because 37 is odd, the samples reach all eight positions within a byte;
        // bit 37 is byte 4, mask 0x20.
        for (std::size_t bit = 0; bit < signature.size() * 8; bit += 37) {
            Bytes flipped = signature;
            flipped[bit / 8] ^= static_cast<std::uint8_t>(1u << (bit % 8));
            EXPECT_FALSE(ed25519_verify(key, message, flipped)) << "signature bit " << bit;
        }
        Bytes other_key = key;
        other_key[5] ^= 0x10;
        EXPECT_FALSE(ed25519_verify(other_key, message, signature));
        Bytes other_message = message;
        // TEST 1 has no message byte to flip, so a zero byte is added to it instead.
        if (other_message.empty()) {
            other_message.push_back(0);
        } else {
            other_message[0] ^= 0x01;
        }
        EXPECT_FALSE(ed25519_verify(key, other_message, signature));
    }
}

TEST(Ed25519Verify, WrongSizesFail) {
    // This vector verifies when left whole, so the one missing byte is the sole reason for each
    // failure below.
    const Vector& v = kVectors[1];
    Bytes short_key = from_hex(v.public_key);
    short_key.pop_back();
    Bytes short_signature = from_hex(v.signature);
    short_signature.pop_back();
    EXPECT_FALSE(ed25519_verify(short_key, from_hex(v.message), from_hex(v.signature)));
    EXPECT_FALSE(ed25519_verify(from_hex(v.public_key), from_hex(v.message), short_signature));
    EXPECT_FALSE(ed25519_public_key_usable(short_key));
    EXPECT_TRUE(ed25519_public_key_usable(from_hex(v.public_key)));
}

}  // namespace
}  // namespace dudovevo
