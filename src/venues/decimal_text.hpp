#pragma once

#include <string>
#include <string_view>

namespace dudovevo {

// Venues pad steps with zeros ("0.01000000"): when the text has a ".", trailing "0"s and then
// trailing "."s go ("1.000" gives "1"). A text without "." comes back unchanged ("100" stays).
std::string trim_decimal_text(std::string_view text);

}  // namespace dudovevo
