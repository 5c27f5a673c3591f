/*
 * Measures how far the venue's clock is from the local one and stores the offset that
 * server_now_ms adds. Each early return comes before the store, so a failed attempt keeps the
 * previous offset.
 */
#include "sessions/venue_clock.hpp"

#include <string>
#include <utility>

#include "core/endpoints.hpp"
#include "core/json.hpp"
#include "venues/dispatch/server_time.hpp"

namespace dudovevo {

namespace json = boost::json;

boost::asio::awaitable<void> sync_venue_server_time(VenueClient& client) {
    const auto source = server_time_source(client.venue());
    if (!source) co_return;
    if (!client.http_client()) co_return;

    // The local clock is read on both sides of the request, so the offset can allow for the time
    // the reply took.
    const std::int64_t t0 = client.local_now_ms();
    HttpRequest request;
    request.url = endpoint(source->base) + std::string(source->path);
    auto reply = co_await client.http_client()->send(std::move(request));
    if (!reply) co_return;

    auto parsed = parse_json(reply->body);
    // A body that is not JSON becomes a null value, and the search for the time decides what to do
    // with it.
    const json::value body = parsed ? std::move(*parsed) : json::value();
    const auto server_time = server_time_in(body, source->member);
    if (!server_time) co_return;
    const std::int64_t t1 = client.local_now_ms();
    client.server_time_offset_ms.store(clock_offset_ms(*server_time, t0, t1), std::memory_order_relaxed);
}

}  // namespace dudovevo
