/*
 * Hashes a byte range in one pass with Crypto++; the text overload views its characters as bytes,
 * so both give equal digests.
 */
#include "crypto/keccak.hpp"

#include <cryptopp/keccak.h>

namespace dudovevo {

Digest32 keccak256(std::span<const std::uint8_t> data) {
    CryptoPP::Keccak_256 hash;
    hash.Update(data.data(), data.size());
    Digest32 out{};
    hash.Final(out.data());
    return out;
}

Digest32 keccak256(std::string_view data) {
    return keccak256(std::span(reinterpret_cast<const std::uint8_t*>(data.data()), data.size()));
}

}  // namespace dudovevo
