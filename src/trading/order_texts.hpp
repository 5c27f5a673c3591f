#pragma once

#include <string>

namespace dudovevo {

// A price as sent to a venue: exactly `decimals` digits after the point, fixed notation, no trimming.
std::string price_text(unsigned decimals, double price);

// floor(quantity / step + 1e-9) * step with exactly `decimals` digits after the point. The 1e-9 keeps
// a quantity that is a whole number of steps, but lands a hair below in binary, from losing a step.
std::string floor_to_step_text(unsigned decimals, double step, double quantity);

// The quantity step of an instrument the catalogue does not list.
std::string unit_step_text();

}  // namespace dudovevo
