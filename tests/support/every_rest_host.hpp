#pragma once

#include <string>

#include "core/result.hpp"

namespace dudovevo {

// Every HTTP(S) host of the endpoints table leads to `base`, so that nothing of a test leaves the machine.
Result<void> point_every_rest_host_at(const std::string& base);

}  // namespace dudovevo
