#pragma once

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "core/result.hpp"
#include "market/order_row.hpp"
#include "venues/dispatch/open_orders.hpp"

namespace dudovevo {

// The rows a listing gave, in order, and whether it was marked cut.
inline void expect_rows(const Result<OpenOrderList>& list, const std::vector<OrderRow>& rows,
                        bool cut = false) {
    ASSERT_TRUE(list) << list.error().text;
    EXPECT_EQ(list->rows, rows);
    EXPECT_EQ(list->cut, cut);
}

inline void expect_list_error(const Result<OpenOrderList>& list, std::string_view text) {
    ASSERT_FALSE(list);
    EXPECT_EQ(list.error().text, text);
}

}  // namespace dudovevo
