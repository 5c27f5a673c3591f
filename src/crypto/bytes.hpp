/*
 * Defines an owning byte buffer and a borrowed, uncopied byte view of text that must outlive it.
 */
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace dudovevo {

using Bytes = std::vector<std::uint8_t>;

inline std::span<const std::uint8_t> as_bytes(std::string_view s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

}  // namespace dudovevo
