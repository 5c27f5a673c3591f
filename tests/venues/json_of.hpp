#pragma once

#include <gtest/gtest.h>

#include <boost/json/value.hpp>

#include "core/json.hpp"

namespace dudovevo {

// A JSON literal of a test, parsed; a literal that does not parse fails the test.
inline boost::json::value json_of(const char* text) {
    auto parsed = parse_json(text);
    EXPECT_TRUE(parsed) << text;
    return parsed ? *parsed : boost::json::value();
}

}  // namespace dudovevo
