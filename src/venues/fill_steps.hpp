#pragma once

#include <boost/asio/awaitable.hpp>
#include <boost/json/array.hpp>
#include <boost/json/value.hpp>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.hpp"
#include "market/fill_row.hpp"
#include "venues/key_check.hpp"
#include "venues/row_fields.hpp"
#include "venues/venue_session.hpp"

namespace dudovevo {

// What the fill arms of the futures families share.

using FillFields = RowFields;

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

// The request of page `index` (from 0) of a paged reading; `previous` is the payload of the page
// before it, nullptr for the first.
using FillPageCall = std::function<SignedCall(int index, const boost::json::value* previous)>;

// Up to `pages` requests of `page_rows` rows each, until a page comes short; a list that fills the
// last page is truncated.
struct PagedFills {
    FillPageCall page_call;
    FillReader read = nullptr;
    std::size_t page_rows = 0;
    int pages = 0;
};
boost::asio::awaitable<Result<FillList>> paged_fill_calls(VenueSession& session, PagedFills paging);

// Page calls since `start_ms` that each, after the first, name the cursor `next_cursor` reads from the
// page before.
using CursorPageCall = SignedCall (*)(std::int64_t start_ms, const std::string& cursor);
using CursorReader = std::string (*)(const boost::json::value& payload);
FillPageCall cursor_page_calls(std::int64_t start_ms, CursorPageCall call, CursorReader next_cursor);

// Adds a page to the list.
void append_page(FillList& list, FillPage page);

// A time window [start, end] of at most `span_ms`, both ends inclusive; the windows of a reading from
// `start_ms` up to `now_ms`.
struct TimeWindow {
    std::int64_t start = 0;
    std::int64_t end = 0;
};
std::vector<TimeWindow> time_windows(std::int64_t start_ms, std::int64_t now_ms, std::int64_t span_ms);

// One request per symbol and window, symbol by symbol, added to `list`; `page_cap` as in FillCall.
struct SymbolWindowFills {
    std::vector<std::string> symbols;
    std::vector<TimeWindow> windows;
    std::function<SignedCall(const std::string& symbol, TimeWindow window)> call;
    std::function<FillPage(const boost::json::value& payload, const VenueSession& session,
                           const std::string& symbol)>
        read;
    std::size_t page_cap = 0;
};
boost::asio::awaitable<Result<FillList>> symbol_window_fills(VenueSession& session, SymbolWindowFills walk,
                                                             FillList list);

}  // namespace dudovevo
