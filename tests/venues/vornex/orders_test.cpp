/*
 * Pins the exact texts of Vornex order forms and account reads: field names, their values, the
 * multipart framing and the query strings. The builders are called with literal arguments and
 * their results compared whole, with no client or network involved. A form starts as a list of
 * name and value pairs, and the multipart writer turns such a list into the request body.
 */
#include "venues/vornex/orders.hpp"

#include <gtest/gtest.h>

#include "venues/vornex/account.hpp"

namespace dudovevo::vornex {
namespace {

TEST(VornexOrderFormTest, BusinessTypeIsTheTextAfterTheLastDash) {
    EXPECT_EQ(business_type("BTC-USDT"), "USDT");
    EXPECT_EQ(business_type("A-B-USDC"), "USDC");
    // Without a dash the whole text comes back, not an empty one.
    EXPECT_EQ(business_type("BTCUSDT"), "BTCUSDT");
}

TEST(VornexOrderFormTest, FieldsInTheirOrder) {
    // Six values come from the caller and the rest are constants, apart from business_type, which
    // is the USDT after the dash in ETH-USDT. Price and quantity pass through as text, so 100.50
    // keeps its last zero.
    const FormFields create = create_fields({.side = "BUY_CLOSE",
                                             .price_text = "100.50",
                                             .leverage_text = "20",
                                             .symbol = "ETH-USDT",
                                             .client_order_id = "1700000000000",
                                             .quantity_text = "0.12"});
    EXPECT_EQ(create, (FormFields{{"side", "BUY_CLOSE"},
                                  {"type", "LIMIT"},
                                  {"price", "100.50"},
                                  {"price_type", "INPUT"},
                                  {"leverage", "20"},
                                  {"symbol_id", "ETH-USDT"},
                                  {"client_order_id", "1700000000000"},
                                  {"time_in_force", "GTC"},
                                  {"is_all", "0"},
                                  {"check_risk", "1"},
                                  {"quantity_base", "0.12"},
                                  {"position_mode", "0"},
                                  {"business_type", "USDT"}}));
    // The order id is the first argument and the client order id the second; both are plain text,
    // so swapping them would still compile.
    EXPECT_EQ(cancel_fields("77", "5"),
              (FormFields{{"order_id", "77"}, {"client_order_id", "5"}, {"type", "LIMIT"}}));
    // The flag is written as a digit: false gives is_long 0.
    EXPECT_EQ(close_fields("5", "BTC-USDT", false), (FormFields{{"client_order_id", "5"},
                                                                {"symbol_id", "BTC-USDT"},
                                                                {"is_long", "0"},
                                                                {"is_auto_retry", "1"},
                                                                {"position_mode", "0"}}));
}

TEST(VornexOrderFormTest, MultipartBodyWithTheGivenBoundary) {
    // Each part opens with two dashes and the boundary, and an empty line separates its header
    // from the value. Only the closing line has two more dashes after the boundary. Line ends are
    // CRLF, as multipart bodies require.
    EXPECT_EQ(multipart_body({{"a", "1"}, {"b", "x y"}}, "BND"),
              "--BND\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\n1\r\n"
              "--BND\r\nContent-Disposition: form-data; name=\"b\"\r\n\r\nx y\r\n--BND--\r\n");
    // The header names the boundary bare; the leading dashes belong to the body alone.
    EXPECT_EQ(multipart_content_type("BND"), "multipart/form-data; boundary=BND");
}

TEST(VornexAccountReadTest, PathsAndQueries) {
    // The expected queries begin with an ampersand, so they are written to follow an earlier
    // parameter. An empty symbol_id is still sent by name.
    EXPECT_EQ(open_orders_read().query, "&type=LIMIT&limit=50&symbol_id=");
    EXPECT_EQ(positions_read().query, "&from_order_id=0&limit=100&firstReq=true");
    EXPECT_EQ(available_balance_read().path, "/capi/v1/futures/asset/available");
    EXPECT_EQ(available_balance_read().query, "&token_ids=USDT&unit=USDT&business_type=USDT");
    EXPECT_EQ(my_trades_read(1234).path, "/bapi/v1/futures/order/my_trades");
    // The argument 1234 ends up in start_time; the other parameters are fixed.
    EXPECT_EQ(
        my_trades_read(1234).query,
        "&time_range=14d&type=LIMIT&limit=500&symbol_id=&business_type=USDT&account_id=&start_time=1234");
}

}  // namespace
}  // namespace dudovevo::vornex
