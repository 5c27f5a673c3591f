/*
 * Lays out the bytes EIP-712 hashes and runs Keccak-256 over them; words are joined and hashed
 * first, and the digest then combines two such hashes.
 */
#include "net/hl_signing.hpp"

#include <span>

namespace dudovevo {

Digest32 eip712_uint_word(std::uint64_t v) {
    Digest32 w{};
    // The lowest byte lands in w[31], the highest in w[24]: 258 gives w[30] = 1 and w[31] = 2.
    for (int i = 0; i < 8; ++i) w[31 - i] = static_cast<std::uint8_t>(v >> (8 * i));
    return w;
}

Digest32 eip712_hash_concat(const std::vector<Digest32>& words) {
    std::vector<std::uint8_t> buf;
    buf.reserve(words.size() * 32);
    for (const auto& w : words) buf.insert(buf.end(), w.begin(), w.end());
    return keccak256(std::span(buf));
}

Digest32 eip712_digest(const Digest32& domain_separator, const Digest32& struct_hash) {
    std::vector<std::uint8_t> buf{0x19, 0x01};
    buf.insert(buf.end(), domain_separator.begin(), domain_separator.end());
    buf.insert(buf.end(), struct_hash.begin(), struct_hash.end());
    return keccak256(std::span(buf));
}

}  // namespace dudovevo
