/*
 * Reads named fields of a row by looking up the member and passing it, present or not, to the
 * matching JSON reader. The row is held by reference and must outlive the reader.
 */
#include "venues/row_fields.hpp"

#include "core/date_time.hpp"
#include "core/json.hpp"
#include "venues/spot_row_shapes.hpp"

namespace dudovevo {

double RowFields::n(std::string_view key) const { return json_number(json_member(row_, key)); }

std::string RowFields::t(std::string_view key) const { return json_text(json_member(row_, key)); }

bool RowFields::is(std::string_view key, std::string_view text) const {
    return is_json_text(json_member(row_, key), text);
}

std::int64_t RowFields::time(std::string_view key) const { return json_time_ms(json_member(row_, key)); }

}  // namespace dudovevo
