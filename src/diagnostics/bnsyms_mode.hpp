#pragma once

#include <span>
#include <string>
#include <vector>

#include "core/result.hpp"
#include "core/runtime.hpp"
#include "venues/venue_instrument.hpp"

namespace dudovevo {

// The lines to print for a loaded Binance USD-M list: "ERROR {}" alone on failure, else the row
// count and the filters of the few watched symbols, in the list's order. Each line ends in "\n".
std::string bnsyms_report(const Result<std::vector<VenueInstrument>>& rows);

// Loads the binance_usdm list through the venue's client and prints the report to standard output.
void run_bnsyms_mode(Runtime& rt);

// `--bnsyms`: further arguments are ignored. The exit status is always 0.
int bnsyms_mode(Runtime& rt, std::span<const std::string> args);

}  // namespace dudovevo
