#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/connections.hpp"
#include "core/endpoints.hpp"
#include "core/result.hpp"
#include "sessions/signing_fake_venue.hpp"
#include "sessions/venue_client.hpp"
#include "support/fake_http_server.hpp"
#include "venues/dispatch/cancel_order.hpp"
#include "venues/dispatch/close_position.hpp"
#include "venues/dispatch/place_limit_order.hpp"
#include "venues/dispatch/set_leverage.hpp"
#include "venues/key_check.hpp"

namespace dudovevo {

// Every REST host a futures arm of the generic client reads its account rows (positions, fills) from.
inline const std::vector<Endpoint> kFuturesAccountHosts = {
    Endpoint::OkxRest,        Endpoint::BitgetRest,        Endpoint::GateRest,
    Endpoint::MexcRest,       Endpoint::KucoinFuturesRest, Endpoint::BingxRest,
    Endpoint::HtxFuturesRest, Endpoint::HyperliquidApi,    Endpoint::PhemexRest,
    Endpoint::BlofinRest,     Endpoint::XtFuturesRest,     Endpoint::BitunixRest,
    Endpoint::WhitebitRest,   Endpoint::KrakenFuturesRest, Endpoint::CdcRest,
    Endpoint::OrangexRest,    Endpoint::GrvtTrading,       Endpoint::BinanceCoinmRest,
    Endpoint::BitfinexRest,   Endpoint::WeexRest,
};

// What a builder row expects: the call as the signer gets it.
inline void expect_call(const SignedCall& built, const SignedCall& expected) {
    EXPECT_EQ(built.method, expected.method);
    EXPECT_EQ(built.path, expected.path);
    EXPECT_EQ(built.query, expected.query);
    EXPECT_EQ(built.body, expected.body);
}

// A builder's request, or the text it refused with.
inline void expect_call(const Result<SignedCall>& call, const SignedCall& expected) {
    ASSERT_TRUE(call) << call.error().text;
    EXPECT_EQ(call->method, expected.method);
    EXPECT_EQ(call->path, expected.path);
    EXPECT_EQ(call->query, expected.query);
    EXPECT_EQ(call->body, expected.body);
}

template <class T>
void expect_refusal(const Result<T>& result, std::string_view text) {
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().text, text);
}

enum class OrderOp : std::uint8_t { Place, Close, Leverage, Cancel };

// What an operation gave: success (with the id where it names one) or the error text.
struct Outcome {
    bool ok = true;
    std::optional<std::string> id;  // placements only
    std::string error;

    static Outcome success(std::optional<std::string> id = std::nullopt) { return {true, std::move(id), ""}; }
    static Outcome failure(std::string text) { return {false, std::nullopt, std::move(text)}; }
};

inline void expect_outcome(const Result<std::optional<std::string>>& result, const Outcome& expected) {
    if (expected.ok) {
        ASSERT_TRUE(result) << result.error().text;
        EXPECT_EQ(*result, expected.id);
    } else {
        expect_refusal(result, expected.error);
    }
}

inline void expect_outcome(const Result<void>& result, const Outcome& expected) {
    if (expected.ok) {
        ASSERT_TRUE(result) << result.error().text;
    } else {
        expect_refusal(result, expected.error);
    }
}

// The order operations of one generic client through the dispatch switches, against the loopback
// venue, on a pinned wall clock.
class OrderArmTest : public SigningFakeVenueTest {
  protected:
    static constexpr std::int64_t kNowMs = 1'700'000'000'000;

    void SetUp() override {
        sources_.clock = [] { return kNowMs; };
    }

    std::unique_ptr<VenueClient> client_with(VenueId venue, Credentials credentials) {
        return std::make_unique<VenueClient>(venue, credentials, build_http_client(std::nullopt), sources_);
    }

    Result<std::optional<std::string>> place(VenueClient& client, LimitOrder order) {
        return await(place_limit_order(client, std::move(order)));
    }
    Result<void> close(VenueClient& client, MarketClose close) {
        return await(close_position(client, std::move(close)));
    }
    Result<void> leverage(VenueClient& client, std::string symbol, std::uint32_t value) {
        return await(set_leverage(client, std::move(symbol), value));
    }
    Result<void> cancel(VenueClient& client, std::string symbol, std::string order_id) {
        return await(cancel_order(client, std::move(symbol), std::move(order_id)));
    }

    std::vector<RecordedRequest> requests_since(std::size_t before) const {
        auto all = server_.requests();
        return {all.begin() + static_cast<std::ptrdiff_t>(before), all.end()};
    }

    // What a table of the four operations shares: the order placed, the position closed, the leverage
    // set and the order cancelled, all on the order's symbol.
    struct OpArgs {
        LimitOrder order;
        MarketClose close;
        std::uint32_t leverage = 3;
        std::string order_id;
    };

    // One operation against one scripted reply: its outcome checked, the requests it sent given back.
    std::vector<RecordedRequest> run_op(VenueClient& client, OrderOp op, const OpArgs& args,
                                        const std::string& reply, const Outcome& expected) {
        server_.push_response(json_reply(200, reply));
        const std::size_t before = server_.requests().size();
        switch (op) {
            case OrderOp::Place: expect_outcome(place(client, args.order), expected); break;
            case OrderOp::Close: expect_outcome(close(client, args.close), expected); break;
            case OrderOp::Leverage:
                expect_outcome(leverage(client, args.order.symbol, args.leverage), expected);
                break;
            case OrderOp::Cancel:
                expect_outcome(cancel(client, args.order.symbol, args.order_id), expected);
                break;
        }
        return requests_since(before);
    }

    // Each named header is there and not empty.
    static void expect_headers(const RecordedRequest& request, const std::vector<std::string>& names) {
        for (const std::string& name : names) {
            SCOPED_TRACE(name);
            const auto value = request.header(name);
            ASSERT_TRUE(value.has_value());
            EXPECT_FALSE(value->empty());
        }
    }

    std::unique_ptr<VenueClient> connect(std::string_view venue_id, Endpoint role,
                                         std::string secret = "c2VjcmV0") {
        sources_.clock = [] { return kNowMs; };
        // 32 hex digits, 0...01, 0...02, ...
        sources_.client_ids = [this] {
            std::string id(32, '0');
            id.back() = static_cast<char>('1' + ids_++ % 9);
            return id;
        };
        point_at_fake({role});
        auto client = client_of(venue_id, "key", std::move(secret));
        client->caches().mark_contract_specs_loaded();
        return client;
    }

    // The request the fake saw last, with the auth header the venue's signer adds.
    RecordedRequest last_request(std::string_view auth_header) const {
        const auto requests = server_.requests();
        EXPECT_FALSE(requests.empty());
        if (requests.empty()) return {};
        const RecordedRequest& last = requests.back();
        EXPECT_TRUE(last.header(auth_header).has_value()) << auth_header;
        return last;
    }

    std::size_t sent() const { return server_.requests().size(); }

  private:
    int ids_ = 0;
};

}  // namespace dudovevo
