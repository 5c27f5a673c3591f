#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/result.hpp"
#include "crypto/keccak.hpp"

namespace dudovevo {

// A secp256k1 private key; only ever built through parse_wallet_key, so it is always valid.
struct WalletKey {
    std::array<std::uint8_t, 32> secret{};
};

using EthAddress = std::array<std::uint8_t, 20>;

struct RecoverableSignature {
    std::array<std::uint8_t, 32> r{};
    std::array<std::uint8_t, 32> s{};  // always in the low half of the order
    int recovery_id = 0;               // 0..3
};

// White space trimmed and every leading "0x" removed, then exactly 64 hex digits (either case)
// forming a key k with 0 < k < the curve's order.
std::optional<WalletKey> parse_wallet_key(std::string_view text);

// Deterministic (RFC 6979), low-s, with the recovery id.
Result<RecoverableSignature> sign_digest(const WalletKey& key, const Digest32& digest);

// The last 20 bytes of Keccak-256 of the uncompressed public key without its 0x04 prefix.
EthAddress wallet_address(const WalletKey& key);

// The address that made this signature of the digest.
Result<EthAddress> recover_address(const Digest32& digest, const RecoverableSignature& signature);

// "0x" and 40 lower-case hex digits.
std::string address_text(const EthAddress& address);

}  // namespace dudovevo
