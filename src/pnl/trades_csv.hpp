#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/connections.hpp"
#include "core/log.hpp"
#include "pnl/closed_trade.hpp"

namespace dudovevo {

// The whole file: byte-order mark, the header line and one line per trade, each ended by a line feed.
// Numbers are bare with decimal commas; a text field that a spreadsheet would split or read as a
// formula is quoted or marked as text.
std::string trades_csv_content(const std::vector<ClosedTrade>& trades,
                               const std::vector<ConnectionProfile>& connections, std::int64_t offset_hours);

// One text field as the file holds it.
std::string csv_text_field(const std::string& text);

// "ddmmyy-hhmm" of the moment in local time.
std::string csv_time_stamp(std::int64_t now_ms, std::int64_t offset_hours);

// Writes "$HOME/Downloads/kestrix-trades-{stamp}.csv" into a new file; a name already taken gets
// "-2", "-3" ... before ".csv", so an export never replaces another. Logs where it went or one
// "экспорт ERROR: {}" line; the path on success.
std::optional<std::filesystem::path> export_trades_csv(const std::vector<ClosedTrade>& trades,
                                                       const std::vector<ConnectionProfile>& connections,
                                                       std::int64_t offset_hours,
                                                       const std::shared_ptr<LogBuffer>& log);
// The same with the environment's HOME (null when unset) and the clock passed in.
std::optional<std::filesystem::path> export_trades_csv(const std::vector<ClosedTrade>& trades,
                                                       const std::vector<ConnectionProfile>& connections,
                                                       std::int64_t offset_hours,
                                                       const std::shared_ptr<LogBuffer>& log,
                                                       const char* home, std::int64_t now_ms);

}  // namespace dudovevo
