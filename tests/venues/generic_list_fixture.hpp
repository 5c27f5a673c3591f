#pragma once

#include <gtest/gtest.h>

#include <boost/asio/awaitable.hpp>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/endpoints.hpp"
#include "core/runtime.hpp"
#include "core/task.hpp"
#include "core/venue_id.hpp"
#include "support/fake_http_server.hpp"
#include "transport/proxy_registry.hpp"
#include "venues/dispatch/instrument_list.hpp"
#include "venues/venue_instrument_text.hpp"

namespace dudovevo {

// Every REST base the generic lists use.
inline const std::vector<Endpoint> kGenericListBases = {
    Endpoint::ApexRest,          Endpoint::BingxRest,         Endpoint::BitfinexPublicRest,
    Endpoint::BitgetRest,        Endpoint::BithumbRest,       Endpoint::BitunixRest,
    Endpoint::BlofinRest,        Endpoint::CdcRest,           Endpoint::GateRest,
    Endpoint::GrvtMarketData,    Endpoint::HtxFuturesRest,    Endpoint::HtxSpotRest,
    Endpoint::HyperliquidApi,    Endpoint::KrakenFuturesRest, Endpoint::KrakenSpotRest,
    Endpoint::KucoinFuturesRest, Endpoint::KucoinSpotRest,    Endpoint::LbankRest,
    Endpoint::LighterRest,       Endpoint::MexcRest,          Endpoint::OkxRest,
    Endpoint::OrangexRest,       Endpoint::OurbitRest,        Endpoint::PhemexRest,
    Endpoint::UpbitRest,         Endpoint::WeexRest,          Endpoint::WhitebitRest,
    Endpoint::XtFuturesRest,     Endpoint::XtSpotRest,
};

// One venue's replies by target and the rows they give, as described() writes them.
struct ListCase {
    VenueId venue;
    std::map<std::string, std::string> replies;
    std::vector<std::string> rows;
};

// The given bases point at one plain-HTTP fake on this machine; the fake answers by request target.
class GenericListTest : public ::testing::Test {
  protected:
    using Rows = Result<std::vector<VenueInstrument>>;

    void SetUp() override {
        ASSERT_TRUE(point_at_fake(kGenericListBases));
        install_proxy_registry({});
    }
    void TearDown() override {
        install_proxy_registry({});
        clear_endpoint_overrides();
    }

    std::string fake_base() const { return "http://127.0.0.1:" + std::to_string(server_.port()); }

    Result<void> point_at_fake(const std::vector<Endpoint>& roles) {
        std::map<std::string, std::string> overrides;
        for (Endpoint role : roles) overrides[std::string(endpoint_row(role).base)] = fake_base();
        return set_endpoint_overrides(overrides);
    }

    // Each target gets its response; any other target a 404 page, which is not JSON, so a wrong path
    // shows as an error.
    void serve(std::map<std::string, FakeResponse> by_target) {
        server_.set_handler([by_target = std::move(by_target)](const RecordedRequest& request) {
            const auto it = by_target.find(request.target);
            if (it != by_target.end()) return it->second;
            return FakeResponse{.status = 404, .body = "<html>no route " + request.target + "</html>"};
        });
    }
    void serve_bodies(const std::map<std::string, std::string>& bodies) {
        std::map<std::string, FakeResponse> by_target;
        for (const auto& [target, body] : bodies) by_target[target] = FakeResponse{.body = body};
        serve(std::move(by_target));
    }

    Rows load(VenueId venue) {
        std::optional<Rows> out;
        run_until_complete(runtime_, "instruments " + std::string(stored_id(venue)), run_load(venue, &out));
        return out ? std::move(*out) : Rows(Error{"the load did not finish"});
    }

    static boost::asio::awaitable<void> run_load(VenueId venue, std::optional<Rows>* out) {
        out->emplace(co_await load_instrument_list(venue));
    }

    // Each case served alone and loaded; its rows must be exactly the expected ones.
    template <std::size_t N>
    void expect_lists(const ListCase (&cases)[N]) {
        for (const ListCase& c : cases) {
            SCOPED_TRACE(stored_id(c.venue));
            serve_bodies(c.replies);
            const auto rows = load(c.venue);
            ASSERT_TRUE(rows) << rows.error().text;
            EXPECT_EQ(described(*rows), c.rows);
        }
    }

    FakeHttpServer server_;
    Runtime runtime_{2};
};

}  // namespace dudovevo
