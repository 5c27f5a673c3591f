#pragma once

#include <string>
#include <string_view>

namespace dudovevo {

// The bytes as a gzip member, as venues send compressed bodies and binary frames.
std::string gzip_bytes(std::string_view plain);

}  // namespace dudovevo
