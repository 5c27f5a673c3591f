/*
 * Runs fetch_binance_income against a local fake server and checks the request it sends and that
 * the body or the error comes back as received.
 */
#include "pnl/binance_income.hpp"

#include <gtest/gtest.h>

#include "core/venue_id.hpp"
#include "sessions/signing_fake_venue.hpp"

namespace dudovevo {
namespace {

class BinanceIncomeTest : public SigningFakeVenueTest {
  protected:
    std::shared_ptr<BinanceClient> client() {
        // This comes before the config is built, because endpoint() is read while building it.
        point_at_fake({Endpoint::BinanceUsdmRest});
        return new_binance_client(VenueId::BinanceUsdm, "loop-key", "loop-secret",
                                  BinanceConfig{endpoint(Endpoint::BinanceUsdmRest), {}, "Binance"});
    }
};

TEST_F(BinanceIncomeTest, SendsOnePageQueryAndHandsBackTheBodyUnread) {
    // The text after the list makes the body invalid JSON, so a fetch that parsed it could not
    // return it unchanged.
    server_.push_response(json_reply(200, R"([{"symbol":"BTCUSDT","income":"-0.1"}] trailing)"));
    const auto body = await(fetch_binance_income(client(), "COMMISSION", 1700000000000));
    ASSERT_TRUE(body) << body.error().text;
    EXPECT_EQ(*body, R"([{"symbol":"BTCUSDT","income":"-0.1"}] trailing)");
    const auto sent = server_.requests();
    ASSERT_EQ(sent.size(), 1U);
    EXPECT_EQ(sent[0].method, "GET");
    // The comparison stops at "timestamp=", since the value after it depends on the clock.
    EXPECT_TRUE(sent[0].target.starts_with(
        "/fapi/v1/income?incomeType=COMMISSION&startTime=1700000000000&limit=1000&timestamp="))
        << sent[0].target;
}

TEST_F(BinanceIncomeTest, PassesTheRequestErrorOn) {
    server_.push_response(json_reply(401, R"({"code":-2015})"));
    const auto body = await(fetch_binance_income(client(), "REALIZED_PNL", 0));
    ASSERT_FALSE(body);
    // The error keeps both the HTTP status line and the venue's body.
    EXPECT_EQ(body.error().text, R"(HTTP 401 Unauthorized: {"code":-2015})");
}

}  // namespace
}  // namespace dudovevo
