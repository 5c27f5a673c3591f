#pragma once

#include "trading/private_streams.hpp"

namespace dudovevo {

// The stream runs of a running program, at the venues' own periods.
PrivateStreams default_private_streams();

}  // namespace dudovevo
