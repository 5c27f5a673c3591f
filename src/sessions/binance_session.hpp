#pragma once

#include <atomic>
#include <boost/asio/awaitable.hpp>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.hpp"
#include "core/venue_id.hpp"
#include "transport/http_client.hpp"
#include "venues/key_check.hpp"

namespace dudovevo {

// What tells the three Binance-style venues apart.
struct BinanceConfig {
    std::string base_url;                        // REST base
    std::vector<std::string> user_stream_bases;  // user-data stream URLs, in the order they are tried
    std::string label;                           // for log and status texts
};

// The private REST client of Binance USD-M, AsterDex and Binance spot.
struct BinanceClient {
    std::string api_key;     // sent as X-MBX-APIKEY
    std::string api_secret;  // the HMAC-SHA256 key
    std::shared_ptr<HttpClient> http_client;
    std::string base_url;
    std::vector<std::string> user_stream_bases;
    std::string label;
    VenueId venue = VenueId::BinanceUsdm;
    // Server time minus local time; relaxed loads and stores are enough for one whole value.
    std::atomic<std::int64_t> time_offset_ms{0};
};

// Keys trimmed, the venue's HTTP client, offset 0.
std::shared_ptr<BinanceClient> new_binance_client(VenueId venue, std::string_view api_key,
                                                  std::string_view api_secret, BinanceConfig config);

// The request binance_signed_request sends at `timestamp_ms`: every parameter in the URL, no body.
HttpRequest binance_signed_http_request(const BinanceClient& client, std::string_view method,
                                        std::string_view path, std::string_view params,
                                        std::int64_t timestamp_ms);

// The spot API keeps its time and listen-key calls under its own paths.
std::string binance_time_path(const BinanceClient& client);
std::string binance_listen_key_path(const BinanceClient& client);

// The call signed at local time plus the client's offset and sent; the reply comes back whatever its
// status, for the readers that judge it themselves.
boost::asio::awaitable<Result<HttpResponse>> binance_send_call(BinanceClient& client, SignedCall call);

// The reply body on a 2xx status, else "HTTP {}: {}".
boost::asio::awaitable<Result<std::string>> binance_signed_request(BinanceClient& client, std::string method,
                                                                   std::string path, std::string params);

// Sets time_offset_ms from the venue's time reply; "no serverTime" leaves it as it was.
boost::asio::awaitable<Result<void>> sync_binance_server_time(BinanceClient& client);

// POST obtains a listen key, PUT keeps it alive.
boost::asio::awaitable<Result<std::string>> binance_create_listen_key(BinanceClient& client,
                                                                      std::string method);

}  // namespace dudovevo
