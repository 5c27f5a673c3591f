#pragma once

#include <cstdint>
#include <vector>

#include "net/keccak.hpp"

namespace dudovevo {

// EIP-712 building blocks: 32-byte words, integers right-aligned big-endian.
Digest32 eip712_uint_word(std::uint64_t v);
Digest32 eip712_hash_concat(const std::vector<Digest32>& words);
// Keccak-256 of 0x19 0x01, the domain separator and the struct hash.
Digest32 eip712_digest(const Digest32& domain_separator, const Digest32& struct_hash);

}  // namespace dudovevo
