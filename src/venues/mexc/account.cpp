#include "venues/mexc/account.hpp"

#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include "core/json.hpp"
#include "venues/position_steps.hpp"

namespace dudovevo::mexc {

namespace json = boost::json;

namespace {

bool hedge_mode(const json::value& payload) { return json_number(payload) == 1.0; }

}  // namespace

KeyCheckArm key_check_arm() {
    return KeyCheckArm{.call = {"GET", "/api/v1/private/position/position_mode", "", ""},
                       .hedge = hedge_mode,
                       .success = kKeysAcceptedRefresh};
}

BalanceCall futures_balance_call() {
    return signed_balance("GET", "/api/v1/private/account/asset/USDT", "", "");
}

}  // namespace dudovevo::mexc

namespace dudovevo::mexc {

namespace json = boost::json;

namespace {

std::optional<PositionRow> read_position(const json::value& row, const VenueCaches& caches,
                                         std::uint32_t connection_id) {
    const PositionFields f(row);
    if (f.n("holdVol") == 0.0) return std::nullopt;
    std::string symbol = f.t("symbol");
    const double size = caches.contract_spec(symbol).contract_size * f.n("holdVol");
    return position_row(std::move(symbol), f.n("positionType") == 1.0, size, f.n("holdAvgPrice"),
                        f.n("liquidatePrice"), f.t("leverage"), connection_id);
}

}  // namespace

SignedCall positions_call() { return SignedCall{"GET", "/api/v1/private/position/open_positions", "", ""}; }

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

}  // namespace dudovevo::mexc
