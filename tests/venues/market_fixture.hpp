#pragma once

#include <boost/json/value.hpp>
#include <string>
#include <string_view>

namespace dudovevo::testing {

// A venue message kept under tests/data/market/, parsed; a missing or broken file fails the test.
boost::json::value market_fixture(std::string_view relative_path);
std::string market_fixture_text(std::string_view relative_path);

}  // namespace dudovevo::testing
