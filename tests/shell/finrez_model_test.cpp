/*
 * Checks the plain functions that turn venue ids, account summaries and reset settings into the
 * texts and choices of a profit and balance view, without drawing anything. The functions get
 * their input as arguments, so no app fixture is needed. Reset, undo, hide and fold change the
 * object passed in, which makes the order of calls matter in those tests.
 */
#include "shell/finrez_model.hpp"

#include <gtest/gtest.h>

namespace dudovevo {
namespace {

TEST(FinrezModel, BadgeAndBodyByVenue) {
    EXPECT_EQ(venue_badge_text("binance_usdm"), "BN F");
    EXPECT_EQ(venue_badge_text("no_such_venue"), "?");
    struct Case {
        const char* venue;
        bool connected;
        FinrezBody body;
    };
    // Being connected decides only between Table and NeedsKeys for binance_usdm here; vornex gets
    // its table without a connection, and an unknown venue is handled like an unsupported one.
    const Case cases[] = {
        {"binance_usdm", true, FinrezBody::Table},
        {"binance_usdm", false, FinrezBody::NeedsKeys},
        {"vornex", false, FinrezBody::Table},
        {"ourbit_usdt", false, FinrezBody::NotSupported},
        {"no_such_venue", false, FinrezBody::NotSupported},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.venue);
        EXPECT_EQ(finrez_body(c.venue, c.connected), c.body);
    }
}

TEST(FinrezModel, CoinLabelFollowsTheAccountsQuoteCoin) {
    const std::pair<const char*, const char*> cases[] = {
        {"binance_usdm", "USDT"}, {"vornex", "USDT"},
        {"hl_spot", "USDC"},      {"upbit_krw", "KRW"},
        {"bithumb_krw", "KRW"},   {"kraken_spot", "USD+USDT"},
        {"cdc_spot", "USD+USDT"}, {"bitfinex_spot", "USD+USDT"},
        {"binance_spot", "USDT"},
    };
    for (const auto& [venue, coin] : cases) {
        SCOPED_TRACE(venue);
        EXPECT_EQ(finrez_coin_label(venue), coin);
    }
}

TEST(FinrezModel, RowBadgeAndFigures) {
    struct Case {
        const char* name;
        FinrezSummary summary;
        const char* badge;
        bool profit;
        const char* fees;
    };
    // After the empty first member a summary holds PnL, fees, trade count, total, available,
    // locked and two flags, the last meaning truncated. The badge shows PnL minus fees, so 1 and 3
    // give -2.00. Its colour follows the unrounded result: a fee of 0.00004 prints as -0.00 and
    // still counts as a loss. Fees are cut to four decimals without trailing zeros, yet "10" keeps
    // its own zero.
    const Case cases[] = {
        {"499 trades: no plus", {{}, 1.234, 0, 499, 0, 0, 0, true, false}, " 1.23 ", true, "0"},
        {"500 trades: plus after the decimals",
         {{}, 1.234, 0, 500, 0, 0, 0, true, false},
         " 1.23+ ",
         true,
         "0"},
        {"truncated below 500: plus", {{}, 1.234, 0, 12, 0, 0, 0, true, true}, " 1.23+ ", true, "0"},
        {"zero result in profit colour", {{}, 10, 10, 3, 0, 0, 0, true, false}, " 0.00 ", true, "10"},
        {"loss", {{}, 1, 3, 3, 0, 0, 0, true, false}, " -2.00 ", false, "3"},
        {"fee below half a step", {{}, 0, 0.00004, 1, 0, 0, 0, true, false}, " -0.00 ", false, "0"},
        {"fee at half a step", {{}, 0, 0.00005, 1, 0, 0, 0, true, false}, " -0.00 ", false, "0.0001"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto row = finrez_row_texts(c.summary, "USDT");
        EXPECT_EQ(row.coin, "USDT");
        EXPECT_EQ(row.badge, c.badge);
        EXPECT_EQ(row.profit, c.profit);
        EXPECT_EQ(row.fees, c.fees);
    }
    // Comparisons with NaN are false, so profit has to be tested as "at least zero"; a negated
    // "below zero" would paint NaN as profit.
    const auto nan =
        finrez_row_texts({{}, std::numeric_limits<double>::quiet_NaN(), 0, 0, 0, 0, 0, true, false}, "X");
    EXPECT_FALSE(nan.profit);
    const auto hover = finrez_row_texts({{}, 12.5, 0.25, 500, 100, 60.123456, 39.87654, true, false}, "USDT");
    EXPECT_EQ(hover.badge_hover, "PnL 12.5000 − комиссия 0.2500, сделок: 500+");
    EXPECT_EQ(hover.total, "100");
    EXPECT_EQ(hover.available, "60.1235");
    EXPECT_EQ(hover.locked, "39.8765");
}

TEST(FinrezModel, NoSessionOnlyForVornexWithoutOne) {
    EXPECT_EQ(finrez_pending_text("vornex", false), "нет сессии");
    EXPECT_EQ(finrez_pending_text("vornex", true), "загрузка…");
    EXPECT_EQ(finrez_pending_text("binance_usdm", false), "загрузка…");
}

TEST(FinrezModel, ResetAndUndoSequence) {
    // 15:20 local (offset 3) on 5 March 2024; local midnight is 21:00 UTC of the day before.
    const std::int64_t midnight = 1'709'586'000'000;
    // 15 h 20 min is 920 minutes, or 55'200'000 ms after local midnight.
    const std::int64_t first = midnight + (15 * 60 + 20) * 60'000;
    const std::int64_t second = first + 600'000;
    FinrezSettings s;
    EXPECT_FALSE(finrez_can_undo(s));
    EXPECT_EQ(finrez_since_text(midnight, 3), "с 05.03 00:00");
    // The second argument is the start of the period shown so far and is kept for undo; the third
    // becomes the new start.
    finrez_reset(s, midnight, first);
    EXPECT_EQ(s.prev_reset_ms, midnight);
    EXPECT_EQ(s.reset_ms, first);
    EXPECT_TRUE(finrez_can_undo(s));
    EXPECT_EQ(finrez_since_text(s.reset_ms, 3), "с 05.03 15:20");
    finrez_reset(s, s.reset_ms, second);
    EXPECT_EQ(s.prev_reset_ms, first);
    EXPECT_EQ(s.reset_ms, second);
    // Undo goes back one step only: first returns as the start and prev_reset_ms drops to 0, which
    // marks that nothing is left to undo. The earlier midnight is lost.
    finrez_undo(s);
    EXPECT_EQ(s.reset_ms, first);
    EXPECT_EQ(s.prev_reset_ms, 0);
    EXPECT_FALSE(finrez_can_undo(s));
}

TEST(FinrezModel, HideShowAndFold) {
    FinrezSettings s;
    finrez_hide_coin(s, "KRW");
    EXPECT_TRUE(finrez_coin_hidden(s, "KRW"));
    EXPECT_FALSE(finrez_coin_hidden(s, "USDT"));
    EXPECT_EQ(show_hidden_label(s), "показать скрытые (1)");

    // Id 4 is listed twice, and one toggle has to remove both copies, or the entry would stay
    // folded. An absent id is appended at the end.
    std::vector<std::uint32_t> collapsed{4, 7, 4};
    toggle_finrez_fold(collapsed, 4);
    EXPECT_EQ(collapsed, std::vector<std::uint32_t>{7});
    toggle_finrez_fold(collapsed, 9);
    EXPECT_EQ(collapsed, (std::vector<std::uint32_t>{7, 9}));
}

}  // namespace
}  // namespace dudovevo
