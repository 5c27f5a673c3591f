#pragma once

#include <cstdint>
#include <string_view>

namespace dudovevo {

// What an order means to the trader: a buy or a sell that opens or closes a position.
enum class OrderIntent : std::uint8_t { BuyOpen, SellOpen, BuyClose, SellClose };

constexpr bool is_buy(OrderIntent intent) {
    switch (intent) {
        case OrderIntent::BuyOpen: return true;
        case OrderIntent::SellOpen: return false;
        case OrderIntent::BuyClose: return true;
        case OrderIntent::SellClose: return false;
    }
    return false;
}

constexpr bool is_open(OrderIntent intent) {
    switch (intent) {
        case OrderIntent::BuyOpen: return true;
        case OrderIntent::SellOpen: return true;
        case OrderIntent::BuyClose: return false;
        case OrderIntent::SellClose: return false;
    }
    return false;
}

// The intent as the log lines write it: "BUY_OPEN", "SELL_OPEN", "BUY_CLOSE", "SELL_CLOSE".
constexpr std::string_view intent_text(OrderIntent intent) {
    switch (intent) {
        case OrderIntent::BuyOpen: return "BUY_OPEN";
        case OrderIntent::SellOpen: return "SELL_OPEN";
        case OrderIntent::BuyClose: return "BUY_CLOSE";
        case OrderIntent::SellClose: return "SELL_CLOSE";
    }
    return "";
}

}  // namespace dudovevo
