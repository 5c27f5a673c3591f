#include "venues/instrument_task.hpp"

#include <algorithm>
#include <string>
#include <utility>

#include "core/task.hpp"
#include "venues/binance/feed_config.hpp"
#include "venues/binance_instruments.hpp"
#include "venues/bybit_instruments.hpp"
#include "venues/generic_instruments.hpp"
#include "venues/venue_registry.hpp"
#include "venues/vornex_instruments.hpp"

namespace dudovevo {

namespace {

constexpr std::string_view kVornex = "vornex";

}  // namespace

boost::asio::awaitable<Result<std::vector<VenueInstrument>>> load_instrument_rows(std::string venue_id) {
    if (const BinanceFeedConfig* config = find_binance_feed_config(venue_or_vornex(venue_id))) {
        co_return co_await load_binance_exchange_info(*config);
    }
    if (venue_id == "bybit_linear") co_return co_await load_bybit_instruments("linear");
    if (venue_id == "bybit_spot") co_return co_await load_bybit_instruments("spot");
    co_return co_await fetch_instruments(std::move(venue_id));
}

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

boost::asio::awaitable<void> load_venue_instruments(std::string venue_id, std::shared_ptr<LogBuffer> log,
                                                    std::shared_ptr<InstrumentCatalog> catalog) {
    const VenueInfo* venue = find_venue(venue_id);
    const std::string row_venue_id = venue ? std::string(venue->id) : std::string();
    const std::string label = venue ? std::string(venue->title) : venue_id;

    auto loaded = co_await load_instrument_rows(venue_id);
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
    catalog->replace_venue_rows(row_venue_id, std::move(rows));
}

std::vector<std::string> InstrumentLoadRequests::take_new(const std::vector<ConnectionProfile>& connections) {
    std::vector<std::string> out;
    for (const ConnectionProfile& connection : connections) {
        const std::string_view id = normalize_venue_id(connection.exchange);
        if (id == kVornex || requested_.contains(id)) continue;
        requested_.emplace(id);
        out.emplace_back(id);
    }
    return out;
}

bool InstrumentLoadRequests::take_vornex() { return !std::exchange(vornex_requested_, true); }

void start_instrument_loads(Runtime& rt, InstrumentLoadRequests& requests,
                            const std::vector<ConnectionProfile>& connections,
                            const std::shared_ptr<LogBuffer>& log,
                            const std::shared_ptr<InstrumentCatalog>& catalog) {
    for (std::string& id : requests.take_new(connections)) {
        std::string name = "instruments " + id;
        spawn(rt, std::move(name), load_venue_instruments(std::move(id), log, catalog)).detach();
    }
}

void start_vornex_instrument_load(Runtime& rt, InstrumentLoadRequests& requests,
                                  const std::shared_ptr<LogBuffer>& log,
                                  const std::shared_ptr<InstrumentCatalog>& catalog) {
    if (!requests.take_vornex()) return;
    spawn(rt, "instruments vornex", load_vornex_instruments(installed_vornex_web_client(), log, catalog))
        .detach();
}

}  // namespace dudovevo
