#pragma once

#include <atomic>
#include <boost/asio/awaitable.hpp>
#include <boost/json/value.hpp>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/result.hpp"
#include "core/venue_id.hpp"
#include "transport/http_client.hpp"
#include "venues/key_check.hpp"

namespace dudovevo {

// The private REST client of Bybit linear and spot; both use the one Bybit REST base.
struct BybitClient {
    std::string api_key;  // sent as X-BAPI-API-KEY and signed
    std::string api_secret;
    std::shared_ptr<HttpClient> http_client;
    VenueId venue = VenueId::BybitLinear;
    // Server time minus local time; relaxed loads and stores are enough for one whole value.
    std::atomic<std::int64_t> time_offset_ms{0};
};

// Keys trimmed, the venue's HTTP client, offset 0.
std::shared_ptr<BybitClient> new_bybit_client(VenueId venue, std::string_view api_key,
                                              std::string_view api_secret);

// The request bybit_signed_request sends at `timestamp_ms`: a POST carries the payload as its JSON
// body, a GET puts it after "?".
HttpRequest bybit_signed_http_request(const BybitClient& client, std::string_view path,
                                      std::string_view payload, bool post, std::int64_t timestamp_ms);

// The call signed at local time plus the client's offset and sent: a POST signs and carries its body,
// any other method its query. The reply comes back whatever its status, for the readers.
boost::asio::awaitable<Result<HttpResponse>> bybit_send_call(BybitClient& client, SignedCall call);

boost::asio::awaitable<Result<boost::json::value>> bybit_signed_request(BybitClient& client, std::string path,
                                                                        std::string payload, bool post);

// Linear USDT-settled positions, up to 200 a page; `cursor` asks for the page after the first.
boost::asio::awaitable<Result<boost::json::value>> bybit_position_list(BybitClient& client,
                                                                       std::string cursor = {});

// Sets time_offset_ms from the venue's time reply; "no server time" leaves it as it was.
boost::asio::awaitable<Result<void>> sync_bybit_server_time(BybitClient& client);

}  // namespace dudovevo
