/*
 * Feeds small JSON replies to spot_balance_rows and compares the rows it returns as text of the
 * form "coin total free". One table holds payloads that must parse, a second holds payloads whose
 * shape does not fit the venue and which must fail with one fixed error text. The other tests call
 * venue readers directly, to pin how Kraken codes become coins and what a null list gives. Row
 * order is part of each comparison, so a reader that emits the right rows in another order fails
 * too.
 */
#include "venues/dispatch/spot_balances.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "venues/binance/spot_account.hpp"
#include "venues/bitfinex/spot_account.hpp"
#include "venues/bybit/spot_account.hpp"
#include "venues/json_of.hpp"
#include "venues/kraken/spot_account.hpp"
#include "venues/whitebit/spot_account.hpp"

namespace dudovevo {
namespace {

// A row whose coin is empty still prints its separator, which is why two BingX rows are expected
// as " 0 0" with a leading space.
std::vector<std::string> lines(const std::vector<SpotBalanceRow>& rows) {
    std::vector<std::string> out;
    for (const auto& row : rows) {
        std::ostringstream line;
        line << row.coin << " " << row.total << " " << row.free;
        out.push_back(line.str());
    }
    return out;
}

// An empty rows list means the payload is accepted and yields nothing, which is not the same as an
// error.
struct BalanceCase {
    VenueId venue;
    const char* payload;
    std::vector<std::string> rows;
};

// Venues derive the numbers differently. Gate adds: available 1.5 and locked 0.5 give total 2.
// Hyperliquid subtracts: total 10 less hold 4 gives free 6. Bitget adds both holds: 1 + 2 + 3 = 6.
// Cdc subtracts with no floor at zero, so quantity 1 with 2 reserved gives free -1.
TEST(SpotBalanceRows, EachVenueTakesItsRowsAndReadsThem) {
    // WhiteBIT and Kraken rows follow the byte order of the keys as sent, so "eth" comes after
    // "USDT". Kraken's XBT and XXBT both become BTC and stay two rows, while HTX merges rows by
    // currency: trade 10 and frozen 2 give "USDT 12 10". Bitfinex keeps only the exact type
    // "exchange", and a null or absent fifth element makes the whole balance free.
    const BalanceCase cases[] = {
        {VenueId::OkxSpot, R"([{"details":[{"ccy":"BTC","cashBal":"1.5","availBal":"1"}]}])", {"BTC 1.5 1"}},
        {VenueId::OkxSpot, R"([])", {}},
        {VenueId::GateSpot, R"([{"currency":"BTC","available":"1.5","locked":0.5}])", {"BTC 2 1.5"}},
        {VenueId::GateSpot, R"(null)", {}},
        {VenueId::OkxSpot, R"([{"details":null}])", {}},
        {VenueId::CdcSpot, R"({"data":[]})", {}},
        {VenueId::KucoinSpot, R"([{"currency":"USDT","balance":"10","available":"4"}])", {"USDT 10 4"}},
        {VenueId::XtSpot,
         R"({"assets":[{"currency":"btc","totalAmount":"2","availableAmount":"1"}]})",
         {"BTC 2 1"}},
        {VenueId::HlSpot, R"({"balances":[{"coin":"usdc","total":"10","hold":"4"}]})", {"USDC 10 6"}},
        {VenueId::UpbitKrw, R"([{"currency":"krw","balance":"100","locked":"5"}])", {"KRW 105 100"}},
        {VenueId::BithumbKrw, R"([{"currency":"BTC","balance":"1","locked":"0"}])", {"BTC 1 1"}},
        {VenueId::LbankSpot, R"({"balances":[{"asset":"eth","free":"1","locked":"2"}]})", {"ETH 3 1"}},
        {VenueId::BitgetSpot, R"([{"coin":"BTC","available":"1","frozen":"2","locked":"3"}])", {"BTC 6 1"}},
        {VenueId::CdcSpot,
         R"({"data":[{"position_balances":[{"instrument_name":"BTC","quantity":"1","reserved_qty":"2"}]}]})",
         {"BTC 1 -1"}},
        {VenueId::BingxSpot, R"({"balances":[{"asset":"BTC","free":"1","locked":"0.5"}]})", {"BTC 1.5 1"}},
        {VenueId::BingxSpot, R"({"balances":["x",null]})", {" 0 0", " 0 0"}},
        {VenueId::WhitebitSpot,
         R"({"eth":{"available":"1","freeze":"1"},"USDT":{"available":"5","freeze":"0"},"BTC":{"available":"1","freeze":"0"}})",
         {"BTC 1 1", "USDT 5 5", "ETH 2 1"}},
        {VenueId::WhitebitSpot, R"({"BTC":7})", {"BTC 0 0"}},
        {VenueId::KrakenSpot,
         R"({"XXBT":{"balance":"1.5","hold_trade":"0.5"},"ZEUR":{"balance":"2"},"XETH":{},"ZUSD":{},"XBT":{},"XDG":{},"SOL":{},"USDT":{}})",
         {"SOL 0 0", "USDT 0 0", "BTC 0 0", "DOGE 0 0", "ETH 0 0", "BTC 1.5 1", "EUR 2 2", "USD 0 0"}},
        {VenueId::BitfinexSpot,
         R"([["exchange","UST",100,0,null],["exchange","BTC",0.5,0,0.25],["margin","USD",50,0,50],["Exchange","USD",1,0,1],"x",["exchange","ETH",3]])",
         {"USDT 100 100", "BTC 0.5 0.25", "ETH 3 3"}},
        {VenueId::HtxSpot,
         R"({"list":[{"currency":"usdt","type":"trade","balance":"10"},{"currency":"usdt","type":"frozen","balance":"2"},{"currency":"btc","type":"frozen","balance":"1"}]})",
         {"USDT 12 10", "BTC 1 0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.payload);
        const auto rows = spot_balance_rows(c.venue, json_of(c.payload), {});
        // ASSERT rather than EXPECT, because the next line dereferences rows.
        ASSERT_TRUE(rows) << rows.error().text;
        EXPECT_EQ(lines(*rows), c.rows);
    }
}

// A missing list key or a container of the wrong kind is an error, while null passes as an empty
// list: OKX accepts "details":null in the table above but refuses an item without that key.
TEST(SpotBalanceRows, APayloadOfAnotherShapeIsAnError) {
    const std::pair<VenueId, const char*> cases[] = {
        {VenueId::GateSpot, R"({"currency":"BTC"})"},
        {VenueId::BingxSpot, R"({"balance":[]})"},
        {VenueId::BingxSpot, R"([])"},
        {VenueId::OkxSpot, R"([{"detail":[]}])"},
        {VenueId::KrakenSpot, R"([])"},
        {VenueId::HtxSpot, R"({"list":{}})"},
    };
    for (const auto& [venue, payload] : cases) {
        SCOPED_TRACE(payload);
        const auto rows = spot_balance_rows(venue, json_of(payload), {});
        ASSERT_FALSE(rows);
        EXPECT_EQ(rows.error().text, "unexpected reply");
    }
}

// A matching base_code in the pair list beats the built-in naming: XETH gives ETH2 here, though it
// reads as ETH when no pairs are given.
TEST(SpotBalanceRows, AKrakenPairBaseNamesItsCoinFirst) {
    const std::vector<SpotPairRow> pairs = {
        {.pair_key = "DOGE/USD",
         .altname = "XDGUSD",
         .pair_code = "XDGUSD",
         .base_code = "XXDG",
         .display_base = "DOGE"},
        {.pair_key = "ETH/USD",
         .altname = "ETHUSD",
         .pair_code = "XETHZUSD",
         .base_code = "XETH",
         .display_base = "ETH2"},
    };
    EXPECT_EQ(kraken::kraken_asset_coin("XXDG", pairs), "DOGE");
    EXPECT_EQ(kraken::kraken_asset_coin("XETH", pairs), "ETH2");
    // No pair has this base, so the code is returned as it stands.
    EXPECT_EQ(kraken::kraken_asset_coin("DOT", pairs), "DOT");
    // Without pairs ZEUR loses its leading Z, but XTZ below keeps its X: the first letter alone
    // does not decide that a prefix is cut.
    EXPECT_EQ(kraken::kraken_asset_coin("ZEUR", {}), "EUR");
    EXPECT_EQ(kraken::kraken_asset_coin("XTZ", {}), "XTZ");
}

// The readers take a pointer to the list, and null stands for a list that was not there.
TEST(SpotBalanceRows, AMissingListGivesNoRows) {
    EXPECT_TRUE(binance::read_asset_balance(nullptr).empty());
    EXPECT_TRUE(kraken::read_kraken_balance(nullptr, {}).empty());
    EXPECT_TRUE(whitebit::read_whitebit_balance(nullptr).empty());
    EXPECT_TRUE(bitfinex::read_bitfinex_wallet_balance(nullptr).empty());
    const auto bybit = json_of(R"([{"coin":"BTC","walletBalance":"2","locked":"0.5"}])");
    // Free is the wallet balance less the locked part: 2 - 0.5 = 1.5.
    EXPECT_EQ(lines(bybit::read_bybit_coin_balance(bybit.if_array())), std::vector<std::string>{"BTC 2 1.5"});
}

}  // namespace
}  // namespace dudovevo
