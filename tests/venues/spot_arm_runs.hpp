#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/result.hpp"
#include "market/order_row.hpp"
#include "venues/dispatch/cancel_order.hpp"
#include "venues/dispatch/close_position.hpp"
#include "venues/dispatch/open_orders.hpp"
#include "venues/dispatch/place_limit_order.hpp"
#include "venues/order_arm_fixture.hpp"
#include "venues/request_text.hpp"
#include "venues/spot_pair_caches.hpp"

namespace dudovevo {

enum class SpotOp : std::uint8_t { Place, Sell, Cancel, Open };

// What a spot operation gave: a placement, rows, plain success, or the error text.
struct SpotOutcome {
    bool ok = true;
    SpotPlaced placed{};
    std::vector<OrderRow> rows{};
    bool cut = false;
    std::string error{};

    static SpotOutcome done() { return {}; }
    static SpotOutcome placed_as(std::optional<std::string> id) { return {true, {std::move(id), "NEW"}}; }
    static SpotOutcome listed(std::vector<OrderRow> rows, bool cut = false) {
        return {true, {}, std::move(rows), cut};
    }
    static SpotOutcome failure(std::string text) { return {false, {}, {}, false, std::move(text)}; }
};

// One row of a venue's table: the scripted reply, the request that must reach the venue (the query
// pieces of the call among those on the wire, which carry the signature too) and the outcome.
struct SpotRow {
    const char* name;
    SpotOp op;
    std::string reply;
    SignedCall sent;
    SpotOutcome want;
};

// The spot operations of one generic client through the dispatch switches, against the loopback
// venue, on a pinned wall clock.
class SpotArmTest : public OrderArmTest {
  protected:
    static constexpr std::uint32_t kConnection = 9;

    Result<SpotPlaced> spot_place(VenueClient& client, LimitOrder order) {
        return await(spot_place_limit_order(client, pairs_, std::move(order)));
    }
    Result<void> spot_sell(VenueClient& client, std::string symbol, std::string quantity) {
        return await(spot_market_sell(client, pairs_, std::move(symbol), std::move(quantity)));
    }
    Result<void> spot_cancel(VenueClient& client, std::string symbol, std::string order_id) {
        return await(spot_cancel_order(client, pairs_, std::move(symbol), std::move(order_id)));
    }
    Result<OpenOrderList> spot_open(VenueClient& client) {
        return await(spot_open_orders(client, pairs_, kConnection));
    }

    // `path_prefix` is what the venue's base puts before the paths its calls name.
    static void expect_sent(const RecordedRequest& request, const SignedCall& want,
                            std::string_view path_prefix = "") {
        EXPECT_EQ(request.method, want.method);
        const std::size_t mark = request.target.find('?');
        EXPECT_EQ(request.target.substr(0, mark), std::string(path_prefix) + want.path);
        const std::vector<std::string> on_wire =
            split_query_pieces(mark == std::string::npos ? std::string_view()
                                                         : std::string_view(request.target).substr(mark + 1));
        for (const std::string& piece : split_query_pieces(want.query)) {
            EXPECT_NE(std::find(on_wire.begin(), on_wire.end(), piece), on_wire.end())
                << piece << " in " << request.target;
        }
        EXPECT_EQ(request.body, want.body);
    }

    template <class T>
    static void expect_failure(const Result<T>& result, const SpotOutcome& want) {
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().text, want.error);
    }

    // Each row against the venue: the placement sends `order`, the sell sells 0.5 of its symbol and the
    // cancel cancels `order_id` on it.
    void run_rows(VenueClient& client, const std::vector<SpotRow>& rows, const LimitOrder& order,
                  const std::string& order_id, std::string_view path_prefix = "") {
        for (const SpotRow& row : rows) {
            SCOPED_TRACE(row.name);
            server_.push_response(json_reply(200, row.reply));
            const std::size_t before = server_.requests().size();
            run_one(client, row, order, order_id);
            const auto sent = requests_since(before);
            ASSERT_EQ(sent.size(), 1u);
            expect_sent(sent[0], row.sent, path_prefix);
        }
    }

    void run_one(VenueClient& client, const SpotRow& row, const LimitOrder& order,
                 const std::string& order_id) {
        switch (row.op) {
            case SpotOp::Place: {
                auto placed = spot_place(client, order);
                if (!row.want.ok) return expect_failure(placed, row.want);
                ASSERT_TRUE(placed) << placed.error().text;
                EXPECT_EQ(*placed, row.want.placed);
                return;
            }
            case SpotOp::Sell: {
                auto sold = spot_sell(client, order.symbol, "0.5");
                if (!row.want.ok) return expect_failure(sold, row.want);
                EXPECT_TRUE(sold) << sold.error().text;
                return;
            }
            case SpotOp::Cancel: {
                auto cancelled = spot_cancel(client, order.symbol, order_id);
                if (!row.want.ok) return expect_failure(cancelled, row.want);
                EXPECT_TRUE(cancelled) << cancelled.error().text;
                return;
            }
            case SpotOp::Open: {
                auto listed = spot_open(client);
                if (!row.want.ok) return expect_failure(listed, row.want);
                ASSERT_TRUE(listed) << listed.error().text;
                EXPECT_EQ(listed->rows, row.want.rows);
                EXPECT_EQ(listed->cut, row.want.cut);
                return;
            }
        }
    }

    SpotPairCache pairs_;
};

}  // namespace dudovevo
