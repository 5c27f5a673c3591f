/*
 * Checks how open positions are read: venue_positions is called against a fake server, and its
 * rows, its request and the caches it leaves behind are compared as text. A fixture builds a
 * client for any listed venue and sets one standing reply, and tables supply the venues and
 * bodies. Further tests cover empty, null and malformed replies, and an account id refused before
 * sending. The last test calls the row filters of three venues directly, without a server.
 */
#include "venues/dispatch/positions.hpp"

#include <gtest/gtest.h>

#include <boost/json/parse.hpp>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/decimal_format.hpp"
#include "core/endpoints.hpp"
#include "venues/binance/account.hpp"
#include "venues/bitfinex/account.hpp"
#include "venues/cdc/account.hpp"
#include "venues/order_arm_fixture.hpp"

namespace dudovevo {
namespace {

// One row as a line: "SYMBOL long|short size entry liq leverage close #connection".
std::string line_of(const PositionRow& r) {
    // Leverage is text and is printed untouched after the "x", so "cross" reads "xcross" and "-10"
    // reads "x-10". Prices and sizes lose trailing zeros, and a liquidation price the venue did
    // not give shows as 0.
    return r.symbol + (r.is_long ? " long " : " short ") + format_trimmed_decimal(r.size) + " @" +
           format_trimmed_decimal(r.entry_price) + " liq " + format_trimmed_decimal(r.liquidation_price) +
           " x" + r.leverage + " close " + format_trimmed_decimal(r.close_size) + " #" +
           std::to_string(r.connection_id);
}

// A failure becomes one "error: ..." line, so a failed call can never be mistaken for an empty
// list, which gives no lines at all.
std::vector<std::string> lines_of(const Result<OpenPositionList>& list) {
    if (!list) return {"error: " + list.error().text};
    std::vector<std::string> lines;
    for (const PositionRow& row : list->rows) lines.push_back(line_of(row));
    return lines;
}

struct PositionCase {
    const char* name;
    const char* venue_id;
    std::string reply;   // the whole body the fake answers
    // Compared as a prefix of "METHOD target", so what the signer adds behind it is ignored.
    std::string target;  // method and target the fake sees (the signer may append to the query)
    std::string body;
    std::vector<std::string> rows;
    // Contract sizes put in the cache before the call. Cases that leave this empty expect sizes
    // either as sent or worked out without the cache, as for coinm.
    ByName<ContractSpec> specs = {};
    // The grvt case carries its trading account id here, and it comes back as sub_account_id in
    // the expected body.
    std::string passphrase = "";
    // Hyperliquid names the account by this value, so its case sets an address in mixed case and
    // expects it lowered in the body.
    std::string key = "key";
    // The body must hold `body` rather than be it (a signature of the signer's own inside).
    bool body_holds = false;
};

// Adds the shared steps of these tests to the order fixture: a client whose hosts all lead to the
// fake, a call with a fixed connection id, and a standing reply.
class VenuePositionsTest : public OrderArmTest {
  protected:
    // Appears as "#7" at the end of each expected line, which proves that the id passed in reaches
    // the rows.
    static constexpr std::uint32_t kConnection = 7;

    // Builds a client ready for any venue in the tables, with a login already stored so that the
    // request for positions is the first and only one. Tests that call it in a loop clear the
    // endpoint overrides after each pass.
    std::unique_ptr<VenueClient> positions_client(std::string_view venue_id, std::string key = "key",
                                                  std::string passphrase = "") {
        // Points the whole set of account hosts at the fake, so the caller needs to name no
        // endpoint role.
        point_at_fake(kFuturesAccountHosts);
        // The venue id must be one that find_venue_id knows, because the result is dereferenced
        // directly.
        auto client = client_with(*find_venue_id(venue_id),
                                  Credentials{std::move(key), "c2VjcmV0", std::move(passphrase)});
        // The two login venues sign with a login the session already holds.
        client->store_login(LoginSession{"gravity=cookie", kNowMs + 3'600'000});
        client->set_login_account_id("ACC-1");
        return client;
    }

    // Waits for the asynchronous call to finish, so the request record and the caches can be
    // checked as soon as it returns.
    Result<OpenPositionList> positions(VenueClient& client) {
        return await(venue_positions(client, kConnection));
    }

    // Gives the same reply to every request until it is called again, unlike the queued replies
    // used for several requests in a row. The body and status are copied into the handler, which
    // outlives this call.
    void answer(std::string body, int status = 200) {
        server_.set_handler([body, status](const RecordedRequest&) { return json_reply(status, body); });
    }
};

// The cases cover the ways a venue tells long from short. In net rows the sign decides, as with
// okx, where "-3" is short. Elsewhere a field does: "sell" is short for htx, and type 1 is long
// for mexc. Bingx mixes both: BOTH goes by the sign, but a named side wins over it, so LONG with
// "-2" is long 2. Sizes in the result never carry a sign. Each case must also send exactly one
// request.
TEST_F(VenuePositionsTest, EachArmAsksItsVenueAndReadsItsRows) {
    // Worked values: coinm gives 2 * 100 / 50000 = 0.004 BTC and 5 * 10 / 2500 = 0.02 ETH, and an
    // entry price of 0 gives size 0 but keeps the row. Cdc derives the entry as -100000 / -2 =
    // 50000. Gate shows the cross limit 25 when leverage is "0", but keeps 10 when it is set. Flat
    // rows, hedged coinm rows, spot pairs, and bitfinex arrays that are too short or have an
    // amount that is no number are left out. An empty okx liquidation price reads as 0.
    const PositionCase cases[] = {
        {"okx net and hedged rows in contracts",
         "okx_swap",
         R"({"code":"0","data":[{"instId":"BTC-USDT-SWAP","posSide":"net","pos":"-3","avgPx":"100","liqPx":"150","lever":"5"},
            {"instId":"BTC-USDT-SWAP","posSide":"long","pos":"3","avgPx":"90","liqPx":"","lever":"3"},
            {"instId":"ETH-USDT-SWAP","posSide":"net","pos":"0"}]})",
         "GET /api/v5/account/positions?instType=SWAP",
         "",
         {"BTC-USDT-SWAP short 0.03 @100 liq 150 x5 close 0.03 #7",
          "BTC-USDT-SWAP long 0.03 @90 liq 0 x3 close 0.03 #7"},
         {{"BTC-USDT-SWAP", {0.01, 2}}}},
        {"coinm contracts of a USD face value turned into coins",
         "binance_coinm",
         R"([{"symbol":"BTCUSD_PERP","positionAmt":"-2","entryPrice":"50000","liquidationPrice":"60000","leverage":"20","positionSide":"BOTH"},
            {"symbol":"ETHUSD_PERP","positionAmt":"5","entryPrice":"2500","leverage":"10","positionSide":"BOTH"},
            {"symbol":"ETHUSD_PERP","positionAmt":"5","entryPrice":"0","leverage":"10","positionSide":"BOTH"},
            {"symbol":"BTCUSD_PERP","positionAmt":"1","entryPrice":"50000","positionSide":"LONG"},
            {"symbol":"BTCUSD_PERP","positionAmt":"0","entryPrice":"50000","positionSide":"BOTH"}])",
         "GET /dapi/v1/positionRisk",
         "",
         {"BTCUSD_PERP short 0.004 @50000 liq 60000 x20 close 0.004 #7",
          "ETHUSD_PERP long 0.02 @2500 liq 0 x10 close 0.02 #7",
          "ETHUSD_PERP long 0 @0 liq 0 x10 close 0 #7"}},
        {"bitfinex perpetual arrays only",
         "bitfinex_perp",
         R"([["tBTCF0:USTF0","ACTIVE",-0.1,50000,0,0,null,null,45000,10],["tBTCUSD","ACTIVE",1,100],
            ["tETHF0:USTF0","ACTIVE"],["tETHF0:USTF0","ACTIVE","x"],["tETHF0:USTF0","ACTIVE","2",3000]])",
         "POST /v2/auth/r/positions",
         "{}",
         {"tBTCF0:USTF0 short 0.1 @50000 liq 45000 x10 close 0.1 #7",
          "tETHF0:USTF0 long 2 @3000 liq 0 x0 close 2 #7"}},
        {"cdc perpetuals with the entry from the cost",
         "cdc_perp",
         R"({"id":1,"code":0,"result":{"data":[{"instrument_name":"BTCUSD-PERP","quantity":"-2","open_pos_cost":"-100000"},
            {"instrument_name":"BTC_USDT","quantity":"1","open_pos_cost":"5"}]}})",
         "POST /exchange/v1/private/get-positions",
         R"("method":"private/get-positions","nonce":1700000000000,"params":{},)",
         {"BTCUSD-PERP short 2 @50000 liq 0 xcross close 2 #7"},
         {},
         "",
         "key",
         true},
        {"gate cross margin names its limit",
         "gate_usdt",
         R"([{"contract":"BTC_USDT","size":-5,"entry_price":"100","liq_price":"200","leverage":"0","cross_leverage_limit":"25"},
            {"contract":"BTC_USDT","size":2,"entry_price":"100","liq_price":"50","leverage":"10","cross_leverage_limit":"25"}])",
         "GET /api/v4/futures/usdt/positions",
         "",
         {"BTC_USDT short 0.005 @100 liq 200 x25 close 0.005 #7",
          "BTC_USDT long 0.002 @100 liq 50 x10 close 0.002 #7"},
         {{"BTC_USDT", {0.001, 0}}}},
        {"hyperliquid asks for the lower-cased address",
         "hyperliquid",
         R"({"assetPositions":[{"position":{"coin":"BTC","szi":"-0.5","entryPx":"100","liquidationPx":"130","leverage":{"type":"cross","value":20}}},
            {"position":{"coin":"ETH","szi":"0"}},{"type":"oneWay"}]})",
         "POST /info",
         R"({"type":"clearinghouseState","user":"0xabcdef"})",
         {"BTC short 0.5 @100 liq 130 x20 close 0.5 #7"},
         {},
         "",
         "0xAbCdEf"},
        {"kraken symbols come back in upper case",
         "kraken_perp",
         R"({"result":"success","openPositions":[{"symbol":"pf_xbtusd","side":"short","size":2,"price":30000}]})",
         "GET /derivatives/api/v3/openpositions",
         "",
         {"PF_XBTUSD short 2 @30000 liq 0 xcross close 2 #7"}},
        {"bingx one-way rows by their sign",
         "bingx_swap",
         R"({"code":0,"data":[{"symbol":"BTC-USDT","positionSide":"BOTH","positionAmt":"-1","avgPrice":"100","liquidationPrice":"120","leverage":"7"},
            {"symbol":"ETH-USDT","positionSide":"SHORT","positionAmt":"2","avgPrice":"10","leverage":"2"},
            {"symbol":"ETH-USDT","positionSide":"LONG","positionAmt":"-2","avgPrice":"10","leverage":"2"}]})",
         "GET /openApi/swap/v2/user/positions",
         "",
         {"BTC-USDT short 1 @100 liq 120 x7 close 1 #7", "ETH-USDT short 2 @10 liq 0 x2 close 2 #7",
          "ETH-USDT long 2 @10 liq 0 x2 close 2 #7"}},
        {"kucoin in contracts",
         "kucoin_usdt",
         R"({"code":"200000","data":[{"symbol":"XBTUSDTM","currentQty":-4,"avgEntryPrice":"100","liquidationPrice":"150","realLeverage":"3.5"}]})",
         "GET /api/v1/positions",
         "",
         {"XBTUSDTM short 0.004 @100 liq 150 x3.5 close 0.004 #7"},
         {{"XBTUSDTM", {0.001, 0}}}},
        {"htx in contracts, no liquidation price",
         "htx_linear",
         R"({"status":"ok","data":[{"contract_code":"BTC-USDT","volume":3,"direction":"sell","cost_open":100,"lever_rate":5}]})",
         "POST /linear-swap-api/v1/swap_cross_position_info",
         "{}",
         {"BTC-USDT short 0.003 @100 liq 0 x5 close 0.003 #7"},
         {{"BTC-USDT", {0.001, 0}}}},
        {"mexc in contracts, long by type 1",
         "mexc_usdt",
         R"({"success":true,"code":0,"data":[{"symbol":"BTC_USDT","holdVol":20,"positionType":1,"holdAvgPrice":100,"liquidatePrice":80,"leverage":10}]})",
         "GET /api/v1/private/position/open_positions",
         "",
         {"BTC_USDT long 0.002 @100 liq 80 x10 close 0.002 #7"},
         {{"BTC_USDT", {0.0001, 0}}}},
        {"blofin hedged rows in contracts",
         "blofin_usdt",
         R"({"code":"0","data":[{"instId":"BTC-USDT","positionSide":"short","positions":"2","averagePrice":"100","liquidationPrice":"130","leverage":"4"}]})",
         "GET /api/v1/account/positions",
         "",
         {"BTC-USDT short 0.2 @100 liq 130 x4 close 0.2 #7"},
         {{"BTC-USDT", {0.1, 0}}}},
        {"whitebit by the sign of the amount",
         "whitebit_usdt",
         R"([{"market":"BTC_PERP","amount":"-0.5","basePrice":"100","liquidationPrice":"140","leverage":"10"}])",
         "POST /api/v4/collateral-account/positions/open",
         R"({"nonce":1700000000000,"request":"/api/v4/collateral-account/positions/open"})",
         {"BTC_PERP short 0.5 @100 liq 140 x10 close 0.5 #7"}},
        {"bitget sizes as the venue gives them",
         "bitget_usdt",
         R"({"code":"00000","data":[{"symbol":"BTCUSDT","holdSide":"long","total":"0.3","openPriceAvg":"100","liquidationPrice":"60","leverage":"10"}]})",
         "GET /api/v2/mix/position/all-position?productType=USDT-FUTURES&marginCoin=USDT",
         "",
         {"BTCUSDT long 0.3 @100 liq 60 x10 close 0.3 #7"}},
        {"orangex by direction",
         "orangex_usdt",
         R"({"jsonrpc":"2.0","result":[{"instrument_name":"BTC-USDT-PERPETUAL","size":"-1","direction":"sell","average_price":"100","liquid_price":"150","leverage":"5"}]})",
         "POST /api/v1/private/get_positions",
         R"({"id":1,"jsonrpc":"2.0","method":"/private/get_positions","params":{"currency":"PERPETUAL","kind":"perpetual"}})",
         {"BTC-USDT-PERPETUAL short 1 @100 liq 150 x5 close 1 #7"}},
        {"grvt names the trading account",
         "grvt_perp",
         R"({"result":[{"instrument":"BTC_USDT_Perp","size":"-0.2","entry_price":"100","est_liquidation_price":"150","leverage":"10"}]})",
         "POST /full/v1/positions",
         R"({"kind":["PERPETUAL"],"sub_account_id":"123"})",
         {"BTC_USDT_Perp short 0.2 @100 liq 150 x10 close 0.2 #7"},
         {},
         "123"},
    };
    for (const PositionCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Installed before the client is built, so that a request sent at any point of the case
        // gets this reply.
        answer(c.reply);
        auto client = positions_client(c.venue_id, c.key, c.passphrase);
        // Needed before the call, since the rows are converted while they are read: gate's 5
        // contracts at 0.001 become 0.005.
        for (const auto& [symbol, spec] : c.specs) client->caches().set_contract_spec(symbol, spec);
        // Taken after the client is ready, so just the requests of the call itself are counted.
        const std::size_t before = sent();
        const auto list = positions(*client);
        EXPECT_EQ(lines_of(list), c.rows);
        const auto requests = requests_since(before);
        // Has to stop the test on failure, as the checks below read element 0.
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_TRUE((requests[0].method + " " + requests[0].target).starts_with(c.target))
            << requests[0].method << " " << requests[0].target;
        // The cdc body contains a signature, so the case fixes just the part from the method to
        // the parameters. Other bodies must match in full, including an empty one for GET.
        if (c.body_holds) {
            EXPECT_NE(requests[0].body.find(c.body), std::string::npos) << requests[0].body;
        } else {
            EXPECT_EQ(requests[0].body, c.body);
        }
        // Each pass points the hosts at the fake again through positions_client, so nothing needs
        // to remain from this one.
        clear_endpoint_overrides();
    }
}

// What the caches of the four arms that keep one hold after a call.
struct CacheCase {
    const char* name;
    const char* venue_id;
    // Sent last in the test, as it is the one reply expected to change the caches.
    std::string good;       // a reply with rows
    // Its status fields report success, where the venue has them, so the error has to come from
    // the missing row array and not from a code of the venue.
    std::string malformed;  // an envelope without the row array where it belongs
    // The positions read from the good reply, whose sizes may differ from the cached ones: xt
    // shows 0.3 here but caches 3.
    std::vector<std::string> rows;
    // The caches as a line after the good reply.
    std::string after;
};

// Prints "-" when the symbol has no entry, which differs from an entry with an empty side: after a
// weex short of 4 the line says "0/4".
std::string side_sizes_line(const VenueCaches& caches, std::string_view symbol) {
    const auto sizes = caches.side_sizes(symbol);
    if (!sizes) return std::string(symbol) + " -";
    return std::string(symbol) + " " + format_trimmed_decimal(sizes->long_size) + "/" +
           format_trimmed_decimal(sizes->short_size);
}

// Puts all three caches in one line, so a single comparison also catches a change to a cache that
// the venue should leave alone. Before any reply the seeded line reads "BTCUSDT - OLD 1/1 ids -
// OLD9 symbols OLDSYM".
std::string caches_line(const VenueCaches& caches) {
    std::string ids;
    // The ids follow the order of this list, so "ids p-1 -" means that BTCUSDT has one and OLD has
    // none.
    for (const char* symbol : {"BTCUSDT", "OLD"}) ids += " " + caches.position_id(symbol).value_or("-");
    std::string symbols;
    // Symbols appear in the order the cache yields them; the phemex case expects BTCUSDT before
    // OLDSYM although it was added later.
    for (const std::string& symbol : caches.order_symbols()) symbols += " " + symbol;
    return side_sizes_line(caches, "BTCUSDT") + " " + side_sizes_line(caches, "OLD") + " ids" + ids +
           " symbols" + symbols;
}

// Sends each venue a failed request, a malformed reply and a good one, in that order, on the same
// client. The first two must leave the caches exactly as seeded, so a bad answer cannot wipe what
// an earlier read stored. The good one must change just the cache that the venue keeps.
TEST_F(VenuePositionsTest, CachesFollowAReadableReplyOnly) {
    // Xt and weex replace the side sizes, so OLD disappears from them. Xt stores the raw 3/2 while
    // its rows show 0.3 and 0.2 after the contract size of 0.1. Weex sizes are not multiplied, and
    // its entry price comes from 400 / 4 = 100. Bitunix replaces the position ids and leaves the
    // sizes alone. Phemex adds to the traded symbols instead of replacing them, so OLDSYM stays,
    // and its row with side "None" yields neither a position nor a symbol.
    const CacheCase cases[] = {
        {"xt sizes per side, as read and without the contract size",
         "xt_usdt",
         R"({"returnCode":0,"result":[{"symbol":"BTCUSDT","positionSide":"LONG","positionSize":"3","entryPrice":"100","leverage":5},
            {"symbol":"BTCUSDT","positionSide":"SHORT","positionSize":"2","entryPrice":"110","leverage":5}]})",
         R"({"returnCode":0,"result":{"items":[]}})",
         {"BTCUSDT long 0.3 @100 liq 0 x5 close 0.3 #7", "BTCUSDT short 0.2 @110 liq 0 x5 close 0.2 #7"},
         "BTCUSDT 3/2 OLD - ids - OLD9 symbols OLDSYM"},
        {"weex replaces its sizes whole",
         "weex_usdt",
         R"([{"symbol":"BTCUSDT","side":"SHORT","size":"-4","openValue":"400","liquidatePrice":"130","leverage":"3"}])",
         R"({"list":[]})",
         {"BTCUSDT short 4 @100 liq 130 x3 close 4 #7"},
         "BTCUSDT 0/4 OLD - ids - OLD9 symbols OLDSYM"},
        {"bitunix keeps the position ids",
         "bitunix_usdt",
         R"({"code":0,"data":[{"symbol":"BTCUSDT","side":"BUY","qty":"1","avgOpenPrice":"100","liqPrice":"50","leverage":"10","positionId":"p-1"}]})",
         R"({"code":0,"data":{"positionList":[]}})",
         {"BTCUSDT long 1 @100 liq 50 x10 close 1 #7"},
         "BTCUSDT - OLD 1/1 ids p-1 - symbols OLDSYM"},
        {"phemex grows the traded symbols",
         "phemex_usdt",
         R"({"code":0,"data":{"positions":[{"symbol":"BTCUSDT","side":"Sell","sizeRq":"-0.5","avgEntryPriceRp":"100","liquidationPriceRp":"150","leverageRr":"-10"},
            {"symbol":"ETHUSDT","side":"None","sizeRq":"0"}]}})",
         R"({"code":0,"data":{"account":{}}})",
         {"BTCUSDT short 0.5 @100 liq 150 x-10 close 0.5 #7"},
         "BTCUSDT - OLD 1/1 ids - OLD9 symbols BTCUSDT OLDSYM"},
    };
    for (const CacheCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto client = positions_client(c.venue_id);
        // The size of 0.1 makes a converted quantity differ from the raw one, so a mix-up between
        // rows and cache shows.
        client->caches().set_contract_spec("BTCUSDT", {0.1, 1});
        // OLD stands for data from an earlier read and occurs in none of the replies. If it is
        // gone afterwards, the cache was replaced; if it remains, the cache was kept or extended.
        client->caches().set_side_sizes({{"OLD", SideSizes{1, 1}}});
        client->caches().set_position_ids({{"OLD", "OLD9"}});
        client->caches().add_order_symbol("OLDSYM");
        // The snapshot is compared after each of the two bad replies.
        const std::string seeded = caches_line(client->caches());

        answer("down", 500);
        // Just the failure matters here; the text of the error is not compared.
        EXPECT_FALSE(positions(*client));
        EXPECT_EQ(caches_line(client->caches()), seeded) << "after a failed request";

        // The request itself succeeds this time, so this checks the reading step and not the HTTP
        // status.
        answer(c.malformed);
        EXPECT_EQ(lines_of(positions(*client)), std::vector<std::string>{"error: unexpected reply"});
        EXPECT_EQ(caches_line(client->caches()), seeded) << "after a malformed reply";

        // Comes last because it changes the caches, after which the comparison with the snapshot
        // would no longer hold.
        answer(c.good);
        EXPECT_EQ(lines_of(positions(*client)), c.rows);
        EXPECT_EQ(caches_line(client->caches()), c.after);
        clear_endpoint_overrides();
    }
}

// An empty array, or null in its place, is a normal answer for an account without positions: the
// call succeeds with no rows. It also counts as readable, so venues that cache side sizes must
// forget the old ones.
TEST_F(VenuePositionsTest, AnEmptyOrNullRowListIsNoPositions) {
    const struct {
        const char* venue_id;
        std::string reply;
    } cases[] = {
        {"xt_usdt", R"({"returnCode":0,"result":[]})"},
        {"xt_usdt", R"({"returnCode":0,"result":null})"},
        {"weex_usdt", "[]"},
        {"phemex_usdt", R"({"code":0,"data":{"positions":null}})"},
        {"hyperliquid", R"({"assetPositions":[]})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        auto client = positions_client(c.venue_id);
        // Gives the cache something to lose, since an absent entry would otherwise prove nothing.
        client->caches().set_side_sizes({{"OLD", SideSizes{1, 1}}});
        answer(c.reply);
        // An empty vector also rules out an error, which lines_of would show as one line.
        EXPECT_EQ(lines_of(positions(*client)), std::vector<std::string>{});
        // Phemex and hyperliquid are exempt because an empty list is not expected to clear side
        // sizes for them. The string_view makes this a comparison of text, not of pointers.
        if (std::string_view(c.venue_id) != "phemex_usdt" && std::string_view(c.venue_id) != "hyperliquid") {
            EXPECT_FALSE(client->caches().side_sizes("OLD")) << "sizes of a reply without positions";
        }
        clear_endpoint_overrides();
    }
}

// Covers the opposite of the empty list: the row array is missing or is another kind of value.
// Reading that as "no positions" would hide open ones, so the call has to return the error.
TEST_F(VenuePositionsTest, ABodyThatIsNoRowArrayIsAnError) {
    // Okx has an object where the array belongs, hyperliquid, kraken and cdc lack the field, and
    // bitfinex sends an object instead of a top-level array.
    const struct {
        const char* venue_id;
        std::string reply;
    } cases[] = {
        {"okx_swap", R"({"code":"0","data":{"pos":"1"}})"},
        {"hyperliquid", R"({"marginSummary":{}})"},
        {"kraken_perp", R"({"result":"success"})"},
        {"cdc_perp", R"({"id":1,"code":0,"result":{}})"},
        {"bitfinex_perp", R"({"a":1})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.venue_id);
        auto client = positions_client(c.venue_id);
        answer(c.reply);
        EXPECT_EQ(lines_of(positions(*client)), std::vector<std::string>{"error: unexpected reply"});
        clear_endpoint_overrides();
    }
}

// The id is the third argument of positions_client. "12a" has to be refused before anything is
// sent, with the same text as in the open orders test.
TEST_F(VenuePositionsTest, AGrvtAccountIdThatIsNoNumberSendsNothing) {
    auto client = positions_client("grvt_perp", "key", "12a");
    // A valid empty list is ready, so if the check were skipped the call would succeed and the
    // comparison below would fail.
    answer(R"({"result":[]})");
    const std::size_t before = sent();
    EXPECT_EQ(lines_of(positions(*client)),
              std::vector<std::string>{"error: Trading account ID должен быть числом (Grvt → API keys)"});
    EXPECT_EQ(sent(), before);
}

// Calls the filters that decide which raw rows count as open positions. It is a plain TEST because
// they need just a JSON value, with no client or server.
TEST(PositionRowPredicates, WhichRowsAreOpenPositions) {
    // Bitfinex rows need at least three elements, a perpetual symbol and a non-zero amount, given
    // as a number or as decimal text. Cdc goes by the "-PERP" suffix, so a name of just the suffix
    // passes, and a zero quantity does not. Binance takes just the exact text "BOTH" with a
    // non-zero amount; "both" in lower case is refused.
    const struct {
        const char* name;
        // The three filters share this signature, so one table and one loop serve them all.
        bool (*test)(const boost::json::value&);
        const char* row;
        bool open;
    } cases[] = {
        {"bitfinex perpetual", bitfinex::is_bitfinex_perp_row, R"(["tBTCF0:USTF0","ACTIVE",-0.1])", true},
        {"bitfinex amount as decimal text", bitfinex::is_bitfinex_perp_row, R"(["tBTCF0:USTF0","A","-0.1"])",
         true},
        {"bitfinex amount text that is no number", bitfinex::is_bitfinex_perp_row,
         R"(["tBTCF0:USTF0","A","abc"])", false},
        {"bitfinex amount of another kind", bitfinex::is_bitfinex_perp_row, R"(["tBTCF0:USTF0","A",true])",
         false},
        {"bitfinex flat", bitfinex::is_bitfinex_perp_row, R"(["tBTCF0:USTF0","A",0])", false},
        {"bitfinex margin pair", bitfinex::is_bitfinex_perp_row, R"(["tBTCUSD","A",1])", false},
        {"bitfinex two elements", bitfinex::is_bitfinex_perp_row, R"(["tBTCF0:USTF0","A"])", false},
        {"bitfinex empty array", bitfinex::is_bitfinex_perp_row, "[]", false},
        {"bitfinex object", bitfinex::is_bitfinex_perp_row, R"({"0":"tBTCF0:USTF0"})", false},
        {"cdc perpetual", cdc::is_cdc_perp_position, R"({"instrument_name":"BTCUSD-PERP","quantity":"-2"})",
         true},
        {"cdc name of just the suffix", cdc::is_cdc_perp_position,
         R"({"instrument_name":"-PERP","quantity":1})", true},
        {"cdc spot pair", cdc::is_cdc_perp_position, R"({"instrument_name":"BTC_USDT","quantity":"1"})",
         false},
        {"cdc flat", cdc::is_cdc_perp_position, R"({"instrument_name":"BTCUSD-PERP","quantity":"0"})", false},
        {"binance one-way", binance::is_binance_one_way_position,
         R"({"positionSide":"BOTH","positionAmt":"-1"})", true},
        {"binance hedged side", binance::is_binance_one_way_position,
         R"({"positionSide":"LONG","positionAmt":"1"})", false},
        {"binance side in lower case", binance::is_binance_one_way_position,
         R"({"positionSide":"both","positionAmt":"1"})", false},
        {"binance flat", binance::is_binance_one_way_position, R"({"positionSide":"BOTH","positionAmt":"0"})",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The row is parsed for each case, so the text in the table must be valid JSON; parse
        // throws on anything else and the test fails.
        EXPECT_EQ(c.test(boost::json::parse(c.row)), c.open);
    }
}

}  // namespace
}  // namespace dudovevo
