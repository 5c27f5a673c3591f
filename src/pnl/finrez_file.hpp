#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/log.hpp"
#include "pnl/finrez_settings.hpp"

namespace dudovevo {

// The data folder joined with "finrez.json"; none without a data folder.
std::optional<std::filesystem::path> finrez_file_path();

// The map of a finrez.json text; anything unreadable gives defaults, the whole map or one field.
FinrezSettingsMap parse_finrez_settings(std::string_view text);

// The file's content: two-space indent, names sorted as text at both levels, no final newline.
std::string finrez_settings_json(const FinrezSettingsMap& settings);

// Read once at window start; a missing or broken file gives an empty map.
FinrezSettingsMap load_finrez_settings();
FinrezSettingsMap load_finrez_settings(const std::filesystem::path& file);

// Replaces the file whole (a temporary renamed over it); a failure is one log line and the map in
// memory stays as it is.
void save_finrez_settings(const FinrezSettingsMap& settings, const std::shared_ptr<LogBuffer>& log);
void save_finrez_settings(const std::filesystem::path& file, const FinrezSettingsMap& settings,
                          const std::shared_ptr<LogBuffer>& log);

}  // namespace dudovevo
