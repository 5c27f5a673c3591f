/*
 * Reads the account's own futures fills from HTX, contract by contract and window by window.
 * futures_fills gathers the contracts and the time windows and hands them to symbol_window_fills
 * together with two functions: fills_window_call builds a request for one contract and one window,
 * and read_fills turns its payload into rows. A contract absent from the session's order symbols
 * is not queried, so its fills do not appear in the list.
 */
#include "venues/htx/fills.hpp"

#include <boost/json/object.hpp>
#include <cmath>
#include <optional>
#include <utility>

#include "core/json.hpp"

namespace dudovevo::htx {

SignedCall fills_window_call(const std::string& contract, TimeWindow window) {
    boost::json::object body;
    body["contract"] = contract;
    body["trade_type"] = 0;
    body["start_time"] = window.start;
    body["end_time"] = window.end;
    body["direct"] = "next";
    return {"POST", "/linear-swap-api/v3/swap_cross_matchresults", "", write_json_sorted(body)};
}

FillPage read_fills(const boost::json::value& payload, const VenueSession& session,
                    const std::string& contract) {
    // Looked up once per page, since all rows of a page belong to the contract that was asked for.
    const double contract_size = session.contract_spec(contract).contract_size;
    return read_fill_rows(
        payload.is_array() ? &payload : nullptr, [&contract, contract_size](const boost::json::value& row) {
            // Amount and fee are stored without a sign, and the side is kept apart in the buy
            // flag. A volume of 3 with a contract size of 0.01 gives 0.03, and a fee of -0.12
            // becomes 0.12.
            const FillFields f(row);
            return std::optional<FillRow>(
                FillRow{contract, f.time("create_date"), std::abs(f.n("trade_volume") * contract_size),
                        f.n("trade_price"), std::abs(f.n("trade_fee")), f.is("direction", "buy")});
        });
}

boost::asio::awaitable<Result<FillList>> futures_fills(VenueSession& session, std::int64_t start_ms,
                                                       std::int64_t now_ms) {
    // Only the contracts open in ladders are asked for; the venue has no all-contracts history.
    const auto contracts = session.caches().order_symbols();
    SymbolWindowFills walk{{contracts.begin(), contracts.end()},
                           time_windows(start_ms, now_ms, kFillWindowMs),
                           fills_window_call,
                           read_fills};
    FillList list;
    co_return co_await symbol_window_fills(session, std::move(walk), std::move(list));
}

}  // namespace dudovevo::htx
