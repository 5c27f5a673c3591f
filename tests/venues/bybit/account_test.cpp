#include "venues/bybit/account.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "venues/json_of.hpp"

namespace dudovevo {
namespace {

TEST(BybitPositionList, AnOpenPositionShowsTheMode) {
    const std::string hedge =
        "Bybit: включён хедж-режим — переключи на односторонний (Деривативы → Настройки → Режим позиции), "
        "иначе "
        "ордера будут отклонены";
    struct Case {
        const char* result;
        std::string text;
    };
    const Case cases[] = {
        {R"({"list":[]})", "Bybit: ключи приняты"},
        {R"({})", "Bybit: ключи приняты"},
        {R"({"list":[{"positionIdx":0}]})", "Bybit: ключи приняты"},
        {R"({"list":[{"positionIdx":1}]})", hedge},
        {R"({"list":[{"positionIdx":0},{"positionIdx":2}]})", hedge},
        {R"({"list":[{"positionIdx":1.5}]})", "Bybit: ключи приняты"},
        {R"({"list":[{"positionIdx":"1"}]})", "Bybit: ключи приняты"},
        {R"({"list":[{"symbol":"BTCUSDT"}]})", "Bybit: ключи приняты"},
        {R"({"list":[[1]]})", "Bybit: ключи приняты"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.result);
        EXPECT_EQ(bybit::position_list_text(json_of(c.result)), c.text);
    }
}

}  // namespace
}  // namespace dudovevo
