/*
 * Keeps per-symbol data in separate maps that several threads may read and write. Lookups go
 * through find_copy or copy out under the lock, and whole-list setters swap in a new map, so
 * symbols absent from the new list disappear. The contract specs also carry a loaded flag and a
 * failure text, which share the map's mutex.
 */
#include "venues/venue_caches.hpp"

#include <utility>

namespace dudovevo {

namespace {

template <class Value>
std::optional<Value> find_copy(std::mutex& mutex, const ByName<Value>& map, std::string_view name) {
    std::lock_guard lock(mutex);
    const auto it = map.find(name);
    if (it == map.end()) return std::nullopt;
    // The value is copied while the lock is still held; a pointer or reference into the map could
    // dangle once a writer replaces it.
    return it->second;
}

}  // namespace

ContractSpec VenueCaches::contract_spec(std::string_view symbol) const {
    return find_copy(contract_specs_mutex_, contract_specs_, symbol).value_or(ContractSpec{});
}

void VenueCaches::set_contract_spec(std::string symbol, ContractSpec spec) {
    std::lock_guard lock(contract_specs_mutex_);
    // Adds or overwrites one symbol without setting the loaded flag, since one entry is not a
    // whole list.
    contract_specs_[std::move(symbol)] = spec;
}

void VenueCaches::set_contract_specs(ByName<ContractSpec> specs) {
    std::lock_guard lock(contract_specs_mutex_);
    contract_specs_ = std::move(specs);
    contract_specs_failure_.reset();
    // Set under the same lock as the map, so a reader that sees the flag finds the new list in
    // place.
    contract_specs_loaded_ = true;
}

bool VenueCaches::contract_specs_loaded() const {
    std::lock_guard lock(contract_specs_mutex_);
    return contract_specs_loaded_;
}

void VenueCaches::mark_contract_specs_loaded() {
    std::lock_guard lock(contract_specs_mutex_);
    // Leaves the map as it is, so symbols without an entry still read as the default spec.
    contract_specs_loaded_ = true;
    contract_specs_failure_.reset();
}

void VenueCaches::record_contract_specs_failure(std::string text) {
    std::lock_guard lock(contract_specs_mutex_);
    // Neither the map nor the loaded flag changes, so specs from an earlier load stay readable
    // beside the failure text.
    contract_specs_failure_ = std::move(text);
}

std::optional<std::string> VenueCaches::contract_specs_failure() const {
    std::lock_guard lock(contract_specs_mutex_);
    return contract_specs_failure_;
}

std::optional<GrvtInstrument> VenueCaches::grvt_instrument(std::string_view symbol) const {
    return find_copy(grvt_instruments_mutex_, grvt_instruments_, symbol);
}

void VenueCaches::set_grvt_instrument(std::string symbol, GrvtInstrument instrument) {
    std::lock_guard lock(grvt_instruments_mutex_);
    grvt_instruments_[std::move(symbol)] = instrument;
}

void VenueCaches::set_grvt_instruments(ByName<GrvtInstrument> instruments) {
    std::lock_guard lock(grvt_instruments_mutex_);
    grvt_instruments_ = std::move(instruments);
}

std::optional<HlCoin> VenueCaches::hl_coin(std::string_view coin) const {
    return find_copy(hl_coins_mutex_, hl_coins_, coin);
}

void VenueCaches::set_hl_coins(ByName<HlCoin> coins) {
    std::lock_guard lock(hl_coins_mutex_);
    hl_coins_ = std::move(coins);
}

std::optional<SideSizes> VenueCaches::side_sizes(std::string_view symbol) const {
    return find_copy(side_sizes_mutex_, side_sizes_, symbol);
}

void VenueCaches::set_side_sizes(ByName<SideSizes> sizes) {
    std::lock_guard lock(side_sizes_mutex_);
    side_sizes_ = std::move(sizes);
}

void VenueCaches::refill_side_sizes(const std::function<void(ByName<SideSizes>&)>& fill) {
    std::lock_guard lock(side_sizes_mutex_);
    side_sizes_.clear();
    // Runs with the mutex held, so readers wait instead of seeing a half-filled map. std::mutex is
    // not recursive: `fill` must not call back into the side size methods of this object. If it
    // throws, whatever it has written so far remains and the old sizes are gone.
    fill(side_sizes_);
}

std::optional<std::string> VenueCaches::position_id(std::string_view symbol) const {
    return find_copy(position_ids_mutex_, position_ids_, symbol);
}

void VenueCaches::set_position_ids(ByName<std::string> ids) {
    std::lock_guard lock(position_ids_mutex_);
    position_ids_ = std::move(ids);
}

void VenueCaches::refill_position_ids(const std::function<void(ByName<std::string>&)>& fill) {
    std::lock_guard lock(position_ids_mutex_);
    position_ids_.clear();
    // Same rule as for the side sizes: `fill` must write through its argument and not call the
    // position id methods, which would lock this mutex again.
    fill(position_ids_);
}

void VenueCaches::add_order_symbol(std::string_view symbol) {
    std::lock_guard lock(order_symbols_mutex_);
    // The transparent comparator looks up the view directly, so a string is built only for a new
    // symbol.
    if (!order_symbols_.contains(symbol)) order_symbols_.emplace(symbol);
}

std::set<std::string, std::less<>> VenueCaches::order_symbols() const {
    std::lock_guard lock(order_symbols_mutex_);
    return order_symbols_;
}

}  // namespace dudovevo
