#include "feeds/vornex_feed.hpp"

#include <algorithm>
#include <boost/json/object.hpp>
#include <boost/json/parse.hpp>
#include <boost/json/value.hpp>
#include <charconv>
#include <chrono>
#include <cmath>
#include <limits>
#include <mutex>
#include <string_view>
#include <utility>

#include "core/clock.hpp"
#include "core/endpoints.hpp"
#include "core/json.hpp"
#include "core/venue_id.hpp"
#include "feeds/feed_stream.hpp"
#include "market/book_updates.hpp"
#include "market/message_reading.hpp"
#include "transport/websocket.hpp"

namespace dudovevo {

namespace asio = boost::asio;
namespace json = boost::json;

namespace {

constexpr std::chrono::milliseconds kPingPeriod{6'000};
constexpr std::chrono::milliseconds kReconnectPause{1'000};
constexpr std::string_view kQuotePath = "/ws/quote/v1?lang=en-us";

// A trade's sequence: decimal digits with an optional "+"; anything else is no sequence (0).
std::uint64_t trade_sequence(const json::value& v) {
    std::string_view s = text_of(v);
    if (s.starts_with('+')) s.remove_prefix(1);
    std::uint64_t out = 0;
    const char* end = s.data() + s.size();
    const auto [ptr, ec] = std::from_chars(s.data(), end, out);
    if (s.empty() || ec != std::errc() || ptr != end) return 0;
    return out;
}

void merge_side(BookSide& side, const json::value& list) {
    if (!list.is_array()) return;
    const std::vector<BookLevel> changes = sorted_last_wins(read_level_pairs(list));
    side.apply_sorted(changes);
}

const json::value* first_of_list(const json::value& v) {
    const auto* list = v.if_array();
    if (list == nullptr || list->empty()) return nullptr;
    return &list->front();
}

void apply_trade(const json::value& element, BookState& book) {
    const std::uint64_t seq = trade_sequence(member(element, "v"));
    // The venue resends its last trades on every new subscription.
    if (seq > 0 && seq <= book.last_trade_seq) return;
    const auto price = decimal_text(member(element, "p"));
    const auto size = decimal_text(member(element, "q"));
    const auto time = json_i64(member(element, "t"));
    if (!price || !size || !time) return;
    record_trade(book, *time, *price, *size, is_true(member(element, "m")));
    book.last_trade_seq = std::max(book.last_trade_seq, seq);
}

json::object subscription(std::string_view topic, std::string_view id, const std::string& symbol,
                          json::object params) {
    params["binary"] = true;
    params["reduceSerial"] = true;
    json::object sub;
    sub["event"] = "sub";
    sub["id"] = id;
    sub["params"] = std::move(params);
    sub["symbol"] = symbol;
    sub["topic"] = topic;
    return sub;
}

std::string ping_text() {
    json::object ping;
    ping["ping"] = now_ms();
    return write_json_sorted(ping);
}

}  // namespace

std::vector<std::string> vornex_subscriptions(const std::string& symbol, const std::string& step) {
    json::object depth_params;
    depth_params["newDumpScale"] = step;
    json::object depth = subscription("diffMergedDepth", "diffMergedDepth" + symbol + ":real", symbol,
                                      std::move(depth_params));
    depth["limit"] = 30;

    json::object trade = subscription("trade", "trade." + symbol + ":real", symbol, {});
    trade["limit"] = 50;

    json::object mark_params;
    mark_params["limit"] = 1500;
    const json::object mark = subscription("markPrice", "markPrice:real", symbol, std::move(mark_params));

    return {write_json_sorted(depth), write_json_sorted(trade), write_json_sorted(mark)};
}

void merge_vornex_depth(BookSide& bids, BookSide& asks, const json::value& element, bool full) {
    if (full) {
        bids.clear();
        asks.clear();
    }
    const auto* obj = element.if_object();
    if (obj == nullptr || obj->empty()) return;
    merge_side(bids, member(element, "b"));
    merge_side(asks, member(element, "a"));
}

std::optional<std::string> vornex_pong(const json::value& message) {
    const json::value* ping = json_member(message, "ping");
    if (ping == nullptr) return std::nullopt;
    json::object pong;
    pong["pong"] = *ping;
    return write_json_sorted(pong);
}

void apply_vornex_message(const json::value& message, BookState& book, std::int64_t now) {
    const auto* obj = message.if_object();
    if (obj == nullptr) return;
    if (const auto sent = json_i64(member(message, "sendTime")))
        book.latency_ms = latency_between(now, *sent);

    const std::string_view topic = text_of(member(message, "topic"));
    const json::value& data = member(message, "data");
    const json::value* first = first_of_list(data);
    if (first == nullptr) return;
    if (topic == "diffMergedDepth") {
        const bool full = is_true(member(message, "f")) || obj->contains("params");
        merge_vornex_depth(book.bids, book.asks, *first, full);
    } else if (topic == "markPrice") {
        if (const auto mark = decimal_text(member(*first, "price"))) book.mark_price = *mark;
    } else if (topic == "trade") {
        for (const auto& element : data.get_array()) apply_trade(element, book);
    }
}

asio::awaitable<Error> run_vornex_feed(std::string symbol, std::string step,
                                       std::shared_ptr<SharedBook> book) {
    WsRequest request{endpoint(Endpoint::VornexQuoteStream) + std::string(kQuotePath),
                      {{"Origin", endpoint(Endpoint::VornexWebOrigin)}}};
    auto ws = co_await connect_websocket(std::move(request), stored_id(VenueId::Vornex));
    if (!ws) co_return ws.error();
    set_book_live(*book, true);

    std::vector<std::string> subscriptions = vornex_subscriptions(symbol, step);
    for (std::string& sub : subscriptions) {
        auto sent = co_await ws->write_text(std::move(sub));
        if (!sent) co_return sent.error();
    }

    PingTicker ticker(kPingPeriod);
    while (true) {
        auto event = co_await next_feed_event(*ws, &ticker, "closed");
        if (!event) co_return event.error();
        if (event->ping_due) {
            auto sent = co_await ws->write_text(ping_text());
            if (!sent) co_return sent.error();
            continue;
        }
        // No fallback to the raw bytes: a frame that does not unpack is dropped.
        std::optional<std::string> text = feed_message_text(std::move(event->message), false);
        if (!text) continue;
        boost::system::error_code ec;
        const json::value value = json::parse(*text, ec);
        if (ec) continue;
        if (auto pong = vornex_pong(value)) {
            auto sent = co_await ws->write_text(std::move(*pong));
            if (!sent) co_return sent.error();
            continue;
        }
        const std::lock_guard lock(book->mutex);
        apply_vornex_message(value, book->state, now_ms());
    }
}

asio::awaitable<void> vornex_feed_task(std::string symbol, std::string step,
                                       std::shared_ptr<SharedBook> book) {
    while (true) {
        // A failed session only shows as the column going dark for the pause.
        (void)co_await run_vornex_feed(symbol, step, book);
        co_await throw_if_aborted();
        set_book_live(*book, false);
        co_await pause_feed(kReconnectPause);
    }
}

}  // namespace dudovevo
