#pragma once

#include <string_view>

namespace dudovevo {

// Writes every byte to `fd`, again after a signal and after a short write; false on an error, with
// errno telling which.
bool write_all(int fd, std::string_view bytes);

}  // namespace dudovevo
