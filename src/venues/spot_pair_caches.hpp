#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.hpp"

namespace dudovevo {

// One Kraken pair as its order API names it beside the symbol the ladder shows.
struct SpotPairRow {
    std::string pair_key;  // "BTC/USD": XBT and XDG written BTC and DOGE
    std::string altname;
    std::string pair_code;  // the member name in the AssetPairs result
    std::string base_code;
    std::string display_base;

    bool operator==(const SpotPairRow&) const = default;
};

// One HyperLiquid spot pair as its orders name it.
struct HlSpotPairRecord {
    std::string coin;
    std::uint64_t asset = 10000;
    std::uint32_t size_decimals = 0;

    bool operator==(const HlSpotPairRecord&) const = default;
};

// The caches of a spot connection's client, each behind its own mutex; the pair lists are filled by
// the key check when the connection connects, read by the spot order and fill operations afterwards.
class SpotPairCache {
  public:
    void set_kraken_pairs(std::vector<SpotPairRow> rows);
    void set_hl_spot_pairs(std::map<std::string, HlSpotPairRecord, std::less<>> pairs);

    // The altname of the first row whose pair_key is the symbol, byte for byte.
    Result<std::string> kraken_pair_name(std::string_view symbol) const;
    Result<HlSpotPairRecord> hl_spot_pair(std::string_view pair_name) const;
    // The first row whose altname is the text, as the venue names the pair of a resting order.
    std::optional<SpotPairRow> kraken_pair_by_altname(std::string_view altname) const;
    // The first row whose pair_key is the symbol, and a copy of every row.
    std::optional<SpotPairRow> find_spot_pair_record(std::string_view symbol) const;
    std::vector<SpotPairRow> kraken_pairs() const;
    // Coin text to pair name, the other way round from the pair list.
    std::map<std::string, std::string, std::less<>> hl_pairs_by_coin() const;
    void note_spot_symbol(std::string_view symbol);
    std::set<std::string, std::less<>> traded_symbols() const;
    // HTX's spot account id; empty until it has been fetched.
    std::string htx_account_id() const;
    void set_htx_account_id(std::string account_id);

  private:
    mutable std::mutex traded_mutex_;
    std::set<std::string, std::less<>> traded_;
    mutable std::mutex kraken_mutex_;
    std::vector<SpotPairRow> kraken_;
    mutable std::mutex hl_mutex_;
    std::map<std::string, HlSpotPairRecord, std::less<>> hl_;
    mutable std::mutex htx_mutex_;
    std::string htx_account_id_;
};

}  // namespace dudovevo
