/*
 * Plays a futures venue with two markets: the HTTP handler picks an answer by path prefix, and the
 * WebSocket side computes depth and trade frames from a frame index. Prices are whole steps until
 * price_text() writes them, which keeps the snapshot, both streams and btc_price() on one grid.
 * The first depth frame continues from the snapshot's update id, so the two must be changed
 * together. Account lists and fills sit in account_, written by the setters and read by the
 * handler under its mutex.
 */
#include "window/fake_binance_venue.hpp"

#include <algorithm>
#include <atomic>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <string_view>
#include <utility>

#include "core/clock.hpp"
#include "core/endpoints.hpp"

namespace dudovevo {
namespace {

// The views point at string literals, so a frame source can keep its own copy of a Market for as
// long as it runs.
struct Market {
    std::string_view symbol;  // as the venue lists it
    std::string_view stream;  // its stream name
    int first_bid;            // in steps
    // Sets the size of a step: 0.1 with one decimal, 0.01 with two, so 2000 steps of ETHUSDT read
    // 20.00.
    int decimals;
};

constexpr Market kMarkets[] = {
    {"BTCUSDT", "btcusdt", FakeBinanceVenue::kBtcFirstBid, 1},
    {"ETHUSDT", "ethusdt", 2000, 2},
};

// Works on digits instead of floating point, so the text is exact. Steps must not be negative,
// since a minus sign would be counted as a digit.
std::string price_text(int steps, int decimals) {
    std::string digits = std::to_string(steps);
    // Pads so that a digit stands before the point: 1 step with 2 decimals becomes 001, then 0.01.
    // Without it the insert position below would wrap around.
    if (digits.size() <= static_cast<std::size_t>(decimals))
        digits.insert(0, decimals + 1 - digits.size(), '0');
    digits.insert(digits.size() - static_cast<std::size_t>(decimals), ".");
    return digits;
}

// REST targets carry the upper-case symbol and stream targets the lower-case name, so both are
// tried. The first table row that matches wins.
const Market* market_in(std::string_view text) {
    for (const Market& m : kMarkets) {
        if (text.find(m.symbol) != std::string_view::npos || text.find(m.stream) != std::string_view::npos)
            return &m;
    }
    return nullptr;
}

std::string snapshot(const Market& m) {
    std::string bids, asks;
    // Bids go down from first_bid and asks go up from one step above it, so the spread is one
    // step: 20.00 against 20.01 for ETHUSDT. Sizes cycle through 1 to 7 and 1 to 5.
    for (int i = 0; i < FakeBinanceVenue::kLevels; ++i) {
        bids += std::string(i ? "," : "") + "[\"" + price_text(m.first_bid - i, m.decimals) + "\",\"" +
                std::to_string(1 + i % 7) + "\"]";
        asks += std::string(i ? "," : "") + "[\"" + price_text(m.first_bid + 1 + i, m.decimals) + "\",\"" +
                std::to_string(1 + i % 5) + "\"]";
    }
    return R"({"lastUpdateId":7,"bids":[)" + bids + R"(],"asks":[)" + asks + "]}";
}

std::string exchange_info() {
    std::string symbols;
    for (const Market& m : kMarkets) {
        if (!symbols.empty()) symbols += ",";
        // The base asset is cut as the first three letters of the symbol, so a market added to the
        // table needs a three-letter base. The tick size is the price of one step.
        symbols += R"({"symbol":")" + std::string(m.symbol) + R"(","baseAsset":")" +
                   std::string(m.symbol.substr(0, 3)) +
                   R"(","quoteAsset":"USDT","contractType":"PERPETUAL","status":"TRADING","filters":[)"
                   R"({"filterType":"PRICE_FILTER","tickSize":")" +
                   price_text(1, m.decimals) +
                   R"("},{"filterType":"LOT_SIZE","stepSize":"0.001","minQty":"0.001"}]})";
    }
    return R"({"symbols":[)" + symbols + "]}";
}

FrameSource depth_frames(const Market& m) {
    return [m](std::size_t k) -> std::optional<std::string> {
        // Each frame turns the next ask price into a bid, so the best bid climbs one step at a
        // time. For ETHUSDT frame 0 moves 20.01 over and frame 1 moves 20.02.
        const std::string price = price_text(m.first_bid + 1 + static_cast<int>(k), m.decimals);
        // The ids form an unbroken chain: frame 0 covers 8 to 9 and names 7, the snapshot's id, as
        // its predecessor; frame 1 covers 10 to 11 after 9.
        return R"({"data":{"e":"depthUpdate","U":)" + std::to_string(8 + 2 * k) + R"(,"u":)" +
               std::to_string(9 + 2 * k) + R"(,"pu":)" + std::to_string(7 + 2 * k) + R"(,"b":[[")" + price +
               R"(","4"]],"a":[[")" + price + R"(","0"]]}})";
    };
}

FrameSource trade_frames(const Market& m) {
    return [m](std::size_t k) -> std::optional<std::string> {
        // The same formula as in depth_frames(), so trade k prints at the price that depth frame k
        // takes from the asks.
        const std::string price = price_text(m.first_bid + 1 + static_cast<int>(k), m.decimals);
        const std::string now = std::to_string(now_ms());
        return R"({"data":{"e":"aggTrade","E":)" + now + R"(,"T":)" + now + R"(,"p":")" + price +
               R"(","q":"0.5","m":)" + (k % 2 ? "true" : "false") + "}}";
    };
}

// The value of one query parameter of a request target; empty when it is missing.
std::string query_value(std::string_view target, std::string_view name) {
    const std::size_t query = target.find('?');
    if (query == std::string_view::npos) return {};
    std::string_view rest = target.substr(query + 1);
    while (!rest.empty()) {
        const std::string_view pair = rest.substr(0, rest.find('&'));
        // The name must be followed directly by '=', so a longer name with the same start does not
        // match. The size check keeps that index inside the pair. Values are returned as written,
        // without percent-decoding.
        if (pair.size() > name.size() && pair.starts_with(name) && pair[name.size()] == '=')
            return std::string(pair.substr(name.size() + 1));
        // The last pair has no '&' behind it, so the extra one is capped to stay within the rest.
        rest.remove_prefix(std::min(rest.size(), pair.size() + 1));
    }
    return {};
}

// An absent or empty parameter gives `missing`; other text that is not a number makes stoll throw.
long long query_number(std::string_view target, std::string_view name, long long missing) {
    const std::string text = query_value(target, name);
    return text.empty() ? missing : std::stoll(text);
}

std::string user_trades(const std::vector<FakeBinanceVenue::Fill>& fills, std::string_view target) {
    const std::string symbol = query_value(target, "symbol");
    // Both ends of the time window are inclusive, and an absent bound leaves that side open.
    const long long from = query_number(target, "startTime", 0);
    const long long to = query_number(target, "endTime", std::numeric_limits<long long>::max());
    std::string rows;
    long long id = 1;
    for (const FakeBinanceVenue::Fill& f : fills) {
        // Counted before the filter, so a fill keeps its id whatever window is asked for: the
        // first is 2, the third is 4.
        ++id;
        if (f.symbol != symbol || f.time_ms < from || f.time_ms > to) continue;
        if (!rows.empty()) rows += ",";
        rows += R"({"symbol":")" + f.symbol + R"(","id":)" + std::to_string(id) + R"(,"orderId":)" +
                std::to_string(id) + R"(,"side":")" + (f.buy ? "BUY" : "SELL") + R"(","price":")" + f.price +
                R"(","qty":")" + f.qty + R"(","commission":")" + f.commission +
                R"(","commissionAsset":"USDT","time":)" + std::to_string(f.time_ms) +
                R"(,"positionSide":"BOTH","buyer":)" + (f.buy ? "true" : "false") + R"(,"maker":false})";
    }
    return "[" + rows + "]";
}

// One realised-profit row per symbol the fills touch.
std::string realised_income(const std::vector<FakeBinanceVenue::Fill>& fills) {
    // The set merges repeated symbols and sorts them: fills in ETHUSDT, BTCUSDT and ETHUSDT give
    // two rows, BTCUSDT first.
    std::set<std::string> symbols;
    for (const FakeBinanceVenue::Fill& f : fills) symbols.insert(f.symbol);
    std::string rows;
    for (const std::string& symbol : symbols) {
        if (!rows.empty()) rows += ",";
        rows += R"({"symbol":")" + symbol + R"(","income":"1"})";
    }
    return "[" + rows + "]";
}

}  // namespace

FakeBinanceVenue::FakeBinanceVenue()
    : ws_(
          [](std::string_view target) -> FrameSource {
              const Market* m = market_in(target);
              if (m == nullptr) return {};
              if (target.find("@depth") != std::string_view::npos) return depth_frames(*m);
              if (target.find("@aggTrade") != std::string_view::npos) return trade_frames(*m);
              return {};
          },
          true) {
    // An atomic cannot be copied; behind a shared pointer the handler stays copyable and its
    // copies draw from one counter.
    auto next_order_id = std::make_shared<std::atomic<long long>>(kFirstOrderId);
    http_.set_handler([next_order_id, account = account_](const RecordedRequest& r) {
        if (r.target.starts_with("/fapi/v1/exchangeInfo")) return FakeResponse{.body = exchange_info()};
        // The key check: the keys taken, the account one-way.
        if (r.target.starts_with("/fapi/v1/positionSide/dual"))
            return FakeResponse{.body = R"({"dualSidePosition":false})"};
        // The frame sends each trading column's leverage once the client is connected.
        if (r.method == "POST" && r.target.starts_with("/fapi/v1/leverage?"))
            return FakeResponse{.body = R"({"leverage":5,"maxNotionalValue":"1000000","symbol":"BTCUSDT"})"};
        // A placed order gets a fresh id but is not added to the open orders, which change only
        // through set_account().
        if (r.method == "POST" && r.target.starts_with("/fapi/v1/order?")) {
            return FakeResponse{.body = R"({"orderId":)" + std::to_string(next_order_id->fetch_add(1)) +
                                        R"(,"symbol":"BTCUSDT","status":"NEW","type":"LIMIT"})"};
        }
        if (r.method == "DELETE" && r.target.starts_with("/fapi/v1/order?"))
            return FakeResponse{.body = R"({"symbol":"BTCUSDT","status":"CANCELED"})"};
        if (r.target.starts_with("/fapi/v1/openOrders")) {
            // The list is copied into the response while the lock is still held.
            std::lock_guard lock(account->mutex);
            return FakeResponse{.body = account->open_orders};
        }
        if (r.target.starts_with("/fapi/v2/positionRisk")) {
            std::lock_guard lock(account->mutex);
            return FakeResponse{.body = account->positions};
        }
        if (r.target.starts_with("/fapi/v1/depth")) {
            // A market outside the table falls through to the 404 at the end.
            if (const Market* m = market_in(r.target)) return FakeResponse{.body = snapshot(*m)};
        }
        // The finrez figures: a USDT balance, a realised profit and its commission.
        if (r.target.starts_with("/fapi/v2/balance?")) {
            return FakeResponse{.body = R"([{"asset":"USDT","balance":"1000.5","crossUnPnl":"0",)"
                                        R"("availableBalance":"900.25"}])"};
        }
        // Fills are kept per key, so several connections can have different histories; a request
        // without the header looks up an empty key.
        const std::string api_key = r.header("X-MBX-APIKEY").value_or("");
        if (r.target.starts_with("/fapi/v1/userTrades?")) {
            std::lock_guard lock(account->mutex);
            const auto fills = account->fills.find(api_key);
            return FakeResponse{.body = fills == account->fills.end() ? "[]"
                                                                      : user_trades(fills->second, r.target)};
        }
        if (r.target.starts_with("/fapi/v1/income?")) {
            std::lock_guard lock(account->mutex);
            const auto fills = account->fills.find(api_key);
            // A key with fills of its own gets rows made from them, other keys the fixed profit
            // below. Commission is the same fixed row for both.
            if (fills != account->fills.end() &&
                r.target.find("incomeType=REALIZED_PNL") != std::string::npos)
                return FakeResponse{.body = realised_income(fills->second)};
            if (r.target.find("incomeType=REALIZED_PNL") != std::string::npos)
                return FakeResponse{.body = R"([{"symbol":"BTCUSDT","income":"12.5"}])"};
            if (r.target.find("incomeType=COMMISSION") != std::string::npos)
                return FakeResponse{.body = R"([{"symbol":"BTCUSDT","income":"-0.25"}])"};
            return FakeResponse{.body = "[]"};
        }
        return FakeResponse{.status = 404, .body = "{}"};
    });
}

std::string FakeBinanceVenue::endpoints_json() const {
    return std::string(R"({")") + std::string(endpoint_row(Endpoint::BinanceUsdmRest).base) +
           R"(":"http://127.0.0.1:)" + std::to_string(http_.port()) + R"(",")" +
           std::string(endpoint_row(Endpoint::BinanceUsdmStream).base) + R"(":"ws://127.0.0.1:)" +
           std::to_string(ws_.port()) + R"("})";
}

// Compares the whole path without its query, unlike the handler's prefix tests, so /fapi/v1/order
// does not pick up a longer path.
std::vector<RecordedRequest> FakeBinanceVenue::rest_requests(std::string_view method,
                                                             std::string_view path) const {
    std::vector<RecordedRequest> out;
    for (RecordedRequest& r : http_.requests()) {
        const std::string_view target = r.target;
        if (r.method == method && target.substr(0, target.find('?')) == path) out.push_back(std::move(r));
    }
    return out;
}

// Both lists change under one lock, but each is fetched by its own request, so a refresh under way
// can still see one old and one new.
void FakeBinanceVenue::set_account(std::string open_orders, std::string positions) {
    std::lock_guard lock(account_->mutex);
    account_->open_orders = std::move(open_orders);
    account_->positions = std::move(positions);
}

// Replaces the key's earlier fills. An empty vector still registers the key, which then gets an
// empty profit list instead of the fixed 12.5 row.
void FakeBinanceVenue::set_fills(std::string api_key, std::vector<Fill> fills) {
    std::lock_guard lock(account_->mutex);
    account_->fills[std::move(api_key)] = std::move(fills);
}

// The 1 repeats the decimals of the BTCUSDT row in kMarkets and has to change with it.
std::string FakeBinanceVenue::btc_price(int steps) { return price_text(steps, 1); }

}  // namespace dudovevo
