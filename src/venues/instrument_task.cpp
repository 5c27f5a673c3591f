/*
 * Turns saved connections into detached background loads that fill the instrument catalogue.
 * InstrumentLoadRequests picks the venues not yet asked for, the start functions spawn a coroutine
 * for each, and load_venue_instruments carries the list through instrument_info_from into the
 * catalogue. An id is marked before its load is spawned, so calls repeated while a load still runs
 * start nothing twice.
 */
#include "venues/instrument_task.hpp"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "core/task.hpp"
#include "venues/dispatch/instrument_list.hpp"
#include "venues/venue_traits.hpp"
#include "venues/vornex/instruments.hpp"

namespace dudovevo {

InstrumentInfo instrument_info_from(const VenueInstrument& row, std::string_view venue_id) {
    return InstrumentInfo{
        .symbol = row.symbol,
        .base = row.base,
        .price_steps = {row.tick},
        .qty_step = row.step,
        .venue_id = std::string(venue_id),
        .min_qty = row.min_qty,
        .contract_size = row.contract_size,
        .max_leverage = row.max_leverage,
    };
}

// The arguments are taken by value because the caller detaches this coroutine: its frame must own
// the id and a share of the log and catalogue after the spawning loop has ended.
boost::asio::awaitable<void> load_venue_instruments(std::string venue_id, std::shared_ptr<LogBuffer> log,
                                                    std::shared_ptr<InstrumentCatalog> catalog) {
    const std::optional<VenueId> venue = find_venue_id(venue_id);
    if (!venue) {
        append_log_line(log, venue_id + ": список инструментов ERROR " + venue_id + ": no instrument list");
        co_return;
    }
    // The rows and the replacement below both use this one id, so they cannot disagree about the
    // venue.
    const std::string row_venue_id(stored_id(*venue));
    const std::string label(traits(*venue).title);

    auto loaded = co_await load_instrument_list(*venue);
    if (!loaded) {
        append_log_line(log, label + ": список инструментов ERROR " + loaded.error().text);
        co_return;
    }
    std::vector<InstrumentInfo> rows;
    rows.reserve(loaded->size());
    for (const VenueInstrument& row : *loaded) rows.push_back(instrument_info_from(row, row_venue_id));
    // The count is of the rows the catalogue takes; rows without usable steps stay out of it.
    const auto kept = std::count_if(rows.begin(), rows.end(), has_usable_steps);
    append_log_line(log, "инструменты " + label + ": " + std::to_string(kept));
    // Every converted row is handed over, also those left out of the logged count. The move comes
    // last because the count above still reads the rows. An empty list gets this far too and logs
    // 0.
    catalog->replace_venue_rows(row_venue_id, std::move(rows));
}

std::vector<std::string> InstrumentLoadRequests::take_new(const std::vector<ConnectionProfile>& connections) {
    std::vector<std::string> out;
    for (const ConnectionProfile& connection : connections) {
        const VenueId venue = venue_or_vornex(connection.exchange);
        // Two connections on one exchange give one id: the first inserts the venue, the second
        // finds it in requested_ and is skipped.
        if (venue == VenueId::Vornex || requested_.contains(venue)) continue;
        requested_.insert(venue);
        out.emplace_back(stored_id(venue));
    }
    return out;
}

// The exchange sets the flag and returns its old value: false at first, so the result is true,
// then true, so the result is false.
bool InstrumentLoadRequests::take_vornex() { return !std::exchange(vornex_requested_, true); }

void start_instrument_loads(Runtime& rt, InstrumentLoadRequests& requests,
                            const std::vector<ConnectionProfile>& connections,
                            const std::shared_ptr<LogBuffer>& log,
                            const std::shared_ptr<InstrumentCatalog>& catalog) {
    for (std::string& id : requests.take_new(connections)) {
        // The name is built before the id is moved into the coroutine; afterwards the string could
        // no longer be relied on.
        std::string name = "instruments " + id;
        spawn(rt, std::move(name), load_venue_instruments(std::move(id), log, catalog)).detach();
    }
}

void start_vornex_instrument_load(Runtime& rt, InstrumentLoadRequests& requests,
                                  const std::shared_ptr<LogBuffer>& log,
                                  const std::shared_ptr<InstrumentCatalog>& catalog) {
    if (!requests.take_vornex()) return;
    spawn(rt, "instruments vornex", vornex::load_instruments(installed_vornex_web_access(), log, catalog))
        .detach();
}

}  // namespace dudovevo
