/*
 * Turns a message into one time-stamped line, appends it to the log file and then keeps it in a
 * bounded in-memory buffer. The file and the buffer have separate locks that are never held
 * together, so slow disk writes do not block readers of the buffer. Failures on the file side end
 * quietly, and the line still reaches the buffer.
 */
#include "core/log.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "core/clock.hpp"
#include "core/data_dir.hpp"
#include "core/file_io.hpp"

namespace dudovevo {

namespace fs = std::filesystem;

namespace {

constexpr std::int64_t kSecondsPerDay = 86400;

// Rounds towards minus infinity, where plain division rounds towards zero: -1 / 1000 is 0, but
// this gives -1. Expects a non-zero `b`.
std::int64_t floor_div(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

int open_log(const fs::path& file) {
    return ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
}

void write_to_log_file(const std::string& line) {
    auto dir = data_dir();
    if (!dir) return;
    const fs::path file = *dir / "dudovevo.log";
    // One writer at a time, so that a short write can never let another line in between.
    static std::mutex file_mutex;
    std::lock_guard lock(file_mutex);
    int fd = open_log(file);
    // The folder is created only after an open failed for want of it, then the open is tried once
    // more.
    if (fd < 0 && errno == ENOENT && ensure_private_folder(*dir)) fd = open_log(file);
    if (fd < 0) return;
    std::string_view rest = line;
    while (!rest.empty()) {
        ssize_t n = ::write(fd, rest.data(), rest.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        rest.remove_prefix(static_cast<std::size_t>(n));
    }
    ::close(fd);
}

}  // namespace

void LogBuffer::push(std::string line) {
    std::lock_guard lock(mutex_);
    lines_.push_back(std::move(line));
    while (lines_.size() > kMaxLines) lines_.pop_front();
}

std::vector<std::string> LogBuffer::lines() const {
    std::lock_guard lock(mutex_);
    // A copy made under the lock, so the caller can walk it while others push.
    return {lines_.begin(), lines_.end()};
}

std::string format_log_line(std::int64_t now_ms, std::int64_t utc_offset_hours, std::string_view text) {
    std::int64_t local_s = floor_div(now_ms, 1000) + utc_offset_hours * 3600;
    // Seconds since local midnight, 0 to 86399 even before 1970: a `local_s` of -1 lies in day -1
    // and gives -1 + 86400 = 86399, printed as 23:59:59.
    std::int64_t of_day = local_s - floor_div(local_s, kSecondsPerDay) * kSecondsPerDay;
    char stamp[16];
    std::snprintf(stamp, sizeof stamp, "[%02d:%02d:%02d] ", static_cast<int>(of_day / 3600),
                  static_cast<int>(of_day / 60 % 60), static_cast<int>(of_day % 60));
    std::string line = stamp;
    line.reserve(line.size() + text.size());
    for (char ch : text) line.push_back(ch == '\n' || ch == '\r' ? ' ' : ch);
    return line;
}

void append_log_line(const std::shared_ptr<LogBuffer>& buffer, const std::string& text) {
    std::string line = format_log_line(now_ms(), local_utc_offset_hours(), text);
    // The line break is for the file only; buffered lines carry none.
    write_to_log_file(line + "\n");
    if (buffer) buffer->push(std::move(line));
}

}  // namespace dudovevo
