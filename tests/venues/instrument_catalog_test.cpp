/*
 * Checks how the instrument catalogue stores, filters and finds the rows of several venues. The
 * tests hand it rows venue by venue through replace_venue_rows, which drops rows without usable
 * steps and swaps that venue's part of the list, then read the outcome back through snapshot or
 * find. Row order matters here, because a reloaded venue moves to the end and a lookup by symbol
 * alone takes the first match. The last test runs writers on several threads against one shared
 * catalogue.
 */
#include "venues/instrument_catalog.hpp"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace dudovevo {
namespace {

// The default tick and step are both usable, so a row built from venue and symbol alone passes the
// catalogue's filter.
InstrumentInfo row(std::string venue, std::string symbol, std::string tick = "0.1",
                   std::string step = "0.001") {
    return InstrumentInfo{.symbol = std::move(symbol),
                          .base = "",
                          .price_steps = {std::move(tick)},
                          .qty_step = std::move(step),
                          .venue_id = std::move(venue)};
}

// "venue/symbol" per row, in list order.
std::vector<std::string> listed(const InstrumentCatalog::List& rows) {
    std::vector<std::string> out;
    for (const InstrumentInfo& r : rows) out.push_back(r.venue_id + "/" + r.symbol);
    return out;
}

TEST(InstrumentCatalogTest, StartsEmpty) {
    const InstrumentCatalog catalog;
    // An ASSERT, since the next line dereferences the snapshot: an empty catalogue must give an
    // empty list, not null.
    ASSERT_NE(catalog.snapshot(), nullptr);
    EXPECT_TRUE(catalog.snapshot()->empty());
    EXPECT_FALSE(catalog.find("BTCUSDT"));
}

TEST(InstrumentCatalogTest, ReplacesOnlyTheLoadedVenuesRows) {
    InstrumentCatalog catalog;
    catalog.replace_venue_rows("bybit_linear",
                               {row("bybit_linear", "BTCUSDT"), row("bybit_linear", "ETHUSDT")});
    // A repeated symbol is kept twice: nothing is merged.
    catalog.replace_venue_rows("binance_usdm",
                               {row("binance_usdm", "BTCUSDT"), row("binance_usdm", "BTCUSDT")});
    EXPECT_EQ(listed(*catalog.snapshot()),
              (std::vector<std::string>{"bybit_linear/BTCUSDT", "bybit_linear/ETHUSDT",
                                        "binance_usdm/BTCUSDT", "binance_usdm/BTCUSDT"}));

    // Loading a venue again moves its rows to the end.
    catalog.replace_venue_rows("bybit_linear", {row("bybit_linear", "SOLUSDT")});
    EXPECT_EQ(
        listed(*catalog.snapshot()),
        (std::vector<std::string>{"binance_usdm/BTCUSDT", "binance_usdm/BTCUSDT", "bybit_linear/SOLUSDT"}));

    // An empty list removes the venue's earlier rows.
    catalog.replace_venue_rows("binance_usdm", {});
    EXPECT_EQ(listed(*catalog.snapshot()), (std::vector<std::string>{"bybit_linear/SOLUSDT"}));

    // Rows of an unknown venue carry the empty id and are replaced under it.
    catalog.replace_venue_rows("", {row("", "X")});
    // The second load under the empty id replaces X with Y instead of adding to it, and the Bybit
    // row stays.
    catalog.replace_venue_rows("", {row("", "Y")});
    EXPECT_EQ(listed(*catalog.snapshot()), (std::vector<std::string>{"bybit_linear/SOLUSDT", "/Y"}));
}

TEST(InstrumentCatalogTest, HeldSnapshotSurvivesAReplacement) {
    InstrumentCatalog catalog;
    catalog.replace_venue_rows("binance_usdm", {row("binance_usdm", "BTCUSDT")});
    // The held pointer keeps the old list alive. A replacement has to publish a new list, since
    // editing the shared one in place would change what a reader is still walking through.
    const auto held = catalog.snapshot();
    catalog.replace_venue_rows("binance_usdm", {row("binance_usdm", "ETHUSDT")});
    EXPECT_EQ(listed(*held), (std::vector<std::string>{"binance_usdm/BTCUSDT"}));
    EXPECT_EQ(listed(*catalog.snapshot()), (std::vector<std::string>{"binance_usdm/ETHUSDT"}));
}

TEST(InstrumentCatalogTest, LeavesOutRowsWithoutUsableSteps) {
    struct Case {
        const char* name;
        std::vector<std::string> price_steps;
        std::string qty_step;
        bool kept;
    };
    // One unusable price step spoils the whole row, as the last case shows: "0.1" is fine, but the
    // "0" after it makes kept false.
    const Case cases[] = {
        {"plain", {"0.1"}, "0.001", true},
        {"whole numbers", {"10"}, "1", true},
        {"exponent", {"1e-8"}, "1E-3", true},
        {"several price steps", {"0.01", "0.1", "1"}, "1", true},
        {"zero tick", {"0"}, "0.001", false},
        {"zero with decimals", {"0.00000000"}, "0.001", false},
        {"negative tick", {"-0.1"}, "0.001", false},
        {"zero step", {"0.1"}, "0", false},
        {"negative step", {"0.1"}, "-1", false},
        {"empty tick", {""}, "0.001", false},
        {"empty step", {"0.1"}, "", false},
        {"not a number", {"abc"}, "0.001", false},
        {"nan", {"nan"}, "0.001", false},
        {"infinite", {"inf"}, "0.001", false},
        {"trailing text", {"0.1x"}, "0.001", false},
        {"no price steps", {}, "0.001", false},
        {"a later step zero", {"0.1", "0"}, "1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InstrumentInfo candidate = row("binance_usdm", "BTCUSDT");
        candidate.price_steps = c.price_steps;
        candidate.qty_step = c.qty_step;
        EXPECT_EQ(has_usable_steps(candidate), c.kept);

        InstrumentCatalog catalog;
        // ETHUSDT has usable steps, so the size tells whether just the candidate was dropped: 2
        // when it is kept, 1 when not. A bad row must not cost the venue its good ones.
        catalog.replace_venue_rows("binance_usdm", {row("binance_usdm", "ETHUSDT"), candidate});
        EXPECT_EQ(catalog.snapshot()->size(), c.kept ? 2u : 1u);
    }
}

TEST(InstrumentCatalogTest, FindsBySymbolAloneOrWithTheVenue) {
    InstrumentCatalog catalog;
    InstrumentInfo bybit = row("bybit_linear", "BTCUSDT", "0.1");
    InstrumentInfo binance = row("binance_usdm", "BTCUSDT", "0.01");
    catalog.replace_venue_rows("bybit_linear", {bybit});
    catalog.replace_venue_rows("binance_usdm", {binance, row("binance_usdm", "ETHUSDT")});

    // The symbol alone finds the first row of any venue.
    EXPECT_EQ(catalog.find("BTCUSDT"), bybit);
    EXPECT_EQ(catalog.find("binance_usdm", "BTCUSDT"), binance);
    EXPECT_EQ(catalog.find("bybit_linear", "BTCUSDT"), bybit);
    // ETHUSDT is in the catalogue, but under binance_usdm; a lookup with a venue must not fall
    // back to another one.
    EXPECT_FALSE(catalog.find("bybit_linear", "ETHUSDT"));
    EXPECT_FALSE(catalog.find("btcusdt"));  // exact comparison
    EXPECT_FALSE(catalog.find("binance_spot", "BTCUSDT"));
}

// Each replacement happens in one critical section, so venues written at the same time all survive.
TEST(InstrumentCatalogTest, ConcurrentVenuesAllSurvive) {
    InstrumentCatalog catalog;
    const std::vector<std::string> venues = {"binance_usdm", "binance_spot", "bybit_linear", "aster_usdm"};
    std::vector<std::thread> writers;
    for (const std::string& venue : venues) {
        // The venue id is copied into each thread, while the catalogue is shared by reference and
        // outlives the threads because they are joined below.
        writers.emplace_back([&catalog, venue] {
            for (int i = 0; i < 200; ++i) {
                catalog.replace_venue_rows(venue, {row(venue, "A" + std::to_string(i)), row(venue, "B")});
                const auto seen = catalog.snapshot();
                EXPECT_NE(seen, nullptr);
            }
        });
    }
    for (std::thread& t : writers) t.join();
    const auto rows = catalog.snapshot();
    // Four venues with two rows each give 8. A replacement that read the list and wrote it back in
    // separate steps could lose another venue's rows and leave fewer.
    ASSERT_EQ(rows->size(), 2 * venues.size());
    for (const std::string& venue : venues) {
        SCOPED_TRACE(venue);
        // i runs from 0 to 199, so A199 is what each venue's last round left.
        EXPECT_EQ(catalog.find(venue, "A199"), row(venue, "A199"));
        EXPECT_EQ(catalog.find(venue, "B"), row(venue, "B"));
    }
}

}  // namespace
}  // namespace dudovevo
