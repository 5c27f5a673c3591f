/*
 * Pins how a venue id and a set of keys become a connection client: which variant is built, where
 * its streams and signing rules come from and how the keys are trimmed. The largest test walks a
 * table as long as the venue list and follows each client from its variant down to the Binance,
 * Bybit or generic client inside. built_of flattens that two-level choice into one value, so a
 * table row can name it. The other tests cover unknown ids, pasted white space, wallet keys,
 * sharing between copies and the Binance configurations.
 */
#include "trading/connection_client.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/endpoints.hpp"
#include "crypto/secp256k1_signer.hpp"
#include "venues/venue_traits.hpp"

namespace dudovevo {
namespace {

// What a venue's connection is built into: the variant, and for a spot client its inner client.
enum class Built { None, Binance, Bybit, Venue, BinanceSpot, BybitSpot, VenueSpot };

Built built_of(const std::optional<ConnectionClient>& client) {
    if (!client) return Built::None;
    // Neither switch has a default label, so a compiler with switch warnings can point out a kind
    // added later. Until it is handled, such a kind falls through to None and fails its table row.
    switch (client->kind()) {
        case ConnectionClientKind::Binance: return Built::Binance;
        case ConnectionClientKind::Bybit: return Built::Bybit;
        case ConnectionClientKind::Venue: return Built::Venue;
        case ConnectionClientKind::Spot:
            // spot() is dereferenced without a check, which relies on a client of kind Spot having
            // its spot part.
            switch (client->spot()->kind()) {
                case SpotKind::BinanceSpot: return Built::BinanceSpot;
                case SpotKind::BybitSpot: return Built::BybitSpot;
                case SpotKind::VenueSpot: return Built::VenueSpot;
            }
    }
    return Built::None;
}

// One table row: the venue id and what must be built for it. Fields that do not apply to the built
// kind are not compared.
struct Case {
    const char* venue_id;
    Built built;
    const char* signing_venue;  // generic clients only
    const char* label;          // Binance-style clients only
    // The default matters to no row without paths: the expected list is built by looping over
    // stream_paths, so an empty list leaves the host unread.
    Endpoint stream_host = Endpoint::BinanceUsdmStream;
    std::vector<std::string> stream_paths = {};
};

TEST(NewConnectionClient, EveryVenueIdGetsItsClient) {
    using B = Built;
    // signing_venue shows which venues share signing rules: okx_spot signs as okx_swap and
    // bithumb_krw as upbit_krw, while xt_spot and kraken_spot sign as themselves. Rows with None
    // are listed too, because having no client is also a result to keep.
    const Case cases[] = {
        {"vornex", B::None, "", ""},
        {"binance_usdm", B::Binance, "", "Binance", Endpoint::BinanceUsdmStream, {"/private/ws/", "/ws/"}},
        {"binance_spot", B::BinanceSpot, "", "Binance Spot"},
        {"bybit_linear", B::Bybit, "", ""},
        {"bybit_spot", B::BybitSpot, "", ""},
        {"okx_swap", B::Venue, "okx_swap", ""},
        {"okx_spot", B::VenueSpot, "okx_swap", ""},
        {"bitget_usdt", B::Venue, "bitget_usdt", ""},
        {"bitget_spot", B::VenueSpot, "bitget_usdt", ""},
        {"gate_usdt", B::Venue, "gate_usdt", ""},
        {"gate_spot", B::VenueSpot, "gate_usdt", ""},
        {"mexc_usdt", B::Venue, "mexc_usdt", ""},
        {"kucoin_usdt", B::Venue, "kucoin_usdt", ""},
        {"kucoin_spot", B::VenueSpot, "kucoin_usdt", ""},
        {"bingx_swap", B::Venue, "bingx_swap", ""},
        {"bingx_spot", B::VenueSpot, "bingx_swap", ""},
        {"htx_linear", B::Venue, "htx_linear", ""},
        {"htx_spot", B::VenueSpot, "htx_linear", ""},
        {"hyperliquid", B::Venue, "hyperliquid", ""},
        {"aster_usdm", B::Binance, "", "AsterDex", Endpoint::AsterStream, {"/ws/"}},
        {"hl_spot", B::VenueSpot, "hyperliquid", ""},
        {"phemex_usdt", B::Venue, "phemex_usdt", ""},
        {"blofin_usdt", B::Venue, "blofin_usdt", ""},
        {"xt_usdt", B::Venue, "xt_usdt", ""},
        {"xt_spot", B::VenueSpot, "xt_spot", ""},
        {"bitunix_usdt", B::Venue, "bitunix_usdt", ""},
        {"whitebit_usdt", B::Venue, "whitebit_usdt", ""},
        {"whitebit_spot", B::VenueSpot, "whitebit_usdt", ""},
        {"bitfinex_spot", B::VenueSpot, "bitfinex_perp", ""},
        {"kraken_perp", B::Venue, "kraken_perp", ""},
        {"kraken_spot", B::VenueSpot, "kraken_spot", ""},
        {"cdc_perp", B::Venue, "cdc_perp", ""},
        {"cdc_spot", B::VenueSpot, "cdc_perp", ""},
        {"upbit_krw", B::VenueSpot, "upbit_krw", ""},
        {"bithumb_krw", B::VenueSpot, "upbit_krw", ""},
        {"lbank_spot", B::VenueSpot, "lbank_spot", ""},
        {"orangex_usdt", B::Venue, "orangex_usdt", ""},
        {"ourbit_usdt", B::None, "", ""},
        {"lighter_perp", B::None, "", ""},
        {"apex_usdt", B::None, "", ""},
        {"grvt_perp", B::Venue, "grvt_perp", ""},
        {"binance_coinm", B::Venue, "binance_coinm", ""},
        {"bitfinex_perp", B::Venue, "bitfinex_perp", ""},
        {"weex_usdt", B::Venue, "weex_usdt", ""},
    };
    // Ties the table to the venue list: a venue added without a row stops the test here.
    ASSERT_EQ(std::size(cases), kVenueCount);
    const Credentials keys{"key", "secret", "pass"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.venue_id);
        const auto client = new_connection_client(c.venue_id, keys);
        // Asserted first because the checks below dereference the client. A None row that passes
        // here has nothing more to inspect.
        ASSERT_EQ(built_of(client), c.built);
        if (!client) continue;
        EXPECT_EQ(stored_id(client->venue()), c.venue_id);

        const auto venue = client->venue_client();
        // The equality works in both directions: the accessor must give a client for generic
        // kinds, spot or not, and null for the others. The Binance and Bybit accessors below are
        // held to the same rule.
        ASSERT_EQ(venue != nullptr, c.built == B::Venue || c.built == B::VenueSpot);
        if (venue) {
            EXPECT_EQ(stored_id(venue->venue()), c.venue_id);
            EXPECT_EQ(stored_id(traits(venue->venue()).signing_venue), c.signing_venue);
            EXPECT_EQ(venue->keys().passphrase, "pass");
            // Clock offset, nonce and request counter must start at zero, so that nothing is
            // carried over from a client built for an earlier row.
            EXPECT_EQ(venue->server_time_offset_ms.load(), 0);
            EXPECT_EQ(venue->last_nonce.load(), 0);
            EXPECT_EQ(venue->request_counter.load(), 0u);
            EXPECT_NE(venue->http_client(), nullptr);
        }

        const auto binance = client->binance_client();
        ASSERT_EQ(binance != nullptr, c.built == B::Binance || c.built == B::BinanceSpot);
        if (binance) {
            EXPECT_EQ(binance->label, c.label);
            std::vector<std::string> expected;
            // Host and path are joined in table order, and the vectors are compared in that order.
            // For binance_usdm the /private/ws/ address comes first and /ws/ second; binance_spot
            // has no paths and must have an empty list.
            for (const auto& path : c.stream_paths) expected.push_back(endpoint(c.stream_host) + path);
            EXPECT_EQ(binance->user_stream_bases, expected);
            EXPECT_EQ(binance->api_key, "key");
            EXPECT_EQ(binance->time_offset_ms.load(), 0);
            EXPECT_NE(binance->http_client, nullptr);
        }

        const auto bybit = client->bybit_client();
        ASSERT_EQ(bybit != nullptr, c.built == B::Bybit || c.built == B::BybitSpot);
        if (bybit) {
            EXPECT_EQ(bybit->api_secret, "secret");
            EXPECT_EQ(bybit->time_offset_ms.load(), 0);
        }

        if (const auto spot = client->spot()) {
            // The spot part keeps a venue id of its own, which has to agree with the one the outer
            // client reports.
            EXPECT_EQ(spot->venue_id, client->venue());
            EXPECT_TRUE(spot->pairs.traded_symbols().empty());
            EXPECT_EQ(spot->pairs.htx_account_id(), "");
        }
    }
}

TEST(NewConnectionClient, NoClientForATextThatIsNoVenue) {
    // Ids match exactly: capitals, a trailing space or a shortened name such as "binance" are not
    // corrected. "vornex" is different, being a listed venue that has no client.
    for (const char* id : {"", "OKX_SWAP", "okx_swap ", "binance", "vornex"}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(new_connection_client(id, Credentials{"k", "s", "p"}));
    }
}

TEST(NewConnectionClient, KeysAreStoredTrimmed) {
    // U+00A0 and U+3000 take two and three bytes in UTF-8. A trim that tests single bytes for
    // ASCII white space would leave them on the key, and every signature made with it would be
    // wrong.
    const Credentials pasted{" key \n", "\tsecret\u00a0", "\u3000 42 "};
    for (const char* id : {"binance_usdm", "bybit_spot", "okx_swap", "grvt_perp", "kraken_spot"}) {
        SCOPED_TRACE(id);
        const auto client = new_connection_client(id, pasted);
        ASSERT_TRUE(client);
        // The accessors sort the ids: binance_usdm reaches the first block, bybit_spot the second
        // and the other three the last, so each kind of inner client is covered.
        if (const auto c = client->binance_client()) {
            EXPECT_EQ(c->api_key, "key");
            EXPECT_EQ(c->api_secret, "secret");
        }
        if (const auto c = client->bybit_client()) {
            EXPECT_EQ(c->api_key, "key");
            EXPECT_EQ(c->api_secret, "secret");
        }
        if (const auto c = client->venue_client()) {
            EXPECT_EQ(c->keys().api_key, "key");
            EXPECT_EQ(c->keys().api_secret, "secret");
            // GRVT's trading account id is the third credential.
            EXPECT_EQ(c->keys().passphrase, "42");
        }
    }
}

TEST(NewConnectionClient, WalletKeyOnlyForTheWalletVenues) {
    // The private key with the value 1, a common test key whose address is well known, so the
    // expected text below does not depend on this code.
    const std::string digits = "0000000000000000000000000000000000000000000000000000000000000001";
    // The bare digits, one 0x prefix and a doubled prefix with white space around it must all give
    // the same key, so trimming and prefix removal have to come before the hex is read.
    for (const std::string& secret : {digits, "0x" + digits, " 0x0x" + digits + "\n"}) {
        for (const char* id : {"hyperliquid", "hl_spot", "grvt_perp"}) {
            SCOPED_TRACE(id + (" " + secret));
            const auto client = new_connection_client(id, Credentials{"0xabc", secret, "1"});
            ASSERT_TRUE(client);
            const auto& key = client->venue_client()->wallet_key();
            ASSERT_TRUE(key);
            EXPECT_EQ(address_text(wallet_address(*key)), "0x7e5f4552091a69125d5dfcb7b8c2659029395bdf");
        }
        // The secret is a valid wallet key in each of these forms, and okx_swap still gets none:
        // the venue decides, not the look of the secret.
        EXPECT_FALSE(
            new_connection_client("okx_swap", Credentials{"k", secret, "p"})->venue_client()->wallet_key());
    }
    // A secret that is no key still gives a client; the key check reports it.
    const auto bad = new_connection_client("hyperliquid", Credentials{"0xabc", "not a key", ""});
    ASSERT_TRUE(bad);
    // The wallet key is an optional value even for a wallet venue, so code that signs with it has
    // to test it first.
    EXPECT_FALSE(bad->venue_client()->wallet_key());
}

TEST(ConnectionClient, CopiesShareOneClient) {
    const auto client = new_connection_client("okx_swap", Credentials{"k", "s", "p"});
    ASSERT_TRUE(client);
    // Copying the connection client copies a pointer to the venue client and not the client
    // itself, so a symbol added through the copy shows up in the original.
    const ConnectionClient copy = *client;
    EXPECT_EQ(copy.venue_client(), client->venue_client());
    copy.venue_client()->caches().add_order_symbol("BTC-USDT-SWAP");
    EXPECT_EQ(client->venue_client()->caches().order_symbols().count("BTC-USDT-SWAP"), 1u);

    // A new client starts afresh.
    const auto rebuilt = new_connection_client("okx_swap", Credentials{"k", "s", "p"});
    // The same venue and keys still give a separate client with empty caches; nothing is looked up
    // by credentials.
    EXPECT_NE(rebuilt->venue_client(), client->venue_client());
    EXPECT_TRUE(rebuilt->venue_client()->caches().order_symbols().empty());
}

TEST(BinanceClientBuild, ConfigurationsAndTrimmedKeys) {
    // find_venue_id gives an optional that is dereferenced unchecked throughout this test, so the
    // ids used here must stay in the venue list.
    const auto usdm = binance_config_for(*find_venue_id("binance_usdm"));
    ASSERT_TRUE(usdm);
    EXPECT_EQ(usdm->label, "Binance");
    // Asserted before the two elements are indexed. Only the ends of the addresses are compared,
    // which leaves the host free to be overridden.
    ASSERT_EQ(usdm->user_stream_bases.size(), 2U);
    EXPECT_TRUE(usdm->user_stream_bases[0].ends_with("/private/ws/"));
    EXPECT_TRUE(usdm->user_stream_bases[1].ends_with("/ws/"));
    const auto aster = binance_config_for(*find_venue_id("aster_usdm"));
    ASSERT_TRUE(aster);
    EXPECT_EQ(aster->label, "AsterDex");
    EXPECT_EQ(aster->user_stream_bases.size(), 1U);
    const auto spot = binance_config_for(*find_venue_id("binance_spot"));
    ASSERT_TRUE(spot);
    EXPECT_EQ(spot->label, "Binance Spot");
    EXPECT_TRUE(spot->user_stream_bases.empty());
    // An empty result is how a caller learns that a venue does not use the Binance client.
    EXPECT_FALSE(binance_config_for(*find_venue_id("bybit_linear")));

    // A no-break space and an ideographic space pasted with the key.
    auto client =
        new_binance_client(*find_venue_id("binance_spot"), "\u00a0 key\t", "\u3000secret \n", *spot);
    EXPECT_EQ(client->api_key, "key");
    EXPECT_EQ(client->api_secret, "secret");
    EXPECT_EQ(client->venue, VenueId::BinanceSpot);
    EXPECT_EQ(client->time_offset_ms.load(), 0);
    EXPECT_EQ(client->base_url, endpoint(Endpoint::BinanceSpotRest));
    ASSERT_TRUE(client->http_client);
}

}  // namespace
}  // namespace dudovevo
