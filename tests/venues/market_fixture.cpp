/*
 * Loads test messages from the market data directory, first as text and then as parsed JSON, and
 * turns an error at either step into a test failure.
 */
#include "venues/market_fixture.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/file_io.hpp"
#include "core/json.hpp"

namespace dudovevo::testing {

namespace {
std::filesystem::path fixture_root() { return std::filesystem::path(DUDOVEVO_TEST_DATA_DIR) / "market"; }
}  // namespace

std::string market_fixture_text(std::string_view relative_path) {
    const auto path = fixture_root() / relative_path;
    auto text = read_file(path);
    // ADD_FAILURE does not stop the test, so the caller still gets a value: empty text here, JSON
    // null from market_fixture.
    if (!text) ADD_FAILURE() << "cannot read fixture " << path;
    return text.value_or(std::string{});
}

boost::json::value market_fixture(std::string_view relative_path) {
    auto parsed = parse_json(market_fixture_text(relative_path));
    if (!parsed) ADD_FAILURE() << "fixture " << relative_path << " is not JSON: " << parsed.error().text;
    return parsed ? *parsed : boost::json::value{};
}

}  // namespace dudovevo::testing
