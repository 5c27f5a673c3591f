#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "crypto/keccak.hpp"
#include "crypto/secp256k1_signer.hpp"

namespace dudovevo {

// EIP-712 building blocks: 32-byte words, integers right-aligned big-endian.
Digest32 eip712_uint_word(std::uint64_t v);
// An address right-aligned in a word, the way EIP-712 encodes the type `address`.
Digest32 eip712_address_word(const EthAddress& address);
// A `string` or `bytes` member is encoded as the Keccak-256 of its bytes.
Digest32 eip712_text_word(std::string_view text);
Digest32 eip712_hash_concat(const std::vector<Digest32>& words);

// EIP712Domain(string name,string version,uint256 chainId[,address verifyingContract]): the
// verifying contract is part of the type only when the domain has one.
struct Eip712Domain {
    std::string_view name;
    std::string_view version;
    std::uint64_t chain_id = 0;
    std::optional<EthAddress> verifying_contract;
};
Digest32 eip712_domain_separator(const Eip712Domain& domain);

// Keccak-256 of 0x19 0x01, the domain separator and the struct hash.
Digest32 eip712_digest(const Digest32& domain_separator, const Digest32& struct_hash);

}  // namespace dudovevo
