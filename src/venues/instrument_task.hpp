#pragma once

#include <boost/asio/awaitable.hpp>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/connections.hpp"
#include "core/log.hpp"
#include "core/result.hpp"
#include "core/runtime.hpp"
#include "core/venue_id.hpp"
#include "venues/instrument_catalog.hpp"
#include "venues/venue_instrument.hpp"

namespace dudovevo {

// A loader's row as the catalogue keeps it: the tick is the only price step.
InstrumentInfo instrument_info_from(const VenueInstrument& row, std::string_view venue_id);

// Loads one venue's list (load_instrument_list) and replaces that venue's rows in the catalogue; the
// outcome is one log line. A failed load leaves the catalogue as it was. An id no venue has is its own
// label and fails with "{id}: no instrument list" without a request.
boost::asio::awaitable<void> load_venue_instruments(std::string venue_id, std::shared_ptr<LogBuffer> log,
                                                    std::shared_ptr<InstrumentCatalog> catalog);

// Each venue's list is asked for at most once per run, whether that load succeeds or not, so a venue
// that keeps failing is not hammered on every frame.
class InstrumentLoadRequests {
  public:
    // The venue ids of `connections` not asked for before, in connection order; they count as asked
    // from now on. Vornex has a list task of its own, and a saved id the registry no longer knows
    // counts as vornex, so neither is returned.
    std::vector<std::string> take_new(const std::vector<ConnectionProfile>& connections);

    // True on the first call only: the Vornex list is loaded once per run, whatever the connections.
    bool take_vornex();

  private:
    std::set<VenueId> requested_;
    bool vornex_requested_ = false;
};

// Spawns load_venue_instruments on the runtime for every id take_new returns; called on every frame.
void start_instrument_loads(Runtime& rt, InstrumentLoadRequests& requests,
                            const std::vector<ConnectionProfile>& connections,
                            const std::shared_ptr<LogBuffer>& log,
                            const std::shared_ptr<InstrumentCatalog>& catalog);

// Spawns the Vornex list task, with the process-wide web client, the first time it is called.
void start_vornex_instrument_load(Runtime& rt, InstrumentLoadRequests& requests,
                                  const std::shared_ptr<LogBuffer>& log,
                                  const std::shared_ptr<InstrumentCatalog>& catalog);

}  // namespace dudovevo
