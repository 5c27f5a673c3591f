#include "venues/binance/account.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "venues/json_of.hpp"

namespace dudovevo {
namespace {

TEST(BinancePositionMode, ReplyBodies) {
    struct Case {
        const char* body;
        const char* text;
    };
    const Case cases[] = {
        {R"({"dualSidePosition":true})",
         "Binance: включён хедж-режим — переключи на односторонний (настройки фьючерсов → режим позиции), "
         "иначе ордера будут отклонены"},
        {R"({"dualSidePosition":false})", "Binance: ключи приняты, режим позиций односторонний"},
        {R"({})", "Binance: ключи приняты, режим позиций односторонний"},
        {R"({"dualSidePosition":"true"})", "Binance: ключи приняты, режим позиций односторонний"},
        {R"([true])", "Binance: ключи не подошли: ответ не JSON-объект: [true]"},
        {R"("ok")", "Binance: ключи не подошли: ответ не JSON-объект: \"ok\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        EXPECT_EQ(binance::position_mode_text("Binance", c.body), c.text);
    }
    const std::string not_json = binance::position_mode_text("AsterDex", "<html>");
    EXPECT_TRUE(not_json.starts_with("AsterDex: ключи не подошли: ")) << not_json;
    EXPECT_NE(not_json.find(" at line "), std::string::npos) << not_json;
}

}  // namespace
}  // namespace dudovevo
