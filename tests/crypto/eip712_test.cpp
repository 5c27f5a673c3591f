/*
 * Builds the Mail example from 32-byte words and follows it from type strings and field values
 * through struct hashes to the signing digest and the signature. The hand-built domain hash is
 * also compared with the one from eip712_domain_separator. Each stage feeds the next, so the first
 * check that fails shows where the chain broke.
 */
#include "crypto/eip712.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "crypto/hex.hpp"

namespace dudovevo {
namespace {

// Right-aligns the bytes in a zeroed word, as EIP-712 encodes an address: 40 digits are 20 bytes,
// so they start at offset 12. The text must have no 0x prefix and at most 64 digits, or the
// unsigned offset wraps around.
Digest32 word_of_hex(std::string_view hex) {
    Digest32 w{};
    const std::size_t offset = 32 - hex.size() / 2;
    for (std::size_t i = 0; i < hex.size() / 2; ++i) {
        w[offset + i] = static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(2 * i, 2)), nullptr, 16));
    }
    return w;
}

// The "Mail" example of EIP-712 itself, with its published digest and signature.
TEST(Eip712, MailExampleDigestAndSignature) {
    // A nested struct enters its parent as its own hash, so this returns a word ready to use as a
    // field of Mail.
    const auto person = [](std::string_view name, std::string_view wallet) {
        return eip712_hash_concat(
            {keccak256("Person(string name,address wallet)"), keccak256(name), word_of_hex(wallet)});
    };
    const Digest32 domain = eip712_hash_concat({
        keccak256("EIP712Domain(string name,string version,uint256 chainId,address verifyingContract)"),
        keccak256("Ether Mail"),
        keccak256("1"),
        eip712_uint_word(1),
        word_of_hex("cccccccccccccccccccccccccccccccccccccccc"),
    });
    // The words follow the field order of the type string, after the type hash. Any change to that
    // string, even a space, changes the digest.
    const Digest32 mail = eip712_hash_concat({
        keccak256("Mail(Person from,Person to,string contents)Person(string name,address wallet)"),
        person("Cow", "cd2a3d9f938e13cd947ec05abc7fe734df8dd826"),
        person("Bob", "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb"),
        keccak256("Hello, Bob!"),
    });
    EXPECT_EQ(to_hex_lower(std::span(domain)),
              "f2cee375fa42b42143804025fc449deafd50cc031ca257e0b194a650a912090f");
    EthAddress contract{};
    std::fill(contract.begin(), contract.end(), std::uint8_t{0xcc});
    EXPECT_EQ(eip712_domain_separator({"Ether Mail", "1", 1, contract}), domain);
    const Digest32 digest = eip712_digest(domain, mail);
    EXPECT_EQ(to_hex_lower(std::span(digest)),
              "be609aee343fb3c4b28e1df9e632fca64fcfaede20f02e86244efddf30957bd2");

    // The example signs with keccak256("cow") as the key.
    const Digest32 cow = keccak256("cow");
    const auto key = parse_wallet_key(to_hex_lower(std::span(cow)));
    ASSERT_TRUE(key);
    EXPECT_EQ(address_text(wallet_address(*key)), "0xcd2a3d9f938e13cd947ec05abc7fe734df8dd826");
    const auto sig = sign_digest(*key, digest);
    ASSERT_TRUE(sig);
    // Ethereum writes the recovery id as v, with 27 added, so 28 means a recovery id of 1.
    EXPECT_EQ(27 + sig->recovery_id, 28);
    EXPECT_EQ(to_hex_lower(std::span(sig->r)),
              "4355c47d63924e8a72e509b65029052eb6c299d53a04e167c5775fd466751c9d");
    EXPECT_EQ(to_hex_lower(std::span(sig->s)),
              "07299936d304c153f6443dfa05f40ff007d72911b6f72307f996231605b91562");
}

}  // namespace
}  // namespace dudovevo
