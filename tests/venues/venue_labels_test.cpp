#include "venues/venue_labels.hpp"

#include <gtest/gtest.h>

#include <string>

namespace dudovevo {
namespace {

TEST(VenueShortLabelTest, MapsGenericClientVenues) {
    struct Case {
        std::string_view id;
        std::string_view label;
    };
    const Case cases[] = {
        {"xt_usdt", "XT"},
        {"xt_spot", "XT Spot"},
        {"hl_spot", "HyperLiquid Spot"},
        {"okx_swap", "OKX"},
        {"bitfinex_spot", "Bitfinex Spot"},
        {"cdc_perp", "Crypto.com"},
        {"cdc_spot", "Crypto.com Spot"},
        {"binance_coinm", "Binance COIN-M"},
        {"orangex_usdt", "OrangeX"},
        {"kucoin_spot", "KuCoin Spot"},
        // Everything else falls back to the KuCoin label.
        {"kucoin_usdt", "KuCoin"},
        {"vornex", "KuCoin"},
        {"OKX_SWAP", "KuCoin"},
        {"", "KuCoin"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string{c.id});
        EXPECT_EQ(venue_short_label(c.id), c.label);
    }
}

TEST(LacksPrivateStreamTest, OnlyListedVenuesHaveAStream) {
    struct Case {
        std::string_view id;
        bool lacks;
    };
    const Case cases[] = {
        {"binance_coinm", false},
        {"xt_usdt", false},
        {"hyperliquid", false},
        {"cdc_perp", false},
        {"bitfinex_perp", false},
        {"whitebit_usdt", false},
        {"okx_swap", true},
        {"okx_spot", true},
        {"bybit_linear", true},
        {"xt_spot", true},
        {"Binance_coinm", true},
        {"unknown", true},
        {"", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string{c.id});
        EXPECT_EQ(lacks_private_stream(c.id), c.lacks);
    }
}

TEST(VenueBadgeTest, JoinsCodeAndKind) {
    struct Case {
        std::string_view id;
        std::string_view badge;
    };
    const Case cases[] = {
        {"binance_usdm", "BN F"}, {"binance_spot", "BN S"}, {"vornex", "VN F"},
        {"upbit_krw", "UP S"},    {"Binance_usdm", "?"},    {"", "?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string{c.id});
        EXPECT_EQ(venue_badge(c.id), c.badge);
    }
}

TEST(BaseCoinTest, SeparatorFirstThenQuoteSuffix) {
    struct Case {
        std::string_view symbol;
        std::string_view base;
    };
    const Case cases[] = {
        {"BTC_USDT", "BTC"},
        {"ETH-USD-SWAP", "ETH"},
        {"SOL/USDC", "SOL"},
        {"BTCUSDT", "BTC"},
        {"ETHUSDC", "ETH"},
        {"XBTUSD", "XBTUSD"},
        {"USDT", ""},
        {"USDC", ""},
        {"BTC", "BTC"},
        {"_BTC", ""},
        {"BTCUSDT_PERP", "BTCUSDT"},  // the separator wins over the suffix
        {"BTC-USDT/X", "BTC"},        // first separator of any of the three
        {"USD", "USD"},
        {"", ""},
        {"btcusdt", "btcusdt"},  // suffixes are case-sensitive
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string{c.symbol});
        EXPECT_EQ(base_coin(c.symbol), c.base);
    }
}

}  // namespace
}  // namespace dudovevo
