/*
 * Strips padding zeros from decimal text by shrinking a view and copying only the part it keeps.
 */
#include "venues/decimal_text.hpp"

namespace dudovevo {

std::string trim_decimal_text(std::string_view text) {
    // Without this early return the loops below would turn "100" into "1".
    if (text.find('.') == std::string_view::npos) return std::string(text);
    while (text.ends_with('0')) text.remove_suffix(1);
    while (text.ends_with('.')) text.remove_suffix(1);
    return std::string(text);
}

}  // namespace dudovevo
