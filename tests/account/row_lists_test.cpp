#include "account/row_lists.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace dudovevo {
namespace {

OrderRow order(std::uint32_t connection, std::string id) {
    return new_order_row(connection, std::move(id), "BTCUSDT", true, 100.0, 1.0);
}

PositionRow position(std::uint32_t connection, std::string symbol, bool is_long) {
    return PositionRow{.symbol = std::move(symbol),
                       .leverage = "20",
                       .size = 1.0,
                       .close_size = 1.0,
                       .entry_price = 0.0,
                       .liquidation_price = 0.0,
                       .connection_id = connection,
                       .is_long = is_long};
}

std::vector<std::string> ids(const std::vector<OrderRow>& rows) {
    std::vector<std::string> out;
    for (const OrderRow& r : rows) out.push_back(std::to_string(r.connection_id) + ":" + r.order_id);
    return out;
}

TEST(ReplaceConnectionOrders, SparesOtherConnectionsAndPlaceholders) {
    OrderList orders;
    orders.append(order(2, "a"));
    orders.append(order(1, "old-1"));
    orders.append(order(1, "pending-100"));
    orders.append(order(3, "b"));
    orders.append(order(1, "old-2"));
    orders.append(order(2, "pending-5"));
    replace_connection_orders(orders, 1, {order(1, "new-1"), order(1, "new-2")});
    EXPECT_EQ(ids(orders.copy()),
              (std::vector<std::string>{"2:a", "1:pending-100", "3:b", "2:pending-5", "1:new-1", "1:new-2"}));

    // An empty answer clears the connection's venue rows only.
    replace_connection_orders(orders, 1, {});
    EXPECT_EQ(ids(orders.copy()), (std::vector<std::string>{"2:a", "1:pending-100", "3:b", "2:pending-5"}));
}

TEST(ReplaceConnectionPositions, DropsEveryRowOfTheConnection) {
    PositionList positions;
    positions.append(position(1, "BTCUSDT", true));
    positions.append(position(2, "BTCUSDT", false));
    positions.append(position(1, "ETHUSDT", false));
    replace_connection_positions(positions, 1, {position(1, "SOLUSDT", true)});
    const std::vector<PositionRow> expected = {position(2, "BTCUSDT", false), position(1, "SOLUSDT", true)};
    EXPECT_EQ(positions.copy(), expected);
}

TEST(FindOppositePositionInList, FirstRowOfAnyConnection) {
    PositionList positions;
    EXPECT_EQ(find_opposite_position(positions, "BTCUSDT", true), std::nullopt);
    positions.append(position(1, "BTCUSDT", true));
    EXPECT_EQ(find_opposite_position(positions, "BTCUSDT", true), std::nullopt);
    positions.append(position(2, "BTCUSDT", false));
    positions.append(position(1, "BTCUSDT", false));
    EXPECT_EQ(find_opposite_position(positions, "BTCUSDT", true), position(2, "BTCUSDT", false));
    EXPECT_EQ(find_opposite_position(positions, "BTCUSDT", false), position(1, "BTCUSDT", true));
}

// A reader copying while a writer replaces one connection's rows must only ever see a whole
// replacement, never a half-applied one.
TEST(OrderList, CopiesSeeWholeReplacements) {
    constexpr int kGenerations = 2000;
    constexpr std::size_t kRowsPerGeneration = 8;
    auto orders = std::make_shared<OrderList>();
    orders->append(order(2, "first"));
    orders->append(order(2, "second"));
    auto generation = [](int g) {
        std::vector<OrderRow> rows;
        for (std::size_t i = 0; i < kRowsPerGeneration; ++i)
            rows.push_back(order(1, std::to_string(g) + "-" + std::to_string(i)));
        return rows;
    };
    replace_connection_orders(*orders, 1, generation(0));

    std::atomic<bool> done = false;
    std::thread writer([&] {
        for (int g = 1; g <= kGenerations; ++g) replace_connection_orders(*orders, 1, generation(g));
        done = true;
    });

    int last_seen = 0;
    int copies = 0;
    bool consistent = true;
    while (consistent && (!done || copies == 0)) {
        const std::vector<OrderRow> rows = orders->copy();
        ++copies;
        consistent = rows.size() == 2 + kRowsPerGeneration && rows[0].order_id == "first" &&
                     rows[1].order_id == "second";
        if (!consistent) break;
        const std::string g = rows[2].order_id.substr(0, rows[2].order_id.find('-'));
        for (std::size_t i = 0; i < kRowsPerGeneration; ++i)
            consistent = consistent && rows[2 + i].order_id == g + "-" + std::to_string(i);
        const int seen = std::stoi(g);
        consistent = consistent && seen >= last_seen;
        last_seen = seen;
    }
    writer.join();
    EXPECT_TRUE(consistent) << "after " << copies << " copies";
    EXPECT_EQ(ids(orders->copy()), ids([&] {
                  std::vector<OrderRow> rows = {order(2, "first"), order(2, "second")};
                  for (OrderRow& r : generation(kGenerations)) rows.push_back(std::move(r));
                  return rows;
              }()));
}

}  // namespace
}  // namespace dudovevo
