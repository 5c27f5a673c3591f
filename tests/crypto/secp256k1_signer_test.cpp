/*
 * Follows a wallet key from its text form to bytes, address and signature, and from the signature
 * back to the address. parse_wallet_key comes first, since the signing and address functions take
 * the key it returns. recover_address sees only the digest and the signature, so matching its
 * result with wallet_address ties both ends together.
 */
#include "crypto/secp256k1_signer.hpp"

#include <gtest/gtest.h>

namespace dudovevo {
namespace {

constexpr std::string_view kKeyOne = "0000000000000000000000000000000000000000000000000000000000000001";

TEST(WalletKey, ParsesOnlyValidKeys) {
    struct Case {
        std::string text;
        bool valid;
    };
    // White space around the text goes first, including the no-break and ideographic spaces, then
    // every leading "0x". Exactly 64 hex digits of either case must remain, with a value from 1 to
    // the curve order minus 1. Spaces inside the digits are not removed, so they make the key
    // invalid.
    const Case cases[] = {
        {std::string(kKeyOne), true},
        {"0x" + std::string(kKeyOne), true},
        {"0xFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFEBAAEDCE6AF48A03BBFD25E8CD0364140", true},   // order - 1
        {"0xFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFEBAAEDCE6AF48A03BBFD25E8CD0364141", false},  // the order itself
        {std::string(64, '0'), false},
        {std::string(kKeyOne).substr(1), false},
        {std::string(kKeyOne) + "0", false},
        {std::string(kKeyOne).replace(10, 1, "g"), false},
        {"", false},
        {"0x0x" + std::string(kKeyOne), true},
        {" \t0x" + std::string(kKeyOne) + "\r\n", true},
        {"\u00a0" + std::string(kKeyOne) + "\u3000", true},
        {"0xfffffffffffffffffffffffffffffffebaaedce6af48a03bbfd25e8cd0364140", true},  // lower case
        {"0x0x" + std::string(kKeyOne).substr(1), false},
        {"0X" + std::string(kKeyOne), false},  // only the lower-case prefix is removed
        {"0x" + std::string(kKeyOne).replace(40, 1, " "), false},
        {"0x", false},
        {"0xFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parse_wallet_key(c.text).has_value(), c.valid);
    }
}

TEST(WalletKey, PrefixesAndSpacesGiveTheSameKey) {
    const auto plain = parse_wallet_key(kKeyOne);
    ASSERT_TRUE(plain);
    for (const std::string& text :
         {"0x" + std::string(kKeyOne), "0x0x" + std::string(kKeyOne), "  0x" + std::string(kKeyOne) + "\n"}) {
        SCOPED_TRACE(text);
        const auto key = parse_wallet_key(text);
        ASSERT_TRUE(key);
        EXPECT_EQ(key->secret, plain->secret);
    }
    // The first pair of digits is the most significant byte.
    EXPECT_EQ(plain->secret[31], 1);
    EXPECT_EQ(plain->secret[0], 0);
}

// With a secret of 1 the public key is the curve's generator point itself, so this checks the
// address derivation without relying on point multiplication by a large number.
TEST(WalletKey, KeyOneHasItsWellKnownAddress) {
    const auto key = parse_wallet_key(kKeyOne);
    ASSERT_TRUE(key);
    EXPECT_EQ(address_text(wallet_address(*key)), "0x7e5f4552091a69125d5dfcb7b8c2659029395bdf");
}

TEST(SignDigest, RecoversToTheSignerAndIsDeterministicLowS) {
    const auto key = parse_wallet_key("0x4c0883a69102937d6231471b5dbb6204fe5129617082792ae468d01a3f362318");
    ASSERT_TRUE(key);
    const Digest32 digest = keccak256("a message to sign");
    const auto sig = sign_digest(*key, digest);
    ASSERT_TRUE(sig) << sig.error().text;
    // Signing again must repeat r and s exactly, so the nonce has to depend on the key and digest
    // and not on chance.
    const auto again = sign_digest(*key, digest);
    ASSERT_TRUE(again);
    EXPECT_EQ(sig->r, again->r);
    EXPECT_EQ(sig->s, again->s);
    // The upper half of the curve order starts above 0x7fffffff...5d576e73 57a4501d dfe92f46 681b20a0.
    EXPECT_LT(sig->s[0], 0x80);
    const auto signer = recover_address(digest, *sig);
    ASSERT_TRUE(signer) << signer.error().text;
    EXPECT_EQ(*signer, wallet_address(*key));

    const auto other = recover_address(keccak256("another message"), *sig);
    // With the wrong digest, recovery may fail or yield some unrelated address. Both are
    // acceptable; only the signer's own address would be an error.
    if (other) {
        EXPECT_NE(*other, wallet_address(*key));
    }
}

}  // namespace
}  // namespace dudovevo
