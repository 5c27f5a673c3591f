#include "venues/fill_steps.hpp"

#include <algorithm>
#include <utility>

#include "core/date_time.hpp"
#include "core/json.hpp"

namespace dudovevo {

double FillFields::n(std::string_view key) const { return json_number(json_member(row_, key)); }

std::string FillFields::t(std::string_view key) const { return json_text(json_member(row_, key)); }

bool FillFields::is(std::string_view key, std::string_view text) const {
    const boost::json::value* v = json_member(row_, key);
    return v != nullptr && v->is_string() && v->get_string() == text;
}

std::int64_t FillFields::time(std::string_view key) const { return json_time_ms(json_member(row_, key)); }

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
    list.truncated = call.page_cap > 0 && page.sent >= call.page_cap;
    append_page(list, std::move(page));
    co_return list;
}

std::vector<TimeWindow> time_windows(std::int64_t start_ms, std::int64_t now_ms, std::int64_t span_ms) {
    std::vector<TimeWindow> windows;
    std::int64_t s = start_ms;
    while (s < now_ms) {
        // s < now_ms, so neither the sum nor the step past the end can overflow.
        const std::int64_t e = now_ms - s > span_ms - 1 ? s + span_ms - 1 : now_ms;
        windows.push_back({s, e});
        if (e == now_ms) break;
        s = e + 1;
    }
    return windows;
}

}  // namespace dudovevo
