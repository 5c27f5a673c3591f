/*
 * Compares the hex, Base64, hash and HMAC helpers with known results. Hex comes first because the
 * digest tests print their raw bytes through to_hex_lower before comparing, so a fault there would
 * show up in all of them. Base64 is tested in both directions and in both alphabets. The HMAC
 * table runs each key and message through three hash sizes.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "crypto/base64.hpp"
#include "crypto/digest.hpp"
#include "crypto/hex.hpp"

namespace dudovevo {
namespace {

// The parentheses select the constructor that takes a count and a character; braces would prefer
// the one that takes a list of characters.
std::string repeat(char c, std::size_t n) { return std::string(n, c); }

TEST(SigningEncodings, HexLower) {
    const Bytes bytes{0x00, 0x0f, 0xab};
    EXPECT_EQ(to_hex_lower(bytes), "000fab");
    EXPECT_EQ(to_hex_lower(Bytes{}), "");
    // 0xff is negative where char is signed, so the text overload must treat each character as an
    // unsigned byte to print just "ff".
    EXPECT_EQ(to_hex_lower(std::string_view("\xff\x10", 2)), "ff10");
}

// RFC 4648 section 10.
TEST(SigningEncodings, Base64Rfc4648Vectors) {
    struct Case {
        const char* in;
        const char* standard;
        const char* url;
    };
    const Case cases[] = {
        {"", "", ""},
        {"f", "Zg==", "Zg"},
        {"fo", "Zm8=", "Zm8"},
        {"foo", "Zm9v", "Zm9v"},
        {"foob", "Zm9vYg==", "Zm9vYg"},
        {"fooba", "Zm9vYmE=", "Zm9vYmE"},
        {"foobar", "Zm9vYmFy", "Zm9vYmFy"},
    };
    // The inputs of one to six bytes pass through every remainder of three twice: "f" needs two
    // padding signs, "fo" one and "foo" none. The URL form is the same text without the padding.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(encode_base64(std::string_view(c.in)), c.standard);
        EXPECT_EQ(base64_url_safe(std::string_view(c.in)), c.url);
        const auto back = decode_base64_lenient(c.standard);
        EXPECT_EQ(std::string(back.begin(), back.end()), c.in);
    }
}

TEST(SigningEncodings, Base64UrlSafeAlphabet) {
    // These bits split into the digits 62, 63 and 60. The first two are the only digits on which
    // the alphabets differ, "+/" against "-_", and 60 is "8" in both.
    const Bytes bytes{0xfb, 0xff};
    EXPECT_EQ(encode_base64(bytes), "+/8=");
    EXPECT_EQ(base64_url_safe(bytes), "-_8");
}

// The decoder drops whatever is not a Base64 digit, wherever it stands, so "=" does not end the
// input. It takes either alphabet, with or without padding. In the last check the extra "Z" is
// digit 25, bits 011001, which become the high bits of 01100100, or 0x64.
TEST(SigningEncodings, Base64LenientSkipsNonDigits) {
    const Bytes foo{'f', 'o', 'o'};
    for (const char* text : {"Zm9v", "Zm 9v", "Zm9v====", "Zm9v\n", "\tZ=m9v"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(decode_base64_lenient(text), foo);
    }
    const Bytes fb_ff{0xfb, 0xff};
    EXPECT_EQ(decode_base64_lenient("-_8"), fb_ff);
    EXPECT_EQ(decode_base64_lenient("+/8="), fb_ff);
    EXPECT_TRUE(decode_base64_lenient("=== \n!").empty());
    // A lone trailing digit still gives one byte, its high bits.
    EXPECT_EQ(decode_base64_lenient("Zm9vZ"), (Bytes{'f', 'o', 'o', 0x64}));
}

// RFC 4231 test cases 1 to 7 (case 5 is published truncated to 128 bits).
TEST(SigningEncodings, HmacRfc4231) {
    // The key and the data are std::string because they hold raw bytes and repeated runs. The
    // expected digests are hex text and may be shorter than the full digest.
    struct Case {
        std::string key;
        std::string data;
        const char* sha256;
        const char* sha384;
        const char* sha512;
    };
    // Builds the 25 bytes 0x01 to 0x19 in a lambda that is called on the spot, so the finished key
    // can be const.
    const std::string key_4 = [] {
        std::string k;
        for (int i = 1; i <= 25; ++i) k += static_cast<char>(i);
        return k;
    }();
    // The 131-byte keys are longer than the 64-byte block of SHA-256 and the 128-byte block of
    // SHA-384 and SHA-512. All three functions must therefore hash the key before using it.
    const Case cases[] = {
        {repeat('\x0b', 20), "Hi There", "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7",
         "afd03944d84895626b0825f4ab46907f15f9dadbe4101ec682aa034c7cebc59cfaea9ea9076ede7f4af152e8b2fa9cb6",
         "87aa7cdea5ef619d4ff0b4241a1d6cb02379f4e2ce4ec2787ad0b30545e17cdedaa833b7d6b8a702038b274eaea3f4e4"
         "be9d914eeb61f1702e696c203a126854"},
        {"Jefe", "what do ya want for nothing?",
         "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843",
         "af45d2e376484031617f78d2b58a6b1b9c7ef464f5a01b47e42ec3736322445e8e2240ca5e69e2c78b3239ecfab21649",
         "164b7a7bfcf819e2e395fbe73b56e0a387bd64222e831fd610270cd7ea2505549758bf75c05a994a6d034f65f8f0e6fd"
         "caeab1a34d4a6b4b636e070a38bce737"},
        {repeat('\xaa', 20), repeat('\xdd', 50),
         "773ea91e36800e46854db8ebd09181a72959098b3ef8c122d9635514ced565fe",
         "88062608d3e6ad8a0aa2ace014c8a86f0aa635d947ac9febe83ef4e55966144b2a5ab39dc13814b94e3ab6e101a34f27",
         "fa73b0089d56a284efb0f0756c890be9b1b5dbdd8ee81a3655f83e33b2279d39bf3e848279a722c806b485a47e67c807"
         "b946a337bee8942674278859e13292fb"},
        {key_4, repeat('\xcd', 50), "82558a389a443c0ea4cc819899f2083a85f0faa3e578f8077a2e3ff46729665b",
         "3e8a69b7783c25851933ab6290af6ca77a9981480850009cc5577c6e1f573b4e6801dd23c4a7d679ccf8a386c674cffb",
         "b0ba465637458c6990e5a8c5f61d4af7e576d97ff94b872de76f8050361ee3dba91ca5c11aa25eb4d679275cc5788063"
         "a5f19741120c4f2de2adebeb10a298dd"},
        {repeat('\x0c', 20), "Test With Truncation", "a3b6167473100ee06e0c796c2955552b",
         "3abf34c3503b2a23a46efc619baef897", "415fad6271580a531d4179bc891d87a6"},
        {repeat('\xaa', 131), "Test Using Larger Than Block-Size Key - Hash Key First",
         "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54",
         "4ece084485813e9088d2c63a041bc5b44f9ef1012a2b588f3cd11f05033ac4c60c2ef6ab4030fe8296248df163f44952",
         "80b24263c7c1a3ebb71493c1dd7be8b49b46d1f41b4aeec1121b013783f8f3526b56d037e05f2598bd0fd2215d6a1e52"
         "95e64f73f63f0aec8b915a985d786598"},
        {repeat('\xaa', 131),
         "This is a test using a larger than block-size key and a larger than block-size data. The key needs "
         "to be hashed before being used by the HMAC algorithm.",
         "9b09ffa71b942fcb27635fbcd5b0e944bfdc63644f0713938a7f51535c3a35e2",
         "6617178e941f020d351e2f254e8fd32c602420feb0b8fb9adccebb82461e99c5a678cc31e799176d3860e6110c46523e",
         "e37b6a775dc87dbaa4dfa9f96e5e3ffddebd71f8867289865df5a32d20cdc944b6022cac3c4982b10d5eeb55c3e4de15"
         "134676fb6de0446065c97440fa8c6a58"},
    };
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE("test case " + std::to_string(++number));
        // The key comes first and the data second. Both are text, so swapping them would still
        // compile and give a different digest.
        const std::string h256 = to_hex_lower(hmac_sha256(c.key, c.data));
        const std::string h384 = to_hex_lower(hmac_sha384(c.key, c.data));
        const std::string h512 = to_hex_lower(hmac_sha512(c.key, c.data));
        // The comparison covers as many digits as the table gives: 32 for the truncated case, the
        // whole digest for the others. The size checks below make sure that the function itself
        // still returns full length.
        EXPECT_EQ(h256.substr(0, std::string(c.sha256).size()), c.sha256);
        EXPECT_EQ(h384.substr(0, std::string(c.sha384).size()), c.sha384);
        EXPECT_EQ(h512.substr(0, std::string(c.sha512).size()), c.sha512);
        EXPECT_EQ(h256.size(), 64u);
        EXPECT_EQ(h384.size(), 96u);
        EXPECT_EQ(h512.size(), 128u);
        EXPECT_EQ(hmac_sha256_hex(c.key, c.data), h256);
    }
}

// Empty input has a digest of its own, and HMAC accepts an empty key by filling the block with
// zeros. Neither may be treated as an error or give empty text.
TEST(SigningEncodings, DigestsAndEmptyKey) {
    // printf '' | openssl dgst -sha256 ; -sha512 ; -md5
    EXPECT_EQ(to_hex_lower(sha256("")), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(
        to_hex_lower(sha512("")),
        "cf83e1357eefb8bdf1542850d66d8007d620e4050b5715dc83f4a921d36ce9ce47d0d13c5d85f2b0ff8318d2877eec2f"
        "63b931bd47417a81a538327af927da3e");
    EXPECT_EQ(to_hex_lower(md5("abc")), "900150983cd24fb0d6963f7d28e17f72");
    // printf '' | openssl dgst -sha256 -hmac ''
    EXPECT_EQ(hmac_sha256_hex("", ""), "b613679a0814d9ec772f95d778c35fc5ff1697c493715653c6c712144292c5ad");
}

}  // namespace
}  // namespace dudovevo
