#include "venues/htx/account.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "venues/json_of.hpp"

namespace dudovevo {
namespace {

TEST(HtxSpotAccount, FirstSpotAccount) {
    EXPECT_EQ(htx::spot_account_id(
                  json_of(R"([{"id":1,"type":"margin"},{"id":42,"type":"spot"},{"id":7,"type":"spot"}])")),
              std::optional<std::string>("42"));
    EXPECT_EQ(htx::spot_account_id(json_of(R"([{"id":1,"type":"margin"}])")), std::nullopt);
    EXPECT_EQ(htx::spot_account_id(json_of(R"({"id":1,"type":"spot"})")), std::nullopt);
    // An id that is no number would change the path it is put into.
    EXPECT_EQ(htx::spot_account_id(json_of(R"([{"id":"../1?x=","type":"spot"},{"id":"77","type":"spot"}])")),
              std::optional<std::string>("77"));
    EXPECT_EQ(htx::spot_account_id(json_of(R"([{"id":"","type":"spot"}])")), std::nullopt);
}

}  // namespace
}  // namespace dudovevo
