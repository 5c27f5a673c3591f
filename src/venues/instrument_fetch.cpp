/*
 * Fetches a venue's instrument list with a single GET or POST, has the given reader turn the JSON
 * into rows, and returns them sorted by symbol. A failed fetch returns before the reader is
 * called.
 */
#include "venues/instrument_fetch.hpp"

#include <algorithm>
#include <string>
#include <utility>

#include "transport/http_client.hpp"
#include "venues/venue_request.hpp"

namespace dudovevo {

namespace {

VenueRequest request_for(VenueId venue, const InstrumentListRequest& list) {
    const std::string url = endpoint(list.base) + std::string(list.path);
    // The body alone decides the method: an empty one means GET.
    if (list.post_body.empty()) return venue_get_request(venue, url);
    VenueRequest out{http_client_for(stored_id(venue)), HttpRequest{}};
    out.request.method = "POST";
    out.request.url = url;
    out.request.headers = {{"Content-Type", "application/json"}};
    out.request.body = std::string(list.post_body);
    return out;
}

}  // namespace

std::vector<VenueInstrument> sorted_by_symbol(std::vector<VenueInstrument> rows) {
    std::stable_sort(rows.begin(), rows.end(),
                     [](const VenueInstrument& a, const VenueInstrument& b) { return a.symbol < b.symbol; });
    return rows;
}

// The list is taken by value, but its path and body are views, so their text must live until the
// request is built.
boost::asio::awaitable<Result<std::vector<VenueInstrument>>> fetch_instrument_list(VenueId venue,
                                                                                   InstrumentListRequest list,
                                                                                   InstrumentRowReader read) {
    auto reply = co_await fetch_json(request_for(venue, list));
    if (!reply) co_return reply.error();
    co_return sorted_by_symbol(read(*reply));
}

}  // namespace dudovevo
