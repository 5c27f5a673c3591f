/*
 * Builds the trades table as semicolon-separated text and saves it under a name not yet in use.
 * The content is built once in memory, then the export tries one numbered name after another until
 * a file can be created. A taken name leads to the next try, while any other failure is logged and
 * ends the export. File errors travel as system error texts, and a file that could not be
 * completed is removed.
 */
#include "pnl/trades_csv.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <map>
#include <system_error>

#include "core/clock.hpp"
#include "core/date_time.hpp"
#include "core/decimal_format.hpp"
#include "core/text.hpp"
#include "core/write_all.hpp"
#include "pnl/trade_text.hpp"

namespace dudovevo {

namespace fs = std::filesystem;

namespace {

// The columns must stay in the order in which trades_csv_content appends its fields.
constexpr std::string_view kHeader =
    "Подключение;Тикер;Направление;Объём;Объём в $;Цена откр.;Цена закр.;Процент;Чистая прибыль;Комиссия;"
    "Время открытия;Время закрытия\n";

// The field separator is a semicolon, so a decimal comma does not split a number.
std::string decimal_comma(std::string text) {
    for (char& c : text) {
        if (c == '.') c = ',';
    }
    return text;
}

std::string system_error_text(int error) { return std::system_category().message(error); }

// Creates the file only when the name is free; the bytes go in one write loop.
Result<void> write_new_file(const fs::path& path, const std::string& content, bool& name_taken) {
    name_taken = false;
    // O_EXCL makes the check for the name and the creation one step, so a file that appears in
    // between is not overwritten.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        const int error = errno;
        // Only this error lets the caller try another name.
        name_taken = error == EEXIST;
        return Error{system_error_text(error)};
    }
    if (!write_all(fd, content)) {
        // Saved first, because close and unlink may change errno.
        const int error = errno;
        ::close(fd);
        ::unlink(path.c_str());  // ours, and only half written
        return Error{system_error_text(error)};
    }
    // close can still report a write error, so its failure counts as a failed export and the file
    // is removed.
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(path.c_str());
        return Error{system_error_text(error)};
    }
    return {};
}

}  // namespace

std::string csv_text_field(const std::string& text) {
    std::string field = text;
    // A leading apostrophe makes a spreadsheet take the cell as text, not as a formula.
    if (!field.empty() &&
        (field.front() == '=' || field.front() == '+' || field.front() == '-' || field.front() == '@')) {
        field.insert(field.begin(), '\'');
    }
    // Quotes are needed only around a separator, a quote or a line break. Inner quotes are
    // doubled, so a"b;c becomes "a""b;c".
    if (field.find_first_of(";\"\r\n") == std::string::npos) return field;
    std::string quoted = "\"";
    for (const char c : field) {
        if (c == '"') quoted.push_back('"');
        quoted.push_back(c);
    }
    quoted.push_back('"');
    return quoted;
}

std::string csv_time_stamp(std::int64_t now_ms, std::int64_t offset_hours) {
    std::string stamp;
    // Points and colons are dropped and a space becomes a hyphen, so "05.03.24 14:07" turns into
    // "050324-1407" and suits a file name.
    for (const char c : format_local_datetime(now_ms, offset_hours)) {
        if (c == '.' || c == ':') continue;
        stamp.push_back(c == ' ' ? '-' : c);
    }
    return stamp;
}

std::string trades_csv_content(const std::vector<ClosedTrade>& trades,
                               const std::vector<ConnectionProfile>& connections, std::int64_t offset_hours) {
    std::map<std::uint32_t, std::string> names;
    for (const auto& c : connections) names[c.id] = c.name;  // a later one with the same id wins
    // The UTF-8 byte-order mark lets spreadsheet programs recognise the encoding of the Cyrillic
    // header.
    std::string out = "\xEF\xBB\xBF";
    out += kHeader;
    for (const auto& t : trades) {
        const auto name = names.find(t.connection_id);
        // A trade whose connection is not in the list gets an empty name, which keeps the number
        // of columns.
        out += csv_text_field(name == names.end() ? std::string() : name->second);
        out += ';';
        out += csv_text_field(without_swap_infix(t.symbol));
        out += ';';
        out += t.is_long ? "Long" : "Short";
        // Numbers bypass csv_text_field, which would put an apostrophe before a negative one and
        // make it text. The order here is that of the header, from quantity to fee.
        for (const std::string& number :
             {format_trimmed_decimal(t.qty), fixed_text(t.volume_usd, 2),
              format_trimmed_decimal(t.entry_price), format_trimmed_decimal(t.exit_price),
              fixed_text(t.percent, 2), fixed_text(t.net_pnl, 4), fixed_text(t.fee, 4)}) {
            out += ';';
            out += decimal_comma(number);
        }
        out += ';';
        out += format_local_datetime(t.open_ms, offset_hours);
        out += ';';
        out += format_local_datetime(t.close_ms, offset_hours);
        out += '\n';
    }
    return out;
}

std::optional<fs::path> export_trades_csv(const std::vector<ClosedTrade>& trades,
                                          const std::vector<ConnectionProfile>& connections,
                                          std::int64_t offset_hours, const std::shared_ptr<LogBuffer>& log) {
    // getenv returns null for an unset variable, which the overload reports in the log.
    return export_trades_csv(trades, connections, offset_hours, log, std::getenv("HOME"), now_ms());
}

std::optional<fs::path> export_trades_csv(const std::vector<ClosedTrade>& trades,
                                          const std::vector<ConnectionProfile>& connections,
                                          std::int64_t offset_hours, const std::shared_ptr<LogBuffer>& log,
                                          const char* home, std::int64_t now_ms) {
    if (home == nullptr) {
        append_log_line(log, "экспорт ERROR: environment variable not found");
        return std::nullopt;
    }
    if (!is_valid_utf8(home)) {
        append_log_line(log, "экспорт ERROR: environment variable was not valid unicode");
        return std::nullopt;
    }
    // Content and stamp are fixed before the loop, so each attempt differs only in the number in
    // its name.
    const std::string content = trades_csv_content(trades, connections, offset_hours);
    const std::string base =
        std::string(home) + "/Downloads/kestrix-trades-" + csv_time_stamp(now_ms, offset_hours);
    // Exports within one minute share the stamp; each still gets a file of its own.
    for (int n = 1; n <= 1000; ++n) {
        // The first try has no number, the second ends in "-2".
        const fs::path path = n == 1 ? base + ".csv" : base + "-" + std::to_string(n) + ".csv";
        bool name_taken = false;
        auto written = write_new_file(path, content, name_taken);
        if (written) {
            append_log_line(log, "сделки сохранены: " + path.string());
            return path;
        }
        // A missing Downloads folder ends here too, since open creates no folders.
        if (!name_taken) {
            append_log_line(log, "экспорт ERROR: " + written.error().text);
            return std::nullopt;
        }
    }
    // Reached only when all 1000 names were taken.
    append_log_line(log, "экспорт ERROR: " + system_error_text(EEXIST));
    return std::nullopt;
}

}  // namespace dudovevo
