#include "core/text.hpp"

namespace dudovevo {

std::string underscore_to_dash(std::string_view symbol) {
    auto cut = symbol.find('_');
    if (cut == std::string_view::npos) return std::string(symbol);
    std::string out(symbol.substr(cut + 1));
    out += '-';
    out += symbol.substr(0, cut);
    return out;
}

}  // namespace dudovevo
