#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace dudovevo {

using Digest32 = std::array<std::uint8_t, 32>;

// Keccak-256 with the original padding (Ethereum's hash), not NIST SHA3-256.
Digest32 keccak256(std::span<const std::uint8_t> data);
Digest32 keccak256(std::string_view data);

}  // namespace dudovevo
