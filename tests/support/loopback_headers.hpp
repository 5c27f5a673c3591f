#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dudovevo {

// Header fields in the order they were received, names with their original case.
using HeaderList = std::vector<std::pair<std::string, std::string>>;

// The value of the first field with this name (case-insensitive), if any.
std::optional<std::string> header_value(const HeaderList& headers, std::string_view name);

}  // namespace dudovevo
