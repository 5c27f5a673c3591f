#include "venues/phemex/account.hpp"

#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include "core/json.hpp"
#include "venues/position_steps.hpp"

namespace dudovevo::phemex {

KeyCheckArm key_check_arm() {
    return KeyCheckArm{.call = {"GET", "/g-accounts/accountPositions", "currency=USDT", ""},
                       .success = kKeysAcceptedRefresh};
}

BalanceCall futures_balance_call() {
    return signed_balance("GET", "/g-accounts/accountPositions", "currency=USDT", "");
}

}  // namespace dudovevo::phemex

namespace dudovevo::phemex {

namespace json = boost::json;

SignedCall positions_call() { return SignedCall{"GET", "/g-accounts/accountPositions", "currency=USDT", ""}; }

Result<OpenPositionList> read_venue_positions(const json::value& payload, VenueCaches& caches,
                                              std::uint32_t connection_id) {
    return read_position_rows(
        json_member(payload, "positions"), [&caches, connection_id](const json::value& row) {
            const PositionFields f(row);
            if (f.n("sizeRq") == 0.0) return std::optional<PositionRow>();
            std::string symbol = f.t("symbol");
            // The open orders are asked per symbol: a held one must stay among them.
            caches.add_order_symbol(symbol);
            return std::optional<PositionRow>(position_row(
                std::move(symbol), f.is("side", "Buy"), std::abs(f.n("sizeRq")), f.n("avgEntryPriceRp"),
                f.n("liquidationPriceRp"), f.t("leverageRr"), connection_id));
        });
}

boost::asio::awaitable<Result<OpenPositionList>> venue_positions(VenueSession& session,
                                                                 std::uint32_t connection_id) {
    co_return co_await list_positions_call(session, positions_call(), read_venue_positions, connection_id);
}

}  // namespace dudovevo::phemex
