/*
 * Swaps one connection's rows in a shared list, or looks up a position, inside a single
 * `with_rows` call, so the list's mutex covers the whole step. The two replace functions differ
 * only in the predicate they hand to `replace_rows`, which picks the rows to drop.
 */
#include "account/row_lists.hpp"

#include <algorithm>
#include <iterator>
#include <span>
#include <utility>

#include "account/opposite_position.hpp"
#include "account/placeholder_orders.hpp"

namespace dudovevo {

namespace {

template <class Row, class Drop>
void replace_rows(SharedRows<Row>& list, std::vector<Row> fresh, Drop drop) {
    list.with_rows([&](std::vector<Row>& rows) {
        // The drop comes before the insert: the other way round, the predicate would also erase
        // the fresh rows of the same connection.
        std::erase_if(rows, drop);
        rows.insert(rows.end(), std::make_move_iterator(fresh.begin()), std::make_move_iterator(fresh.end()));
    });
}

}  // namespace

void replace_connection_orders(OrderList& orders, std::uint32_t connection_id, std::vector<OrderRow> fresh) {
    replace_rows(orders, std::move(fresh), [connection_id](const OrderRow& row) {
        return row.connection_id == connection_id && !is_placeholder(row);
    });
}

void replace_connection_positions(PositionList& positions, std::uint32_t connection_id,
                                  std::vector<PositionRow> fresh) {
    replace_rows(positions, std::move(fresh),
                 [connection_id](const PositionRow& row) { return row.connection_id == connection_id; });
}

std::optional<PositionRow> find_opposite_position(const PositionList& positions, std::string_view symbol,
                                                  bool is_buy) {
    return positions.with_rows([&](const std::vector<PositionRow>& rows) {
        // The span selects the overload for plain rows; passing `positions` again would lock the
        // mutex twice.
        std::span<const PositionRow> rest(rows);
        return find_opposite_position(rest, symbol, is_buy);
    });
}

}  // namespace dudovevo
