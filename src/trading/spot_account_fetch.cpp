/*
 * Reads spot balances and fills from Binance, Bybit and the other venues, and turns them into
 * position rows. `fetch_spot_holdings` drives the whole path: it loads the balances once, derives
 * the base coin of each traded symbol, skips coins that are not held, and prices the rest from
 * recent buys. `fetch_spot_balances` and `fetch_spot_fills` also serve as its route for venue
 * clients. A failed request or an unexpected reply is passed up as an error, so the caller can
 * tell it from an empty account.
 */
#include "trading/spot_account_fetch.hpp"

#include <algorithm>
#include <compare>
#include <utility>

#include "core/json.hpp"
#include "sessions/key_check.hpp"
#include "transport/url_escape.hpp"
#include "venues/balance_steps.hpp"
#include "venues/binance/account.hpp"
#include "venues/binance/spot_account.hpp"
#include "venues/bybit/account.hpp"
#include "venues/bybit/spot_account.hpp"
#include "venues/dispatch/spot_balances.hpp"
#include "venues/dispatch/spot_fills.hpp"
#include "venues/instrument_reading.hpp"
#include "venues/venue_labels.hpp"

namespace dudovevo {

// Every argument of a co_await below is a named local: g++ 12 may destroy temporaries of a co_await
// expression twice.

namespace json = boost::json;

namespace {

constexpr std::string_view kUnexpectedReply = "unexpected reply";
constexpr std::string_view kBinanceTradesPath = "/api/v3/myTrades";
constexpr std::string_view kBybitExecutionsPath = "/v5/execution/list";
constexpr std::string_view kUpbitAccountsPath = "/v1/accounts";

// The arguments are swapped to sort in descending order: times 5, 9, 7 become 9, 7, 5.
// `std::strong_order` also ranks floating-point NaN, where a plain `<` would break the ordering
// that the sort requires. Fills with equal times keep their order.
void newest_first(std::vector<SpotFill>& fills) {
    std::stable_sort(fills.begin(), fills.end(), [](const SpotFill& a, const SpotFill& b) {
        return std::strong_order(b.time, a.time) == std::strong_ordering::less;
    });
}

// Null covers both a missing key and a value that is not an array. Nothing is copied, so the
// parsed reply must outlive the pointer.
const json::array* array_member(const json::value& v, std::string_view key) {
    const auto* found = json_member(v, key);
    return found == nullptr ? nullptr : found->if_array();
}

// Null means a Binance or Bybit client. `std::get` throws if `inner` does not hold what `kind()`
// reports.
std::shared_ptr<VenueClient> venue_of(const SpotClient& spot) {
    return spot.kind() == SpotKind::VenueSpot ? std::get<std::shared_ptr<VenueClient>>(spot.inner) : nullptr;
}

// A row list that is absent or of another type means the reply is not the one asked for.
Result<std::vector<json::value>> rows_or_error(const json::array* rows) {
    // An empty array is a valid answer and gives no rows; only a null pointer is an error. The
    // rows are copied so that the caller can sort them.
    if (rows == nullptr) return Error{std::string(kUnexpectedReply)};
    return std::vector<json::value>(rows->begin(), rows->end());
}

boost::asio::awaitable<Result<std::vector<SpotBalanceRow>>> holding_balances(
    std::shared_ptr<SpotClient> spot) {
    switch (spot->kind()) {
        case SpotKind::BinanceSpot: {
            auto binance = std::get<std::shared_ptr<BinanceClient>>(spot->inner);
            std::string method = "GET";
            std::string path(binance::kSpotAccountPath);
            std::string params(binance::kSpotAccountParams);
            auto account =
                co_await binance_signed_json(*binance, std::move(method), std::move(path), std::move(params));
            if (!account) co_return account.error();
            const auto* balances = array_member(*account, "balances");
            if (balances == nullptr) co_return Error{std::string(kUnexpectedReply)};
            co_return binance::read_asset_balance(balances);
        }
        case SpotKind::BybitSpot: {
            auto bybit = std::get<std::shared_ptr<BybitClient>>(spot->inner);
            std::string path(bybit::kWalletBalancePath);
            std::string query(bybit::kWalletBalanceQuery);
            auto wallet = co_await bybit_signed_request(*bybit, std::move(path), std::move(query), false);
            if (!wallet) co_return wallet.error();
            const auto* list = array_member(*wallet, "list");
            if (list == nullptr) co_return Error{std::string(kUnexpectedReply)};
            // No account entry means no balances. The check must come before `front()`, which is
            // undefined on an empty array.
            if (list->empty()) co_return std::vector<SpotBalanceRow>{};
            co_return bybit::read_bybit_coin_balance(array_member(list->front(), "coin"));
        }
        case SpotKind::VenueSpot: co_return co_await fetch_spot_balances(std::move(spot));
    }
    co_return std::vector<SpotBalanceRow>{};
}

// The order of the result matters, because `entry_from_buys` uses up the buys from the front. Each
// branch therefore sorts its rows, or takes a list already sorted, before the buys are collected.
boost::asio::awaitable<Result<std::vector<BuyFill>>> holding_buys(std::shared_ptr<SpotClient> spot,
                                                                  std::string symbol) {
    switch (spot->kind()) {
        case SpotKind::BinanceSpot: {
            auto binance = std::get<std::shared_ptr<BinanceClient>>(spot->inner);
            std::string method = "GET";
            std::string path(kBinanceTradesPath);
            // The symbol is escaped because it becomes part of a query string. With a limit of 100
            // trades, older buys do not contribute to the entry price.
            std::string params = "symbol=" + escape_url_value(symbol) + "&limit=100";
            auto trades =
                co_await binance_signed_json(*binance, std::move(method), std::move(path), std::move(params));
            if (!trades) co_return trades.error();
            auto rows = rows_or_error(trades->if_array());
            if (!rows) co_return rows.error();
            std::stable_sort(rows->begin(), rows->end(), binance::compare_by_time);
            co_return binance::read_binance_spot_fill(*rows);
        }
        case SpotKind::BybitSpot: {
            auto bybit = std::get<std::shared_ptr<BybitClient>>(spot->inner);
            std::string path(kBybitExecutionsPath);
            std::string query = "category=spot&symbol=" + escape_url_value(symbol) + "&limit=100";
            auto result = co_await bybit_signed_request(*bybit, std::move(path), std::move(query), false);
            if (!result) co_return result.error();
            auto rows = rows_or_error(array_member(*result, "list"));
            if (!rows) co_return rows.error();
            std::stable_sort(rows->begin(), rows->end(), bybit::compare_by_exec_time);
            co_return bybit::read_bybit_spot_fill(*rows);
        }
        case SpotKind::VenueSpot: {
            auto fills = co_await fetch_spot_fills(std::move(spot), std::move(symbol));
            if (!fills) co_return fills.error();
            std::vector<BuyFill> buys;
            // `fetch_spot_fills` returns the newest fill first, and dropping the sells keeps that
            // order.
            for (const SpotFill& fill : *fills) {
                if (fill.buy) buys.push_back({fill.price, fill.qty});
            }
            co_return buys;
        }
    }
    co_return std::vector<BuyFill>{};
}

// The venue's own average buy price of the coin, 0 when the list does not name it.
boost::asio::awaitable<Result<double>> average_buy_price(std::shared_ptr<VenueClient> venue,
                                                         std::string coin) {
    std::string method = "GET";
    std::string path(kUpbitAccountsPath);
    std::string query;
    std::string body;
    auto accounts =
        co_await venue->signed_request(std::move(method), std::move(path), std::move(query), std::move(body));
    if (!accounts) co_return accounts.error();
    const auto* list = accounts->if_array();
    // A reply that is not a list counts as "no price known" and not as an error, so the holding is
    // still shown, with entry 0.
    if (list == nullptr) co_return 0.0;
    for (const auto& row : *list) {
        // Only the venue's text is upper-cased, so `coin` must already be in upper case;
        // `holding_base_coin` ensures that for venue clients.
        if (upper_case(json_text(json_member(row, "currency"))) != coin) continue;
        const auto* price = json_member(row, "avg_buy_price");
        // A price that is null, boolean or nested gives 0.0 and is never passed to the number
        // reader.
        const bool readable = price != nullptr && (price->is_string() || price->is_number());
        co_return readable ? json_number(price) : 0.0;
    }
    co_return 0.0;
}

}  // namespace

boost::asio::awaitable<Result<std::vector<SpotBalanceRow>>> fetch_spot_balances(
    std::shared_ptr<SpotClient> spot) {
    auto venue = venue_of(*spot);
    // Binance and Bybit clients get an empty list here; `holding_balances` asks them directly.
    if (venue == nullptr) co_return std::vector<SpotBalanceRow>{};
    auto payload = co_await request_spot_balances(*venue, spot->pairs);
    if (!payload) co_return payload.error();
    // Read after the request, which is given the same `pairs` object, so that pairs it may have
    // added are included.
    const std::vector<SpotPairRow> kraken_pairs = spot->pairs.kraken_pairs();
    co_return spot_balance_rows(venue->venue(), *payload, kraken_pairs);
}

boost::asio::awaitable<Result<std::vector<SpotFill>>> fetch_spot_fills(std::shared_ptr<SpotClient> spot,
                                                                       std::string symbol) {
    std::vector<SpotFill> fills;
    switch (spot->kind()) {
        case SpotKind::BinanceSpot: {
            auto binance = std::get<std::shared_ptr<BinanceClient>>(spot->inner);
            std::string method = "GET";
            std::string path(kBinanceTradesPath);
            std::string params = "symbol=" + escape_url_value(symbol) + "&limit=1000";
            auto trades =
                co_await binance_signed_json(*binance, std::move(method), std::move(path), std::move(params));
            if (!trades) co_return trades.error();
            // Checked first, so that a reply of another type becomes an error and not an empty
            // fill list.
            if (!trades->is_array()) co_return Error{std::string(kUnexpectedReply)};
            fills = binance::read_binance_fill_row(trades->if_array());
            break;
        }
        case SpotKind::BybitSpot: {
            auto bybit = std::get<std::shared_ptr<BybitClient>>(spot->inner);
            std::string path(kBybitExecutionsPath);
            std::string query = "category=spot&symbol=" + escape_url_value(symbol) + "&limit=100";
            auto result = co_await bybit_signed_request(*bybit, std::move(path), std::move(query), false);
            if (!result) co_return result.error();
            const auto* list = array_member(*result, "list");
            if (list == nullptr) co_return Error{std::string(kUnexpectedReply)};
            fills = bybit::read_bybit_fill_row(list);
            break;
        }
        case SpotKind::VenueSpot: {
            auto venue = venue_of(*spot);
            const VenueId id = venue->venue();
            // Stays empty except for the two venues below, whose rows are read with the coin or
            // pair code from the pair table.
            std::string wanted;
            if (id == VenueId::HlSpot) {
                auto pair = spot->pairs.hl_spot_pair(symbol);
                if (!pair) co_return pair.error();
                wanted = pair->coin;
            }
            if (id == VenueId::KrakenSpot) {
                auto pair = spot->pairs.find_spot_pair_record(symbol);
                // A pair missing from the table means no fills here, while the lookup above
                // reports its failure as an error.
                if (!pair) co_return fills;
                wanted = pair->pair_code;
            }
            BalanceCall call = spot_fill_call(id, symbol, venue->keys().api_key);
            // No road means there is no fill request for this venue, so the empty list is returned
            // without any traffic.
            if (call.road == BalanceRoad::None) co_return fills;
            auto payload = co_await send_balance_call(*venue, std::move(call));
            if (!payload) co_return payload.error();
            auto read = spot_fill_rows(id, *payload, symbol, wanted);
            if (!read) co_return read.error();
            fills = std::move(*read);
            break;
        }
    }
    // All three client kinds pass through this sort, so callers can rely on the order whatever the
    // venue sent.
    newest_first(fills);
    co_return fills;
}

// Derives the coin name that is compared with the balance rows. Without a venue (Binance, Bybit)
// the result of `base_coin` is used as it is; Bitfinex symbols are cut by position, and the other
// venues get upper case. For example, "KRW-BTC" on Upbit gives "BTC", and a symbol without a dash
// is taken whole.
std::string holding_base_coin(std::optional<VenueId> venue, std::string_view symbol) {
    if (!venue) return base_coin(symbol);
    if (*venue == VenueId::BitfinexSpot) {
        // Every leading lower-case 't' is removed before the split: "tBTCUSD" becomes "BTCUSD" and
        // then "BTC", while "tAVAX:USD" is cut at the colon and gives "AVAX".
        std::string_view rest = symbol;
        while (rest.starts_with('t')) rest.remove_prefix(1);
        if (const auto colon = rest.find(':'); colon != std::string_view::npos) {
            return std::string(rest.substr(0, colon));
        }
        if (rest.size() > 3) {
            // Three bytes, unless the fourth continues a character.
            const auto fourth = static_cast<unsigned char>(rest[3]);
            // UTF-8 continuation bytes start with the bits 10, so the mask leaves 0x80 for them.
            // In "BTCUSD" the fourth byte is 'U', 0x55, which masks to 0x40, so the cut after
            // three bytes goes ahead.
            if ((fourth & 0xC0U) == 0x80U) return std::string(rest);
            return std::string(rest.substr(0, 3));
        }
        return std::string(rest);
    }
    if (*venue == VenueId::UpbitKrw) {
        const auto dash = symbol.find('-');
        return upper_case(dash == std::string_view::npos ? symbol : symbol.substr(dash + 1));
    }
    return upper_case(base_coin(symbol));
}

// Averages the price of the buys that make up the held amount, taking them from the front. With a
// total of 3 and buys of 2 at 100 and 5 at 90, it takes 2 and then 1: 290 / 3, about 96.67. If the
// buys cover less than the total, the average is over the covered part only.
double entry_from_buys(double total, std::span<const BuyFill> buys) {
    double remaining = total;
    double value = 0.0;
    double bought = 0.0;
    for (const BuyFill& buy : buys) {
        // Written as a negated comparison so that a NaN remainder also stops the loop.
        if (!(remaining > 0.0)) break;
        const double take = std::min(buy.qty, remaining);
        value += buy.price * take;
        bought += take;
        remaining -= take;
    }
    // With nothing bought the result is 0.0, which avoids 0 / 0 and tells the caller that no entry
    // price was found.
    return bought > 0.0 ? value / bought : 0.0;
}

// Builds one long row for each traded symbol whose coin is held. Requests run one after another,
// and the first failure discards the rows collected so far, so a partial list is never returned.
boost::asio::awaitable<Result<OpenPositionList>> fetch_spot_holdings(std::shared_ptr<SpotClient> spot,
                                                                     std::uint32_t connection_id) {
    auto balances = co_await holding_balances(spot);
    if (!balances) co_return balances.error();
    auto venue = venue_of(*spot);
    const std::optional<VenueId> venue_id =
        venue == nullptr ? std::nullopt : std::optional<VenueId>(venue->venue());
    // An empty optional equals neither id, so `krw` implies that `venue` is not null. The
    // average-price call below depends on that.
    const bool krw = venue_id == VenueId::UpbitKrw || venue_id == VenueId::BithumbKrw;
    OpenPositionList list;
    // Only symbols recorded as traded are looked at, so a coin held without such a symbol produces
    // no row.
    for (const std::string& symbol : spot->pairs.traded_symbols()) {
        const std::string coin = holding_base_coin(venue_id, symbol);
        const auto balance = std::find_if(balances->begin(), balances->end(),
                                          [&](const SpotBalanceRow& row) { return row.coin == coin; });
        // Skips absent, zero and NaN balances before any fills are requested, which saves a round
        // trip for each coin not held.
        if (balance == balances->end() || !(balance->total > 0.0)) continue;
        // A separate copy is moved into the call because `symbol` is needed again for the row.
        std::string fill_symbol = symbol;
        auto buys = co_await holding_buys(spot, std::move(fill_symbol));
        if (!buys) co_return buys.error();
        double entry = entry_from_buys(balance->total, *buys);
        // The venue's own average is a fallback, asked for only when the fills gave no entry
        // price.
        if (krw && entry == 0.0) {
            std::string wanted = coin;
            auto average = co_await average_buy_price(venue, std::move(wanted));
            if (!average) co_return average.error();
            entry = *average;
        }
        list.rows.push_back(PositionRow{.symbol = symbol,
                                        .leverage = "spot",
                                        .size = balance->total,
                                        .close_size = balance->free,
                                        .entry_price = entry,
                                        .liquidation_price = 0.0,
                                        .connection_id = connection_id,
                                        .is_long = true});
    }
    co_return list;
}

}  // namespace dudovevo
