#pragma once

#include <boost/asio/awaitable.hpp>
#include <boost/json/value.hpp>
#include <string_view>
#include <vector>

#include "core/endpoints.hpp"
#include "core/result.hpp"
#include "core/venue_id.hpp"
#include "venues/venue_instrument.hpp"

namespace dudovevo {

// A venue list that is one request: where it goes and what it sends.
struct InstrumentListRequest {
    Endpoint base;
    std::string_view path;            // path and query after the base
    std::string_view post_body = {};  // compact JSON sent as a POST; empty for a GET
};

// The kept rows of a reply in reading order, not yet sorted.
using InstrumentRowReader = std::vector<VenueInstrument> (*)(const boost::json::value& reply);

// Byte order, shorter first on a common prefix; equal symbols keep the venue's order.
std::vector<VenueInstrument> sorted_by_symbol(std::vector<VenueInstrument> rows);

// The request on the venue's own client, so its proxy applies, then the rows `read` gives, sorted by
// symbol. A POST carries a JSON content type; a GET no header of its own. Errors are fetch_json's.
boost::asio::awaitable<Result<std::vector<VenueInstrument>>> fetch_instrument_list(VenueId venue,
                                                                                   InstrumentListRequest list,
                                                                                   InstrumentRowReader read);

}  // namespace dudovevo
