/*
 * Checks two yes-or-no questions asked of a venue id given as text: whether it has trading, and
 * whether it needs a passphrase. One table holds both expected answers for each id, and a single
 * loop puts both questions to every row.
 */
#include "core/venue_ids.hpp"

#include <gtest/gtest.h>

namespace dudovevo {
namespace {

// In this table each row that needs a passphrase also has trading, so a row with needs_passphrase
// alone would be a new kind of venue. The loop covers only what the table lists, so a new venue
// needs its own row.
struct VenueCase {
    const char* id;
    bool has_trading;
    bool needs_passphrase;
};

// Every venue of the registry, then ids that are not venues.
constexpr VenueCase kCases[] = {
    {"vornex", false, false},
    {"binance_usdm", true, false},
    {"binance_spot", true, false},
    {"bybit_linear", true, false},
    {"bybit_spot", true, false},
    {"okx_swap", true, true},
    {"okx_spot", true, true},
    {"bitget_usdt", true, true},
    {"bitget_spot", true, true},
    {"gate_usdt", true, false},
    {"gate_spot", true, false},
    {"mexc_usdt", true, false},
    {"kucoin_usdt", true, true},
    {"kucoin_spot", true, true},
    {"bingx_swap", true, false},
    {"bingx_spot", true, false},
    {"htx_linear", true, false},
    {"htx_spot", true, false},
    {"hyperliquid", true, false},
    {"aster_usdm", true, false},
    {"hl_spot", true, false},
    {"phemex_usdt", true, false},
    {"blofin_usdt", true, true},
    {"xt_usdt", true, false},
    {"xt_spot", true, false},
    {"bitunix_usdt", true, false},
    {"whitebit_usdt", true, false},
    {"whitebit_spot", true, false},
    {"bitfinex_spot", true, false},
    {"kraken_perp", true, false},
    {"kraken_spot", true, false},
    {"cdc_perp", true, false},
    {"cdc_spot", true, false},
    {"upbit_krw", true, false},
    {"bithumb_krw", true, false},
    {"lbank_spot", true, false},
    {"orangex_usdt", true, false},
    {"ourbit_usdt", false, false},
    {"lighter_perp", false, false},
    {"apex_usdt", false, false},
    {"grvt_perp", true, true},
    {"binance_coinm", true, false},
    {"bitfinex_perp", true, false},
    {"weex_usdt", true, true},
    // Matching is exact.
    {"", false, false},
    {"OKX_SWAP", false, false},
    {"okx_swap ", false, false},
    {"okx", false, false},
    {"binance", false, false},
    {"hl_perp", false, false},
};

// Text that is not an exact id gets false twice, the same answers as a venue without trading such
// as ourbit_usdt. False therefore does not tell a caller that the id is unknown.
TEST(VenueIds, Predicates) {
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(venue_has_trading(c.id), c.has_trading);
        EXPECT_EQ(venue_needs_passphrase(c.id), c.needs_passphrase);
    }
}

}  // namespace
}  // namespace dudovevo
