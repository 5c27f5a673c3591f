/*
 * Keeps one moment as decimal text in a file of the data folder. The functions without a file
 * argument find the path and hand over to those that take one. Loading gives 0 when there is no
 * folder, no readable file or no valid number, so a caller cannot tell these from a stored 0.
 */
#include "pnl/trades_reset.hpp"

#include <charconv>
#include <string>

#include "core/data_dir.hpp"
#include "core/file_io.hpp"
#include "core/text.hpp"

namespace dudovevo {

namespace fs = std::filesystem;

std::optional<fs::path> trades_reset_path() {
    auto dir = data_dir();
    if (!dir) return std::nullopt;
    return *dir / "trades_reset";
}

std::int64_t parse_trades_reset(std::string_view text) {
    text = trim_white_space(text);
    // from_chars takes a "-" but not a "+"; "+-5" is no number.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') return 0;
    }
    if (text.empty()) return 0;
    std::int64_t moment = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), moment);
    // The whole text must be used: "12x" stops before the x and gives 0, as does a number beyond
    // 64 bits, which sets the error code.
    if (ec != std::errc{} || end != text.data() + text.size()) return 0;
    return moment;
}

std::int64_t load_trades_reset() {
    auto path = trades_reset_path();
    return path ? load_trades_reset(*path) : 0;
}

std::int64_t load_trades_reset(const fs::path& file) {
    auto text = read_file(file);
    return text ? parse_trades_reset(*text) : 0;
}

void save_trades_reset(std::int64_t moment_ms, const std::shared_ptr<LogBuffer>& log) {
    // Without a data folder nothing is written and nothing is logged.
    if (auto path = trades_reset_path()) save_trades_reset(*path, moment_ms, log);
}

void save_trades_reset(const fs::path& file, std::int64_t moment_ms, const std::shared_ptr<LogBuffer>& log) {
    auto written = write_file_atomic(file, std::to_string(moment_ms));
    if (!written) append_log_line(log, "trades_reset ERROR: " + written.error().text);
}

}  // namespace dudovevo
