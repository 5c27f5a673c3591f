#pragma once

#include <cstdint>
#include <span>

namespace dudovevo {

// Ed25519 (RFC 8032, pure: no pre-hash, no context) over the whole message. False for a key that is
// not 32 bytes or does not decode, a signature that is not 64 bytes, or any mismatch.
bool ed25519_verify(std::span<const std::uint8_t> public_key, std::span<const std::uint8_t> message,
                    std::span<const std::uint8_t> signature);

// Whether the 32 bytes can be taken as an Ed25519 public key at all.
bool ed25519_public_key_usable(std::span<const std::uint8_t> public_key);

}  // namespace dudovevo
