/*
 * Sums up what an account holds, as total, available and held money. The USD-M and spot readers
 * look for the USDT row and stop at the first one. The COIN-M reader values each coin at a mark
 * price and adds the results up. For that, coinm_futures_balance fetches the account and then the
 * price list, and passes both to read_coinm_balance.
 */
#include "venues/binance/balance.hpp"

#include <string>

#include "core/endpoints.hpp"
#include "core/json.hpp"
#include "venues/balance_steps.hpp"
#include "venues/binance/account.hpp"

namespace dudovevo::binance {

namespace json = boost::json;

Result<BalanceSummary> read_usdm_balance(std::string_view body) {
    auto parsed = parse_json(body);
    const json::array* rows = parsed ? json_array(&*parsed) : nullptr;
    if (rows != nullptr) {
        for (const json::value& row : *rows) {
            if (!member_is(&row, "asset", "USDT")) continue;
            // The total includes the unrealised result: a balance of "100" with a crossUnPnl of
            // "-5" gives 95.
            return balance_with_rest(text_figure(&row, "balance") + text_figure(&row, "crossUnPnl"),
                                     text_figure(&row, "availableBalance"));
        }
    }
    // A body that does not parse, one that is no array and a list without USDT all end in this
    // same error.
    return Error{std::string(kNoUsdtBalance)};
}

BalanceSummary read_spot_balance(const json::value& account) {
    if (const json::array* balances = json_array(json_member(account, "balances"))) {
        for (const json::value& row : *balances) {
            if (!member_is(&row, "asset", "USDT")) continue;
            const double free = figure(&row, "free");
            const double held = figure(&row, "locked");
            // 70 free and 30 locked give a total of 100, with 70 available and 30 held.
            return BalanceSummary{free + held, free, held};
        }
    }
    return BalanceSummary{};
}

double coinm_mark_price(const json::value& marks, std::string_view coin) {
    const json::array* list = json_array(&marks);
    if (list == nullptr) return 0.0;
    // The match is on the whole name, so "BTC" finds "BTCUSD_PERP" and not a dated BTCUSD
    // contract.
    const std::string wanted = std::string(coin) + "USD_PERP";
    for (const json::value& entry : *list) {
        if (json_text(json_member(entry, "symbol")) == wanted) return figure(&entry, "markPrice");
    }
    return 0.0;
}

BalanceSummary read_coinm_balance(const json::value& account, const json::value& marks) {
    double total = 0.0;
    double available = 0.0;
    if (const json::array* assets = json_array(json_member(account, "assets"))) {
        for (const json::value& asset : *assets) {
            // A coin without a mark price is multiplied by 0 and adds nothing. With one, 0.5 coins
            // at 60000 add 30000 to the total.
            const double mark = coinm_mark_price(marks, json_text(json_member(asset, "asset")));
            total += figure(&asset, "marginBalance") * mark;
            available += figure(&asset, "availableBalance") * mark;
        }
    }
    return balance_with_rest(total, available);
}

boost::asio::awaitable<Result<json::value>> coinm_mark_prices(VenueSession& session) {
    auto marks = co_await session.public_get_json(endpoint(Endpoint::BinanceCoinmRest) +
                                                  std::string(kPremiumIndexPath));
    if (!marks) co_return marks.error();
    if (!marks->is_array()) co_return Error{"premiumIndex: unexpected reply"};
    co_return marks;
}

boost::asio::awaitable<Result<BalanceSummary>> coinm_futures_balance(VenueSession& session) {
    auto account = co_await send_balance_call(session, coinm_futures_balance_call());
    // A failed account request ends here, before the prices are asked for.
    if (!account) co_return account.error();
    auto marks = co_await coinm_mark_prices(session);
    if (!marks) co_return marks.error();
    co_return read_coinm_balance(*account, *marks);
}

}  // namespace dudovevo::binance
