/*
 * Runs the signed requests that read fills and gathers their rows into one FillList. There are
 * three ways: a single request, numbered pages until a short one, and one request per symbol and
 * time window. Each sends through the session, hands the payload to the arm's reader and appends
 * the page. The first failed request ends the reading with its error, and rows gathered before it
 * are not returned.
 */
#include "venues/fill_steps.hpp"

#include <algorithm>
#include <utility>

#include "core/json.hpp"

namespace dudovevo {

// Only A to Z are folded, whatever the locale; other bytes must match exactly.
bool same_word(std::string_view text, std::string_view word) {
    if (text.size() != word.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(text[i]) != lower(word[i])) return false;
    }
    return true;
}

const boost::json::value* fill_array_at(const boost::json::value& payload, std::string_view key) {
    const boost::json::value* rows = json_member(payload, key);
    return rows != nullptr && rows->is_array() ? rows : nullptr;
}

// Joins the rows only; the page's sent count and the truncated mark are left to the caller.
void append_page(FillList& list, FillPage page) {
    list.rows.insert(list.rows.end(), std::make_move_iterator(page.rows.begin()),
                     std::make_move_iterator(page.rows.end()));
}

boost::asio::awaitable<Result<FillList>> single_fill_call(VenueSession& session, FillCall call) {
    auto payload = co_await session.signed_request(std::move(call.call.method), std::move(call.call.path),
                                                   std::move(call.call.query), std::move(call.call.body));
    if (!payload) co_return payload.error();
    FillPage page = call.read(*payload, session);
    FillList list;
    // Judged by what the venue sent, not by what the reader kept: with a cap of 100, a page of 100
    // rows of which 3 are kept still counts as truncated.
    list.truncated = call.page_cap > 0 && page.sent >= call.page_cap;
    append_page(list, std::move(page));
    co_return list;
}

boost::asio::awaitable<Result<FillList>> paged_fill_calls(VenueSession& session, PagedFills paging) {
    FillList list;
    // Declared outside the loop because the next page call gets a pointer to it, from which a
    // cursor can be read.
    boost::json::value previous;
    for (int index = 0; index < paging.pages; ++index) {
        SignedCall call = paging.page_call(index, index == 0 ? nullptr : &previous);
        auto payload = co_await session.signed_request(std::move(call.method), std::move(call.path),
                                                       std::move(call.query), std::move(call.body));
        if (!payload) co_return payload.error();
        FillPage rows = paging.read(*payload, session);
        const std::size_t sent = rows.sent;
        append_page(list, std::move(rows));
        if (sent < paging.page_rows) break;
        // With 3 pages of 100 rows, replies of 100, 100 and 40 end at the short page and are
        // complete; 100, 100 and 100 are marked truncated, even if nothing more was waiting.
        if (index == paging.pages - 1) list.truncated = true;
        previous = std::move(*payload);
    }
    co_return list;
}

FillPageCall cursor_page_calls(std::int64_t start_ms, CursorPageCall call, CursorReader next_cursor) {
    // Captures by value, since the returned function outlives this call. The first page gets an
    // empty cursor.
    return [start_ms, call, next_cursor](int /*index*/, const boost::json::value* previous) {
        return call(start_ms, previous == nullptr ? std::string() : next_cursor(*previous));
    };
}

std::vector<TimeWindow> time_windows(std::int64_t start_ms, std::int64_t now_ms, std::int64_t span_ms) {
    std::vector<TimeWindow> windows;
    std::int64_t s = start_ms;
    // Start 0, now 250 and span 100 give [0, 99], [100, 199] and [200, 250]; no millisecond falls
    // in two windows. A start at or after now gives none. The span must be at least 1, or s would
    // not advance.
    while (s < now_ms) {
        // s < now_ms, so neither the sum nor the step past the end can overflow.
        const std::int64_t e = now_ms - s > span_ms - 1 ? s + span_ms - 1 : now_ms;
        windows.push_back({s, e});
        if (e == now_ms) break;
        s = e + 1;
    }
    return windows;
}

// The walk and the list are taken by value so they live in the coroutine frame across each wait;
// the session is a reference and must outlive the reading.
boost::asio::awaitable<Result<FillList>> symbol_window_fills(VenueSession& session, SymbolWindowFills walk,
                                                             FillList list) {
    for (const std::string& symbol : walk.symbols) {
        for (const TimeWindow window : walk.windows) {
            SignedCall call = walk.call(symbol, window);
            auto payload = co_await session.signed_request(std::move(call.method), std::move(call.path),
                                                           std::move(call.query), std::move(call.body));
            if (!payload) co_return payload.error();
            FillPage rows = walk.read(*payload, session, symbol);
            // The mark is only ever set here, so a list that arrives already truncated stays so.
            if (walk.page_cap > 0 && rows.sent >= walk.page_cap) list.truncated = true;
            append_page(list, std::move(rows));
        }
    }
    co_return list;
}

}  // namespace dudovevo
