#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace dudovevo {

// The one version the program knows of itself; releases are compared with it.
inline constexpr std::string_view APP_VERSION = "0.4.2";

// One dotted piece of a version text as a number: an optional "+", then ASCII digits only. Anything
// else, an empty piece and a value past 64 bits give 0; a piece is never cut short ("3-beta" is 0).
std::uint64_t next_version_piece(std::string_view piece);

// The numbers of a version text: trimmed, every leading lower-case "v" dropped, split at each ".".
// Always at least one number.
std::vector<std::uint64_t> parse_version(std::string_view text);

// Whether `a` is newer than `b`, a place one list lacks counting as 0 (0.4.2 equals 0.4.2.0).
bool version_newer(const std::vector<std::uint64_t>& a, const std::vector<std::uint64_t>& b);

// The same for two texts.
bool version_text_newer(std::string_view a, std::string_view b);

// Whether the two texts name the same version (neither is newer).
bool same_version(std::string_view a, std::string_view b);

}  // namespace dudovevo
