#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <sstream>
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
#include "venues/spot_pair_caches.hpp"

// Its own namespace: the other order fixtures may use the same short names.
namespace dudovevo::spot_arms {

// One row as a line, so that a mismatch shows which field differs.
inline std::string row_line(const OrderRow& row) {
    std::ostringstream out;
    out << row.order_id << " | " << row.symbol << " | " << row.side << " | " << row.qty_text << " | "
        << row.price << " | " << row.connection_id;
    return out.str();
}

inline std::vector<std::string> row_lines(const std::vector<OrderRow>& rows) {
    std::vector<std::string> out;
    for (const OrderRow& row : rows) out.push_back(row_line(row));
    return out;
}

inline void expect_rows(const std::vector<OrderRow>& rows, const std::vector<std::string>& expected) {
    EXPECT_EQ(row_lines(rows), expected);
}

inline void expect_row(const std::optional<OrderRow>& row, const std::optional<std::string>& expected) {
    if (expected) {
        ASSERT_TRUE(row.has_value()) << *expected;
        EXPECT_EQ(row_line(*row), *expected);
    } else {
        EXPECT_FALSE(row.has_value()) << row_line(*row);
    }
}

// What a request reached the venue as: method, target (path and query) and body bytes.
struct SentRequest {
    std::string method;
    std::string target;
    std::string body;
};

inline void expect_sent(const RecordedRequest& sent, const SentRequest& expected) {
    EXPECT_EQ(sent.method, expected.method);
    EXPECT_EQ(sent.target, expected.target);
    EXPECT_EQ(sent.body, expected.body);
}

inline void expect_placed(const Result<SpotPlaced>& placed, const std::optional<std::string>& id,
                          std::string_view status = "NEW") {
    ASSERT_TRUE(placed) << placed.error().text;
    EXPECT_EQ(placed->order_id, id);
    EXPECT_EQ(placed->status, status);
}

// The spot operations of one client through the dispatch switches, with the client's pair caches.
class SpotArmTest : public OrderArmTest {
  protected:
    Result<SpotPlaced> spot_place(VenueClient& client, LimitOrder order) {
        return await(spot_place_limit_order(client, pairs_, std::move(order)));
    }
    Result<void> spot_sell(VenueClient& client, std::string symbol, std::string quantity_text) {
        return await(spot_market_sell(client, pairs_, std::move(symbol), std::move(quantity_text)));
    }
    Result<void> spot_cancel(VenueClient& client, std::string symbol, std::string order_id) {
        return await(spot_cancel_order(client, pairs_, std::move(symbol), std::move(order_id)));
    }
    Result<OpenOrderList> spot_orders(VenueClient& client, std::uint32_t connection_id) {
        return await(spot_open_orders(client, pairs_, connection_id));
    }

    // The one request an operation sent since `before`.
    RecordedRequest only_request_since(std::size_t before) const {
        auto sent = requests_since(before);
        EXPECT_EQ(sent.size(), 1u);
        return sent.empty() ? RecordedRequest{} : sent.front();
    }

    // What a table of spot operations shares: the order placed, the quantity sold and the order
    // cancelled, all on the order's symbol.
    struct SpotOpArgs {
        LimitOrder order;
        std::string sell_quantity;
        std::string order_id;
    };

    // One spot operation against one scripted reply: its outcome checked, the one request it sent given
    // back.
    RecordedRequest run_spot_op(VenueClient& client, OrderOp op, const SpotOpArgs& args, FakeResponse reply,
                                const Outcome& expected) {
        server_.push_response(std::move(reply));
        const std::size_t before = server_.requests().size();
        switch (op) {
            case OrderOp::Place: {
                const auto placed = spot_place(client, args.order);
                if (expected.ok) {
                    expect_placed(placed, expected.id);
                } else {
                    expect_refusal(placed, expected.error);
                }
                break;
            }
            case OrderOp::Close:
                expect_outcome(spot_sell(client, args.order.symbol, args.sell_quantity), expected);
                break;
            case OrderOp::Leverage: break;
            case OrderOp::Cancel:
                expect_outcome(spot_cancel(client, args.order.symbol, args.order_id), expected);
                break;
        }
        return only_request_since(before);
    }

    SpotPairCache pairs_;
};

}  // namespace dudovevo::spot_arms
