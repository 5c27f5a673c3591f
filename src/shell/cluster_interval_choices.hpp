#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace dudovevo {

// The cluster intervals the settings offer, in minutes, in the order the menu lists them.
inline constexpr std::array<std::uint64_t, 6> kClusterIntervalChoices = {1, 3, 5, 15, 30, 60};

// How the interval menu and its combo box name a number of minutes: "{} мин".
std::string cluster_interval_label(std::uint64_t minutes);

}  // namespace dudovevo
