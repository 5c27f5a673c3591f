#include "venues/orangex/account.hpp"

#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include "core/json.hpp"
#include "venues/position_steps.hpp"

namespace dudovevo::orangex {

KeyCheckArm key_check_arm() {
    return KeyCheckArm{.road = KeyCheckRoad::FuturesBalance, .success = kKeysAcceptedRefresh};
}

BalanceCall futures_balance_call() {
    return signed_balance("POST", "/private/get_assets_info", "", R"({"asset_type":["PERPETUAL"]})");
}

}  // namespace dudovevo::orangex

namespace dudovevo::orangex {

namespace json = boost::json;

namespace {

std::optional<PositionRow> read_position(const json::value& row, [[maybe_unused]] const VenueCaches& caches,
                                         std::uint32_t connection_id) {
    const PositionFields f(row);
    if (f.n("size") == 0.0) return std::nullopt;
    return position_row(f.t("instrument_name"), f.is("direction", "buy"), std::abs(f.n("size")),
                        f.n("average_price"), f.n("liquid_price"), f.t("leverage"), connection_id);
}

}  // namespace

SignedCall positions_call() {
    return SignedCall{"POST", "/private/get_positions", "", R"({"currency":"PERPETUAL","kind":"perpetual"})"};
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

}  // namespace dudovevo::orangex
