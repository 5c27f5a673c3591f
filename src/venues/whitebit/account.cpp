#include "venues/whitebit/account.hpp"

#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include "core/json.hpp"
#include "venues/position_steps.hpp"

namespace dudovevo::whitebit {

KeyCheckArm key_check_arm() {
    return KeyCheckArm{.call = {"POST", "/api/v4/collateral-account/summary", "", ""},
                       .success = kKeysAcceptedRefresh};
}

BalanceCall futures_balance_call() {
    return signed_balance("POST", "/api/v4/collateral-account/summary", "", "");
}

BalanceCall spot_balance_call() { return signed_balance("POST", "/api/v4/trade-account/balance", "", ""); }

}  // namespace dudovevo::whitebit

namespace dudovevo::whitebit {

namespace json = boost::json;

namespace {

std::optional<PositionRow> read_position(const json::value& row, [[maybe_unused]] const VenueCaches& caches,
                                         std::uint32_t connection_id) {
    const PositionFields f(row);
    const double amount = f.n("amount");
    if (amount == 0.0) return std::nullopt;
    return position_row(f.t("market"), amount > 0, std::abs(amount), f.n("basePrice"),
                        f.n("liquidationPrice"), f.t("leverage"), connection_id);
}

}  // namespace

SignedCall positions_call() {
    return SignedCall{"POST", "/api/v4/collateral-account/positions/open", "", ""};
}

Result<OpenPositionList> read_venue_positions(const json::value& payload, VenueCaches& caches,
                                              std::uint32_t connection_id) {
    return read_position_rows(&payload, [&caches, connection_id](const json::value& row) {
        return read_position(row, caches, connection_id);
    });
}

boost::asio::awaitable<Result<OpenPositionList>> venue_positions(VenueSession& session,
                                                                 std::uint32_t connection_id) {
    co_return co_await list_positions_call(session, positions_call(), read_venue_positions, connection_id);
}

}  // namespace dudovevo::whitebit
