/*
 * Tables of inputs and expected answers for the helpers that describe venues and symbols: the
 * short label, the two questions about private streams, the badge and the base coin. These are
 * plain lookups with no shared state, so each test stands alone. Many rows pin what happens
 * outside the known values, such as the fallback label, the "?" badge and symbols that come back
 * unchanged.
 */
#include "venues/venue_labels.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace dudovevo {
namespace {

TEST(VenueShortLabelTest, MapsGenericClientVenues) {
    struct Case {
        VenueId venue;
        std::string_view label;
    };
    using V = VenueId;
    const Case cases[] = {
        {V::XtUsdt, "XT"},
        {V::XtSpot, "XT Spot"},
        {V::HlSpot, "HyperLiquid Spot"},
        {V::OkxSwap, "OKX"},
        {V::BitfinexSpot, "Bitfinex Spot"},
        {V::CdcPerp, "Crypto.com"},
        {V::CdcSpot, "Crypto.com Spot"},
        {V::BinanceCoinm, "Binance COIN-M"},
        {V::OrangexUsdt, "OrangeX"},
        {V::KucoinSpot, "KuCoin Spot"},
        {V::KucoinUsdt, "KuCoin"},
        // Venues the generic client never serves keep the KuCoin label.
        {V::Vornex, "KuCoin"},
        {V::BinanceUsdm, "KuCoin"},
    };
    // The stored id is used as the trace, because the label alone could not tell which of the
    // KuCoin rows failed.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string{stored_id(c.venue)});
        EXPECT_EQ(venue_short_label(c.venue), c.label);
    }
}

TEST(LacksPrivateStreamTest, OnlyListedVenuesHaveAStream) {
    struct Case {
        VenueId venue;
        bool lacks;
    };
    using V = VenueId;
    // True means that the venue has no stream. A venue can differ by market: XtUsdt has one and
    // XtSpot does not.
    const Case cases[] = {
        {V::BinanceCoinm, false}, {V::XtUsdt, false},       {V::Hyperliquid, false}, {V::CdcPerp, false},
        {V::BitfinexPerp, false}, {V::WhitebitUsdt, false}, {V::OkxSwap, true},      {V::OkxSpot, true},
        {V::BybitLinear, true},   {V::XtSpot, true},        {V::Vornex, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string{stored_id(c.venue)});
        EXPECT_EQ(lacks_private_stream(c.venue), c.lacks);
    }
}

TEST(HasCompletePrivateStreamTest, TheFrameComplementsThirteenVenues) {
    using V = VenueId;
    // These venues must answer false. Having a stream is not enough to be complete: XtUsdt has one
    // by the test above and is still in this set.
    const std::set<VenueId> polled = {V::XtUsdt,      V::CdcPerp,     V::MexcUsdt,     V::WeexUsdt,
                                      V::GrvtPerp,    V::HtxLinear,   V::PhemexUsdt,   V::KrakenPerp,
                                      V::Hyperliquid, V::OrangexUsdt, V::WhitebitUsdt, V::BinanceCoinm,
                                      V::BitfinexPerp};
    // Going through all venues makes the set exact both ways, so a venue that becomes incomplete
    // has to be added to it or this test fails.
    for (const VenueId venue : all_venues()) {
        SCOPED_TRACE(std::string{stored_id(venue)});
        EXPECT_EQ(has_complete_private_stream(venue), !polled.contains(venue));
    }
}

TEST(VenueBadgeTest, JoinsCodeAndKind) {
    struct Case {
        std::string_view id;
        std::string_view badge;
    };
    // Ids are matched with their case, so "Binance_usdm" is unknown and gets "?" just as the empty
    // id does.
    const Case cases[] = {
        {"binance_usdm", "BN F"}, {"binance_spot", "BN S"}, {"vornex", "VN F"},
        {"upbit_krw", "UP S"},    {"Binance_usdm", "?"},    {"", "?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string{c.id});
        EXPECT_EQ(venue_badge(c.id), c.badge);
    }
}

// The text is cut at the first "_", "-" or "/", and the USDT and USDC endings are tried when there
// is no separator. BTCUSDT_PERP thus gives BTCUSDT, with its ending left on. USD alone is not a
// known ending, so XBTUSD stays whole.
TEST(BaseCoinTest, SeparatorFirstThenQuoteSuffix) {
    struct Case {
        std::string_view symbol;
        std::string_view base;
    };
    // The base may be empty: "USDT" is all suffix, and "_BTC" has nothing before its separator.
    // Callers have to expect that.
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
