#pragma once

#include <boost/asio/awaitable.hpp>
#include <boost/json/array.hpp>
#include <boost/json/value.hpp>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.hpp"
#include "market/fill_row.hpp"
#include "venues/key_check.hpp"
#include "venues/venue_session.hpp"

namespace dudovevo {

// What the fill arms of the futures families share.

// The fields of one row object as the fill arms read them; a row that is no object reads as empty.
class FillFields {
  public:
    explicit FillFields(const boost::json::value& row) : row_(row) {}
    double n(std::string_view key) const;
    std::string t(std::string_view key) const;
    // The member is a JSON string of exactly these bytes.
    bool is(std::string_view key, std::string_view text) const;
    std::int64_t time(std::string_view key) const;

  private:
    const boost::json::value& row_;
};

// The text equals `word` ignoring ASCII case.
bool same_word(std::string_view text, std::string_view word);

// The rows one page gave, and how many elements the venue sent (a full page means more may wait).
struct FillPage {
    std::vector<FillRow> rows;
    std::size_t sent = 0;
};

// The rows the reader keeps from the array at `rows`; anything but an array gives none.
template <class Reader>
FillPage read_fill_rows(const boost::json::value* rows, Reader read) {
    FillPage page;
    if (rows == nullptr || !rows->is_array()) return page;
    page.sent = rows->get_array().size();
    for (const boost::json::value& row : rows->get_array()) {
        if (std::optional<FillRow> kept = read(row)) page.rows.push_back(std::move(*kept));
    }
    return page;
}

// The array member `key` of the payload, or nullptr.
const boost::json::value* fill_array_at(const boost::json::value& payload, std::string_view key);

// The reader of one arm's payload; contract sizes come from the session's caches.
using FillReader = FillPage (*)(const boost::json::value& payload, const VenueSession& session);

// One request, the rows of its payload; `page_cap` is the venue's row cap for it (0: none known), and
// a page that reaches it marks the list truncated.
struct FillCall {
    SignedCall call;
    FillReader read = nullptr;
    std::size_t page_cap = 0;
};
boost::asio::awaitable<Result<FillList>> single_fill_call(VenueSession& session, FillCall call);

// Adds a page to the list.
void append_page(FillList& list, FillPage page);

// A time window [start, end] of at most `span_ms`, both ends inclusive; the windows of a reading from
// `start_ms` up to `now_ms`.
struct TimeWindow {
    std::int64_t start = 0;
    std::int64_t end = 0;
};
std::vector<TimeWindow> time_windows(std::int64_t start_ms, std::int64_t now_ms, std::int64_t span_ms);

}  // namespace dudovevo
