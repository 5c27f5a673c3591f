/*
 * Gathers symbol texts from an array reply in a single pass, keeping duplicates; an empty result
 * from json_text marks an element to leave out.
 */
#include "venues/symbol_fields.hpp"

#include <boost/json/array.hpp>

#include "core/json.hpp"

namespace dudovevo {

std::vector<std::string> collect_symbol_fields(const boost::json::value& reply) {
    std::vector<std::string> symbols;
    if (!reply.is_array()) return symbols;
    for (const boost::json::value& element : reply.get_array()) {
        std::string symbol = json_text(json_member(element, "symbol"));
        if (!symbol.empty()) symbols.push_back(std::move(symbol));
    }
    return symbols;
}

}  // namespace dudovevo
