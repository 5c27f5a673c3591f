/*
 * Turns a number of minutes into menu text, 15 giving "15 мин".
 */
#include "shell/cluster_interval_choices.hpp"

namespace dudovevo {

std::string cluster_interval_label(std::uint64_t minutes) { return std::to_string(minutes) + " мин"; }

}  // namespace dudovevo
