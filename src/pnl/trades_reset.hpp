#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

#include "core/log.hpp"

namespace dudovevo {

// The data folder joined with "trades_reset"; none without a data folder.
std::optional<std::filesystem::path> trades_reset_path();

// The moment of the file's text: white space at both ends allowed, then an optional sign and digits
// within 64 signed bits; anything else gives 0.
std::int64_t parse_trades_reset(std::string_view text);

// Read once at window start; a missing file gives 0.
std::int64_t load_trades_reset();
std::int64_t load_trades_reset(const std::filesystem::path& file);

// Writes the decimal text through a temporary renamed over the file; a failure is one log line.
void save_trades_reset(std::int64_t moment_ms, const std::shared_ptr<LogBuffer>& log);
void save_trades_reset(const std::filesystem::path& file, std::int64_t moment_ms,
                       const std::shared_ptr<LogBuffer>& log);

}  // namespace dudovevo
