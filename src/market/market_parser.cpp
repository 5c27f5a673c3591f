/*
 * Routes a decoded message to the handler of its venue and passes back the reply text that handler
 * may return. The id is first mapped to the venue whose protocol it speaks, then looked up by
 * binary search in a constant table of function pointers. The handler changes the book directly,
 * so this code keeps no state between messages.
 */
#include "market/market_parser.hpp"

#include <algorithm>
#include <array>

#include "core/clock.hpp"
#include "market/market_arms.hpp"

namespace dudovevo {

namespace {

struct ArmEntry {
    std::string_view venue_id;
    market_arms::Arm arm;
};

// Sorted by venue id for the lookup below.
constexpr std::array<ArmEntry, 34> kArms{{
    {"apex_usdt", market_arms::apex},
    {"bingx_spot", market_arms::bingx},
    {"bingx_swap", market_arms::bingx},
    {"bitfinex_spot", market_arms::bitfinex},
    {"bitget_spot", market_arms::bitget},
    {"bitget_usdt", market_arms::bitget},
    {"bithumb_krw", market_arms::bithumb},
    {"bitunix_usdt", market_arms::bitunix},
    {"blofin_usdt", market_arms::blofin},
    {"cdc_perp", market_arms::cdc},
    {"cdc_spot", market_arms::cdc},
    {"gate_spot", market_arms::gate},
    {"gate_usdt", market_arms::gate},
    {"grvt_perp", market_arms::grvt},
    {"htx_linear", market_arms::htx},
    {"htx_spot", market_arms::htx},
    {"hyperliquid", market_arms::hyperliquid},
    {"kraken_perp", market_arms::kraken_perp},
    {"kraken_spot", market_arms::kraken_spot},
    {"kucoin_spot", market_arms::kucoin},
    {"kucoin_usdt", market_arms::kucoin},
    {"lbank_spot", market_arms::lbank},
    {"lighter_perp", market_arms::lighter},
    {"mexc_usdt", market_arms::mexc},
    {"okx_spot", market_arms::okx},
    {"okx_swap", market_arms::okx},
    {"orangex_usdt", market_arms::orangex},
    {"phemex_usdt", market_arms::phemex},
    {"upbit_krw", market_arms::upbit},
    {"weex_usdt", market_arms::weex},
    {"whitebit_spot", market_arms::whitebit},
    {"whitebit_usdt", market_arms::whitebit},
    {"xt_spot", market_arms::xt},
    {"xt_usdt", market_arms::xt},
}};

// The binary search could miss a listed venue if a row were out of place, so a wrong order stops
// the build. A table shorter than its declared size fails too, since the blank ids at its end sort
// before the others.
static_assert(std::is_sorted(kArms.begin(), kArms.end(),
                             [](const ArmEntry& a, const ArmEntry& b) { return a.venue_id < b.venue_id; }));

// Venues that speak another venue's protocol on their own ids.
std::string_view canonical_venue(std::string_view venue_id) {
    // The alias replaces the id for good: the handler receives "hyperliquid" and cannot tell that
    // the column was opened as "hl_spot". Each target must have its own row in kArms.
    if (venue_id == "hl_spot") return "hyperliquid";
    if (venue_id == "ourbit_usdt") return "mexc_usdt";
    if (venue_id == "bitfinex_perp") return "bitfinex_spot";
    return venue_id;
}

}  // namespace

std::optional<std::string> parse_market_message(std::string_view venue_id, const boost::json::value& message,
                                                BookState& book) {
    // One clock reading per message: every trade of a batch measures its latency against the same now.
    const std::int64_t now = now_ms();
    const std::string_view id = canonical_venue(venue_id);
    const auto it = std::lower_bound(kArms.begin(), kArms.end(), id,
                                     [](const ArmEntry& e, std::string_view v) { return e.venue_id < v; });
    // lower_bound gives the first id not less than the one sought, which need not be equal:
    // "gate_perp" would land on "gate_spot". An unknown venue therefore leaves the book untouched
    // and sends no reply.
    if (it == kArms.end() || it->venue_id != id) return std::nullopt;
    return it->arm(id, message, book, now);
}

}  // namespace dudovevo
