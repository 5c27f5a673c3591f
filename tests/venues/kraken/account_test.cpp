/*
 * Checks that a Kraken pair answer becomes spot rows sorted by result key, with bases shown under
 * their common names.
 */
#include "venues/kraken/account.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "venues/json_of.hpp"

namespace dudovevo {
namespace {

TEST(KrakenPairs, RowsInKeyOrderWithDisplayBases) {
    const auto rows = kraken::pair_rows(json_of(R"({"error":[],"result":{
        "XXBTZUSD":{"altname":"XBTUSD","wsname":"XBT/USD","base":"XXBT"},
        "ETHXBT":{"altname":"ETHXBT","wsname":"ETH/XBT","base":"XETH"},
        "XDGUSD":{"altname":"XDGUSD","wsname":"XDG/USD","base":"XXDG"},
        "NOSLASH":{"altname":"NOSLASH","wsname":"NOSLASH","base":"N"}}})"));
    // Bases XBT and XDG show as BTC and DOGE, while the quote in ETH/XBT stays. NOSLASH has no
    // slash in wsname to split at and is dropped.
    const std::vector<SpotPairRow> expected = {
        {"ETH/XBT", "ETHXBT", "ETHXBT", "XETH", "ETH"},
        {"DOGE/USD", "XDGUSD", "XDGUSD", "XXDG", "DOGE"},
        {"BTC/USD", "XBTUSD", "XXBTZUSD", "XXBT", "BTC"},
    };
    EXPECT_EQ(rows, expected);
    EXPECT_TRUE(kraken::pair_rows(json_of(R"({"result":{"A":{"wsname":"AB"}}})")).empty());
    EXPECT_TRUE(kraken::pair_rows(json_of(R"({"result":[]})")).empty());
}

}  // namespace
}  // namespace dudovevo
