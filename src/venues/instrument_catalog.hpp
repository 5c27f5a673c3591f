#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dudovevo {

// One instrument of one venue, as the ladder, the order guards and the symbol picker read it.
struct InstrumentInfo {
    std::string symbol{};
    std::string base{};
    std::vector<std::string> price_steps{};  // decimal texts; the first is the venue's tick
    std::string qty_step{};                  // decimal text
    std::string venue_id{};                  // registry id; empty for an id the registry does not know
    double min_qty = 0.0;
    double contract_size = 1.0;
    std::uint32_t max_leverage = 1;

    bool operator==(const InstrumentInfo&) const = default;
};

// Whether every price step and the quantity step read as positive finite numbers. A row failing this
// would divide by zero when prices or sizes are rounded to it, so it never enters the catalogue.
bool has_usable_steps(const InstrumentInfo& row);

// The process-wide list of instruments of every venue loaded so far. The list itself is immutable:
// a writer builds a whole new one and swaps it in, so a reader's snapshot never changes under it and
// the lock is only held to copy a pointer or to filter and swap.
class InstrumentCatalog {
  public:
    using List = std::vector<InstrumentInfo>;

    // The current list; stays valid and unchanged however long it is held.
    std::shared_ptr<const List> snapshot() const;

    // The current list without the rows whose venue_id equals `venue_id`, followed by `rows` in their
    // order. Rows without usable steps are left out; nothing is merged or de-duplicated.
    void replace_venue_rows(std::string_view venue_id, std::vector<InstrumentInfo> rows);

    // The first row with this symbol, of any venue.
    std::optional<InstrumentInfo> find(std::string_view symbol) const;
    // The first row with this symbol among the rows of `venue_id`.
    std::optional<InstrumentInfo> find(std::string_view venue_id, std::string_view symbol) const;

  private:
    mutable std::mutex mutex_;
    std::shared_ptr<const List> rows_ = std::make_shared<const List>();
};

}  // namespace dudovevo
