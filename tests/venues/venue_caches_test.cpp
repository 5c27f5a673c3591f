/*
 * Checks the in-memory caches that keep venue data between calls. Setting a whole list replaces
 * the earlier one, while order symbols are added one by one and kept as a set. A lookup that
 * misses gives an empty result, except for contract specs, which fall back to a default. The last
 * test uses one object from several threads, so its methods must do their own locking.
 */
#include "venues/venue_caches.hpp"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace dudovevo {
namespace {

TEST(VenueCaches, EmptyUntilFilled) {
    const VenueCaches caches;
    // An unknown contract gets a size of 1.0 and 8 as its second value, so callers cannot tell a
    // missing entry from a real one with these numbers.
    EXPECT_EQ(caches.contract_spec("BTC"), (ContractSpec{1.0, 8}));
    EXPECT_FALSE(caches.contract_specs_failure());
    EXPECT_FALSE(caches.grvt_instrument("BTC_USDT_Perp"));
    EXPECT_FALSE(caches.hl_coin("BTC"));
    EXPECT_FALSE(caches.side_sizes("BTC"));
    EXPECT_FALSE(caches.position_id("BTC"));
    EXPECT_TRUE(caches.order_symbols().empty());
}

TEST(VenueCaches, ReplacingAListDropsTheOldEntries) {
    VenueCaches caches;
    caches.set_contract_spec("A", {0.1, 1});
    caches.set_contract_specs({{"B", {10.0, 0}}});
    // The spec set singly for A does not survive the list that follows; its lookup returns the
    // default again.
    EXPECT_EQ(caches.contract_spec("A"), ContractSpec{});
    EXPECT_EQ(caches.contract_spec("B"), (ContractSpec{10.0, 0}));

    caches.set_grvt_instrument("OLD", {1, 9});
    caches.set_grvt_instruments({{"BTC_USDT_Perp", {0x30, 9}}});
    EXPECT_FALSE(caches.grvt_instrument("OLD"));
    EXPECT_EQ(caches.grvt_instrument("BTC_USDT_Perp"), (GrvtInstrument{0x30, 9}));

    caches.set_hl_coins({{"BTC", {0, 5}}});
    caches.set_hl_coins({{"ETH", {1, 4}}});
    EXPECT_FALSE(caches.hl_coin("BTC"));
    EXPECT_EQ(caches.hl_coin("ETH"), (HlCoin{1, 4}));

    caches.set_side_sizes({{"BTC_USDT", {1.5, 0}}});
    // An empty list is a replacement too and clears what was there.
    caches.set_side_sizes({});
    EXPECT_FALSE(caches.side_sizes("BTC_USDT"));

    caches.set_position_ids({{"BTCUSDT", "pos-1"}});
    EXPECT_EQ(caches.position_id("BTCUSDT"), "pos-1");
    caches.set_position_ids({{"ETHUSDT", "pos-2"}});
    EXPECT_FALSE(caches.position_id("BTCUSDT"));

    // Adding a symbol twice is harmless, because the set keeps it once.
    caches.add_order_symbol("BTCUSDT");
    caches.add_order_symbol("BTCUSDT");
    caches.add_order_symbol("ETHUSDT");
    EXPECT_EQ(caches.order_symbols(), (std::set<std::string, std::less<>>{"BTCUSDT", "ETHUSDT"}));
}

// While the failure stands, lookups still give the default spec, so the recorded text is the way
// to tell that the list did not load. A good list then clears it.
TEST(VenueCaches, AFailedContractListIsRecordedUntilOneLoads) {
    VenueCaches caches;
    caches.record_contract_specs_failure("HTTP 503 Service Unavailable: ");
    EXPECT_EQ(caches.contract_specs_failure(), "HTTP 503 Service Unavailable: ");
    EXPECT_EQ(caches.contract_spec("BTC"), ContractSpec{});
    caches.set_contract_specs({{"BTC", {0.001, 3}}});
    EXPECT_FALSE(caches.contract_specs_failure());
    EXPECT_EQ(caches.contract_spec("BTC"), (ContractSpec{0.001, 3}));
}

// Readers and writers of every cache at once; the sanitizer builds check the locking.
TEST(VenueCaches, SharedByConcurrentTasks) {
    VenueCaches caches;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&caches, t] {
            for (int i = 0; i < 200; ++i) {
                // The four threads start at different offsets but share the names S0 to S4, so
                // they keep hitting the same entries.
                const std::string symbol = "S" + std::to_string((t + i) % 5);
                // This replaces the whole list, so another thread may drop the entry before it is
                // read back below. That is why the read results are not checked.
                caches.set_side_sizes({{symbol, {double(i), 0}}});
                caches.set_hl_coins({{symbol, {std::uint64_t(i), 2}}});
                caches.add_order_symbol(symbol);
                caches.set_contract_spec(symbol, {1.0, i % 9});
                (void)caches.side_sizes(symbol);
                (void)caches.hl_coin(symbol);
                (void)caches.contract_spec(symbol);
                (void)caches.order_symbols();
            }
        });
    }
    // Symbols are never removed here, so once all threads have joined the count must be exactly 5
    // in whatever order they ran.
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(caches.order_symbols().size(), 5u);
}

}  // namespace
}  // namespace dudovevo
