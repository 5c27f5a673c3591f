#include "core/json.hpp"

#include <gtest/gtest.h>

namespace dudovevo {
namespace {

TEST(WriteJsonSorted, SortsKeysCompactly) {
    auto v = parse_json(R"({"b":1,"a":[0.1,100.0,"x"],"A":null})");
    ASSERT_TRUE(v);
    EXPECT_EQ(write_json_sorted(*v), R"({"A":null,"a":[0.1,100,"x"],"b":1})");
}

}  // namespace
}  // namespace dudovevo
