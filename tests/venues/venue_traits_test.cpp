/*
 * Checks that the per-venue traits agree with one another and with the code that depends on them.
 * The tests walk all_venues(), read traits(venue) and compare the result with the registry rows,
 * the server time sources, the lookups by string id and the market connectors. Most checks are
 * rules between fields, such as which signing family goes with which client. The totals and the
 * listed venues catch a change that keeps the rules but moves a venue from one group to another.
 */
#include "venues/venue_traits.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "venues/dispatch/market_connector.hpp"
#include "venues/dispatch/server_time.hpp"
#include "venues/exchange_groups.hpp"
#include "venues/venue_registry.hpp"

namespace dudovevo {
namespace {

TEST(VenueTraitsTest, RegistryHas44RowsAndThePickerHas31Groups) {
    EXPECT_EQ(venue_registry().size(), 44u);
    EXPECT_EQ(exchange_groups().size(), 31u);
    // Equal addresses prove that a row's venue value leads back to that same row. Two rows with
    // the same venue value would fail here, as one of them could not be returned.
    for (const VenueInfo& row : venue_registry()) EXPECT_EQ(&venue_info(row.venue), &row);
}

TEST(VenueTraitsTest, TradingVenuesHaveASigningFamilyAClientAndAClock) {
    int key_trading = 0;
    int pass_phrase = 0;
    for (const VenueId venue : all_venues()) {
        const VenueTraits t = traits(venue);
        SCOPED_TRACE(std::string{stored_id(venue)});
        // Viewing-only venues never sign; key trading needs a trading venue.
        EXPECT_EQ(t.signing == SigningFamily::None, !t.trading_supported);
        if (t.key_trading) {
            ++key_trading;
            EXPECT_TRUE(t.trading_supported);
            // A venue in the VornexWeb family can support trading and still not count as key
            // trading.
            EXPECT_NE(t.signing, SigningFamily::VornexWeb);
        }
        if (t.needs_passphrase) {
            ++pass_phrase;
            EXPECT_TRUE(t.key_trading);
        }
        // A sibling signs for a venue only within one signing family, and signs for itself.
        const VenueTraits signer = traits(t.signing_venue);
        EXPECT_EQ(signer.signing, t.signing);
        // Signing links are one step deep: OkxSpot names OkxSwap, and OkxSwap names itself. A
        // chain of two links would fail here.
        EXPECT_EQ(signer.signing_venue, t.signing_venue);
        EXPECT_EQ(signer.client, t.client);
        // The client follows from how the venue signs.
        EXPECT_EQ(t.client == PrivateClient::None, t.signing == SigningFamily::None);
        EXPECT_EQ(t.client == PrivateClient::VornexWeb, t.signing == SigningFamily::VornexWeb);
        EXPECT_EQ(t.client == PrivateClient::Bybit, t.signing == SigningFamily::Bybit);
        // Checked in one direction only. The Binance client requires Binance signing, but a venue
        // that signs this way may use a different client.
        if (t.client == PrivateClient::Binance) {
            EXPECT_EQ(t.signing, SigningFamily::Binance);
        }
    }
    // Of the 44 registry rows three are viewing-only, which leaves 41, and one of those does not
    // trade by key.
    EXPECT_EQ(key_trading, 40);
    // A sibling takes its clock from the venue it signs like.
    for (const VenueId venue : all_venues()) {
        SCOPED_TRACE(std::string{stored_id(venue)});
        const auto own = server_time_source(venue);
        const auto signer = server_time_source(traits(venue).signing_venue);
        // Both sources must be present or both absent. The test has to stop on a mismatch because
        // signer is dereferenced below after checking own alone.
        ASSERT_EQ(own.has_value(), signer.has_value());
        if (own) {
            EXPECT_EQ(own->path, signer->path);
            // A venue that has a time source must use the Generic client; the reverse is not
            // required.
            EXPECT_EQ(traits(venue).client, PrivateClient::Generic);
        }
    }
    EXPECT_EQ(pass_phrase, 9);
}

TEST(VenueTraitsTest, StringLookupsReadTheTraits) {
    struct Case {
        std::string_view id;
        bool has_trading;
        bool needs_passphrase;
        bool view_only;
    };
    // View-only is not simply the opposite of has-trading: "vornex" is false in all three columns.
    // Unknown ids and ids in the wrong case also give false three times, so a false answer doesn't
    // show that the venue exists.
    const Case cases[] = {
        {"vornex", false, false, false},     {"binance_usdm", true, false, false},
        {"okx_spot", true, true, false},     {"grvt_perp", true, true, false},
        {"ourbit_usdt", false, false, true}, {"apex_usdt", false, false, true},
        {"OKX_SWAP", false, false, false},   {"", false, false, false},
        {"hl_perp", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string{c.id});
        EXPECT_EQ(venue_has_trading(c.id), c.has_trading);
        EXPECT_EQ(venue_needs_passphrase(c.id), c.needs_passphrase);
        EXPECT_EQ(venue_is_view_only(c.id), c.view_only);
    }
}

TEST(VenueTraitsTest, PrivateStreamsAndSiblingsAsListed) {
    std::set<VenueId> with_stream;
    for (const VenueId venue : all_venues())
        if (!traits(venue).lacks_private_stream) with_stream.insert(venue);
    using V = VenueId;
    // The set is compared whole, so a venue whose flag changes has to be added to or removed from
    // this list.
    EXPECT_EQ(with_stream,
              (std::set<VenueId>{V::XtUsdt, V::PhemexUsdt, V::KrakenPerp, V::Hyperliquid, V::MexcUsdt,
                                 V::WeexUsdt, V::GrvtPerp, V::HtxLinear, V::CdcPerp, V::OrangexUsdt,
                                 V::WhitebitUsdt, V::BinanceCoinm, V::BitfinexPerp}));
    EXPECT_EQ(traits(V::OkxSpot).signing_venue, V::OkxSwap);
    EXPECT_EQ(traits(V::BithumbKrw).signing_venue, V::UpbitKrw);
    EXPECT_EQ(traits(V::BitfinexSpot).signing_venue, V::BitfinexPerp);
    // Having a sibling at the same exchange does not imply a link: the XT and Kraken spot venues
    // sign for themselves, unlike the three above.
    EXPECT_EQ(traits(V::XtSpot).signing_venue, V::XtSpot);
    EXPECT_EQ(traits(V::KrakenSpot).signing_venue, V::KrakenSpot);
}

TEST(VenueTraitsTest, EveryVenueOnTheGenericFeedHasAConnector) {
    // Fills in the values that connectors may need from outside, so that an empty result points to
    // the venue and not to a missing lookup.
    ConnectorLookups lookups;
    lookups.kucoin_url = "wss://kucoin.test/endpoint?token=t";
    lookups.kucoin_ping_every_secs = 1;
    lookups.lighter_market_id = 1;
    lookups.hl_spot_coin = "@1";
    int generic = 0;
    for (const VenueId venue : all_venues()) {
        SCOPED_TRACE(std::string{stored_id(venue)});
        const auto connector = build_market_connector(venue, "BTCUSDT", 1700000000000, lookups);
        // Works both ways: a venue on another feed must get no connector, even with the lookups
        // filled in.
        EXPECT_EQ(connector.has_value(), traits(venue).feed == FeedKind::Generic);
        if (traits(venue).feed == FeedKind::Generic) ++generic;
    }
    EXPECT_EQ(generic, 37);
}

}  // namespace
}  // namespace dudovevo
