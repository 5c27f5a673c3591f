#pragma once

#include <string>
#include <string_view>

namespace dudovevo {

// "BTC_KRW" -> "KRW-BTC": the part after the first "_", a dash, the part before it. The Korean
// venues name markets quote first. A text without "_" comes back unchanged.
std::string underscore_to_dash(std::string_view symbol);

}  // namespace dudovevo
