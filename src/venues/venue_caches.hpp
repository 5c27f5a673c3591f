#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace dudovevo {

// A GRVT instrument as the order signer needs it.
struct GrvtInstrument {
    std::uint64_t asset_id = 0;
    std::uint32_t base_decimals = 0;

    bool operator==(const GrvtInstrument&) const = default;
};

// Contracts per base unit and the decimals a quantity is written with.
struct ContractSpec {
    double contract_size = 1.0;
    int precision = 8;

    bool operator==(const ContractSpec&) const = default;
};

// A Hyperliquid perpetual: its place in the venue's universe list and its size decimals.
struct HlCoin {
    std::uint64_t index = 0;
    std::int32_t sz_decimals = 0;

    bool operator==(const HlCoin&) const = default;
};

// Open long and short size of one symbol on a venue that keeps the two apart.
struct SideSizes {
    double long_size = 0.0;
    double short_size = 0.0;

    bool operator==(const SideSizes&) const = default;
};

template <class Value>
using ByName = std::map<std::string, Value, std::less<>>;

// The caches of one generic venue client, filled by the key check and the position reader and read
// by the order operations. Each has its own mutex, held only to copy in or out, so a reader of one
// never waits for a writer of another.
class VenueCaches {
  public:
    // 1.0 and 8 decimals for a symbol not known.
    ContractSpec contract_spec(std::string_view symbol) const;
    void set_contract_spec(std::string symbol, ContractSpec spec);
    // Replaces the whole list and forgets a failed load.
    void set_contract_specs(ByName<ContractSpec> specs);
    // Why the list could not be loaded; contract-counted orders wait until it loads.
    void record_contract_specs_failure(std::string text);
    std::optional<std::string> contract_specs_failure() const;
    // Whether a whole list has come in (set_contract_specs or mark_contract_specs_loaded).
    bool contract_specs_loaded() const;
    void mark_contract_specs_loaded();

    std::optional<GrvtInstrument> grvt_instrument(std::string_view symbol) const;
    void set_grvt_instrument(std::string symbol, GrvtInstrument instrument);
    void set_grvt_instruments(ByName<GrvtInstrument> instruments);

    std::optional<HlCoin> hl_coin(std::string_view coin) const;
    void set_hl_coins(ByName<HlCoin> coins);

    std::optional<SideSizes> side_sizes(std::string_view symbol) const;
    void set_side_sizes(ByName<SideSizes> sizes);
    // Empties the sizes and lets `fill` write them under their lock; `fill` may read the contract
    // specs (this lock first, then theirs), never the reverse.
    void refill_side_sizes(const std::function<void(ByName<SideSizes>&)>& fill);

    std::optional<std::string> position_id(std::string_view symbol) const;
    void set_position_ids(ByName<std::string> ids);
    // Empties the ids and lets `fill` write them under their lock.
    void refill_position_ids(const std::function<void(ByName<std::string>&)>& fill);

    void add_order_symbol(std::string_view symbol);
    std::set<std::string, std::less<>> order_symbols() const;

  private:
    mutable std::mutex contract_specs_mutex_;
    ByName<ContractSpec> contract_specs_;
    std::optional<std::string> contract_specs_failure_;
    bool contract_specs_loaded_ = false;
    mutable std::mutex grvt_instruments_mutex_;
    ByName<GrvtInstrument> grvt_instruments_;
    mutable std::mutex hl_coins_mutex_;
    ByName<HlCoin> hl_coins_;
    mutable std::mutex side_sizes_mutex_;
    ByName<SideSizes> side_sizes_;
    mutable std::mutex position_ids_mutex_;
    ByName<std::string> position_ids_;
    mutable std::mutex order_symbols_mutex_;
    std::set<std::string, std::less<>> order_symbols_;
};

}  // namespace dudovevo
