#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace dudovevo {

// The last lines of the application log, shared by the log window and every task that logs.
class LogBuffer {
  public:
    static constexpr std::size_t kMaxLines = 200;

    // Appends one line, dropping the oldest beyond kMaxLines.
    void push(std::string line);
    std::vector<std::string> lines() const;

  private:
    mutable std::mutex mutex_;
    std::deque<std::string> lines_;
};

// "[HH:MM:SS] text" at `now_ms` in local time (UTC plus `utc_offset_hours`). Line breaks inside the
// text become blanks so that one entry stays one line.
std::string format_log_line(std::int64_t now_ms, std::int64_t utc_offset_hours, std::string_view text);

// Writes the line to dudovevo.log in the data folder and pushes it into `buffer`. Never fails towards
// the caller: a file that cannot be written only loses the line on disk.
void append_log_line(const std::shared_ptr<LogBuffer>& buffer, const std::string& text);

}  // namespace dudovevo
