/*
 * Holds the pair lists, traded symbols and account id that spot operations share across threads.
 * Each method takes exactly one mutex, so there is no lock order to keep and work on one cache
 * does not hold up another. Results are copies made under the lock, so they stay valid after a
 * setter replaces the data.
 */
#include "venues/spot_pair_caches.hpp"

#include <utility>

namespace dudovevo {

// Replaces the whole list rather than merging, so a reader sees either the old rows or the new
// ones.
void SpotPairCache::set_kraken_pairs(std::vector<SpotPairRow> rows) {
    std::lock_guard lock(kraken_mutex_);
    kraken_ = std::move(rows);
}

void SpotPairCache::set_hl_spot_pairs(std::map<std::string, HlSpotPairRecord, std::less<>> pairs) {
    std::lock_guard lock(hl_mutex_);
    hl_ = std::move(pairs);
}

Result<std::string> SpotPairCache::kraken_pair_name(std::string_view symbol) const {
    {
        std::lock_guard lock(kraken_mutex_);
        for (const SpotPairRow& row : kraken_) {
            if (row.pair_key == symbol) return row.altname;
        }
    }
    return Error{"Kraken: пара " + std::string(symbol) + " не найдена"};
}

Result<HlSpotPairRecord> SpotPairCache::hl_spot_pair(std::string_view pair_name) const {
    {
        std::lock_guard lock(hl_mutex_);
        // The map's transparent std::less<> lets the view be looked up without building a string.
        if (auto it = hl_.find(pair_name); it != hl_.end()) return it->second;
    }
    return Error{"HyperLiquid: пара " + std::string(pair_name) + " не найдена"};
}

std::optional<SpotPairRow> SpotPairCache::kraken_pair_by_altname(std::string_view altname) const {
    std::lock_guard lock(kraken_mutex_);
    for (const SpotPairRow& row : kraken_) {
        if (row.altname == altname) return row;
    }
    return std::nullopt;
}

std::optional<SpotPairRow> SpotPairCache::find_spot_pair_record(std::string_view symbol) const {
    std::lock_guard lock(kraken_mutex_);
    for (const SpotPairRow& row : kraken_) {
        if (row.pair_key == symbol) return row;
    }
    return std::nullopt;
}

std::vector<SpotPairRow> SpotPairCache::kraken_pairs() const {
    std::lock_guard lock(kraken_mutex_);
    return kraken_;
}

std::map<std::string, std::string, std::less<>> SpotPairCache::hl_pairs_by_coin() const {
    std::map<std::string, std::string, std::less<>> out;
    std::lock_guard lock(hl_mutex_);
    // emplace keeps the first entry: if "A/USDC" and "B/USDC" had the same coin, it would map to
    // "A/USDC", the earlier name in map order.
    for (const auto& [name, record] : hl_) out.emplace(record.coin, name);
    return out;
}

void SpotPairCache::note_spot_symbol(std::string_view symbol) {
    std::lock_guard lock(traded_mutex_);
    // Looking up by view first means a symbol already noted costs no string allocation.
    if (!traded_.contains(symbol)) traded_.emplace(symbol);
}

std::set<std::string, std::less<>> SpotPairCache::traded_symbols() const {
    std::lock_guard lock(traded_mutex_);
    return traded_;
}

std::string SpotPairCache::htx_account_id() const {
    std::lock_guard lock(htx_mutex_);
    return htx_account_id_;
}

void SpotPairCache::set_htx_account_id(std::string account_id) {
    std::lock_guard lock(htx_mutex_);
    htx_account_id_ = std::move(account_id);
}

}  // namespace dudovevo
