/*
 * Checks the functions that turn venues, symbols, prices and connection profiles into header
 * texts, that read typed values, and that decide what the menus offer. The ticker search joins
 * connections with catalog rows: it walks the connections in their order and returns pointers into
 * the caller's rows. Those rows must therefore outlive the matches.
 */
#include "ladder/column_header_model.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace dudovevo {
namespace {

TEST(ColumnHeaderModelTest, HeaderTexts) {
    EXPECT_EQ(venue_badge("binance_usdm"), "BN F");
    EXPECT_EQ(venue_badge("binance_spot"), "BN S");
    EXPECT_EQ(venue_badge("no_such_venue"), "?");
    EXPECT_EQ(venue_badge(""), "?");

    // Only the three-part swap symbol is cut down to its base; a symbol with one dash or none is
    // shown whole.
    EXPECT_EQ(ticker_button_text("BTC-SWAP-USDT"), "BTC");
    EXPECT_EQ(ticker_button_text("BTCUSDT"), "BTCUSDT");
    EXPECT_EQ(ticker_button_text("BTC-USDT"), "BTC-USDT");
    EXPECT_EQ(ticker_button_text(""), "выбрать монету");

    EXPECT_EQ(latency_text(42), "42 ms");
    // A negative latency is shown as zero, while a missing one gets a dash, so the two stay
    // distinct.
    EXPECT_EQ(latency_text(-7), "0 ms");
    EXPECT_EQ(latency_text(std::nullopt), "-");

    // The bytes E2 80 89 are a thin space in UTF-8, used between thousands. The literal is split
    // because a hex escape takes in every hex digit after it, so "\x89" followed directly by "250"
    // would be read as one number.
    EXPECT_EQ(last_price_text(64250.5, 2),
              "64\xE2\x80\x89"
              "250.50");
    EXPECT_EQ(last_price_text(0.000123, 6), "0.000123");
    EXPECT_EQ(last_price_text(1234567.0, 0),
              "1\xE2\x80\x89"
              "234\xE2\x80\x89"
              "567");

    // The step is the compression times the tick, 10 * 0.01 = 0.1, written without trailing zeros.
    EXPECT_EQ(compression_hover_text(10, 0.01), "price step 0.1");
    EXPECT_EQ(compression_hover_text(3, 0.5), "price step 1.5");
}

TEST(ColumnHeaderModelTest, BadgeHoverAndPickerLines) {
    // A null profile stands for no connection chosen yet.
    EXPECT_EQ(badge_hover_text(nullptr), "выбрать биржу");

    ConnectionProfile c;
    c.exchange = "bybit_linear";
    c.name = "основной";
    EXPECT_EQ(badge_hover_text(&c), "основной — нажми, чтобы сменить биржу");
    EXPECT_EQ(venue_picker_line(c), "BB F  основной");
    c.view_only = true;
    EXPECT_EQ(badge_hover_text(&c), "основной (только просмотр) — нажми, чтобы сменить биржу");
    EXPECT_EQ(venue_picker_line(c), "BB F  основной (просмотр)");
    // An unknown venue changes only the badge; the name and the view-only suffix stay.
    c.exchange = "gone_venue";
    EXPECT_EQ(venue_picker_line(c), "?  основной (просмотр)");
}

TEST(ColumnHeaderModelTest, CustomCompressionTexts) {
    struct Case {
        const char* text;
        std::optional<std::uint32_t> value;
    };
    // Accepted input is a whole number from 1 to 100000, with an optional plus, outer spaces and
    // trailing x or ha letters in either case. Nothing may split the digits or come before them
    // except the plus. A number too long for the integer type is refused and does not wrap round
    // to a valid value.
    const Case cases[] = {
        {"25", 25},
        {"25\xD1\x85", 25},  // Cyrillic small ha
        {"25\xD0\xA5", 25},  // Cyrillic capital ha
        {" 25 x ", 25},
        {"25X", 25},
        {"25xx", 25},
        {"+7", 7},
        {"1", 1},
        {"100000", 100000},
        {"0", std::nullopt},
        {"100001", std::nullopt},
        {"99999999999999999999999", std::nullopt},
        {"-5", std::nullopt},
        {"abc", std::nullopt},
        {"", std::nullopt},
        {"x", std::nullopt},
        {"+", std::nullopt},
        {"2 5", std::nullopt},
        {"2.5", std::nullopt},
        {"x25", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parse_custom_compression(c.text), c.value);
    }
}

TEST(ColumnHeaderModelTest, LeveragePresetsStopAtTheMaximum) {
    EXPECT_EQ(leverage_presets(20), (std::vector<std::uint32_t>{1, 2, 3, 5, 10, 20}));
    // The maximum is not added as a preset of its own: 4 stops at 3, and 125 stops at 100.
    EXPECT_EQ(leverage_presets(4), (std::vector<std::uint32_t>{1, 2, 3}));
    EXPECT_EQ(leverage_presets(1), (std::vector<std::uint32_t>{1}));
    EXPECT_EQ(leverage_presets(125), (std::vector<std::uint32_t>{1, 2, 3, 5, 10, 20, 25, 50, 75, 100}));
    EXPECT_TRUE(leverage_presets(0).empty());
}

TEST(ColumnHeaderModelTest, UsdPresetSelection) {
    EXPECT_TRUE(usd_preset_selected("100", "100"));
    EXPECT_TRUE(usd_preset_selected(" 100 ", "100"));
    // The texts are compared after trimming, not as numbers, so an equal amount written
    // differently does not count as selected.
    EXPECT_FALSE(usd_preset_selected("100.0", "100"));
    EXPECT_FALSE(usd_preset_selected("1000", "100"));
    EXPECT_FALSE(usd_preset_selected("", "10"));
}

TEST(ColumnHeaderModelTest, ColumnsMenuEnablement) {
    struct Case {
        std::size_t columns;
        bool can_add;
        bool can_close_others;
    };
    // Four columns are the limit for adding, and closing the others needs at least two.
    const Case cases[] = {
        {0, true, false}, {1, true, false}, {2, true, true}, {3, true, true}, {4, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.columns);
        const ColumnsMenuState s = columns_menu_state(c.columns);
        EXPECT_EQ(s.can_add, c.can_add);
        EXPECT_EQ(s.can_close_others, c.can_close_others);
    }
}

// The price and quantity steps are fixed fillers; the search tests vary only the venue, symbol and
// base.
InstrumentInfo row(std::string venue, std::string symbol, std::string base) {
    InstrumentInfo i;
    i.venue_id = std::move(venue);
    i.symbol = std::move(symbol);
    i.base = std::move(base);
    i.price_steps = {"0.01"};
    i.qty_step = "0.001";
    return i;
}

ConnectionProfile connection(std::uint32_t id, std::string venue, bool enabled) {
    ConnectionProfile c;
    c.id = id;
    c.exchange = std::move(venue);
    c.enabled = enabled;
    return c;
}

TEST(ColumnHeaderModelTest, TickerSearchGoesConnectionByConnection) {
    const InstrumentCatalog::List rows = {
        row("binance_usdm", "ETHUSDT", "ETH"),     row("bybit_linear", "ETHUSDT", "ETH"),
        row("binance_usdm", "BTCUSDT", "BTC"),     row("okx_swap", "ETH-USDT-SWAP", "ETH"),
        row("binance_usdm", "ETHFIUSDT", "ETHFI"),
    };
    // This order differs from that of the rows on purpose: Bybit must come first in the result
    // although a Binance row leads the catalog.
    const std::vector<ConnectionProfile> connections = {
        connection(7, "bybit_linear", true),
        connection(8, "okx_swap", false),  // switched off: not searched
        connection(9, "binance_usdm", true),
    };
    const auto matches = ticker_search_matches(connections, rows, "eth", 50);
    ASSERT_EQ(matches.size(), 3u);
    EXPECT_EQ(matches[0].connection->id, 7u);
    EXPECT_EQ(matches[0].instrument, &rows[1]);
    EXPECT_EQ(matches[1].connection->id, 9u);
    EXPECT_EQ(matches[1].instrument, &rows[0]);
    // Row 4 is ETHFI, so the query need not equal the whole base. Row 3 matches the text too, but
    // its connection is off.
    EXPECT_EQ(matches[2].instrument, &rows[4]);
    EXPECT_EQ(ticker_search_line(matches[0]), "BB F  ETHUSDT");

    // The limit covers the whole result, not each connection: one Bybit and two Binance matches
    // are cut to two.
    EXPECT_EQ(ticker_search_matches(connections, rows, "eth", 2).size(), 2u);
    EXPECT_TRUE(ticker_search_matches(connections, rows, "doge", 50).empty());
}

TEST(ColumnHeaderModelTest, TickerSearchOfAnUnknownVenueLooksAtVornex) {
    const InstrumentCatalog::List rows = {row("vornex", "BTC-PERP", "BTC")};
    // No row carries this venue id, yet the search finds the vornex row.
    const std::vector<ConnectionProfile> connections = {connection(1, "retired_venue", true)};
    const auto matches = ticker_search_matches(connections, rows, "btc", 50);
    ASSERT_EQ(matches.size(), 1u);
    EXPECT_EQ(matches[0].instrument, &rows[0]);
}

}  // namespace
}  // namespace dudovevo
