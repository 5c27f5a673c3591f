/*
 * A resumable linear search in which the caller's span is itself the cursor.
 */
#include "account/opposite_position.hpp"

namespace dudovevo {

std::optional<PositionRow> find_opposite_position(std::span<const PositionRow>& rest, std::string_view symbol,
                                                  bool is_buy) {
    while (!rest.empty()) {
        const PositionRow& row = rest.front();
        // Shrinks before the test, so the next call starts after a returned match.
        rest = rest.subspan(1);
        if (row.symbol == symbol && row.is_long != is_buy) return row;
    }
    return std::nullopt;
}

}  // namespace dudovevo
