#pragma once

#include <boost/asio/awaitable.hpp>
#include <boost/json/value.hpp>
#include <memory>
#include <string_view>

#include "core/result.hpp"
#include "core/venue_id.hpp"
#include "transport/http_client.hpp"

namespace dudovevo {

// A request together with the client it goes out on; the client is the venue's, so its proxy applies.
struct VenueRequest {
    std::shared_ptr<HttpClient> client;
    HttpRequest request;
};

// A plain GET of `url` on a fresh client of the venue; no header, query or time-out of its own.
VenueRequest venue_get_request(VenueId venue, std::string_view url);

// Sends the request and reads the whole body as one JSON document, whatever the status: venues put
// their error replies in JSON too and the caller reads them like any other. Bytes that are not UTF-8
// become U+FFFD. A transport failure gives the client's text unchanged; a body that is not JSON gives
// "{}: {}" with the parser's text and the body's first 120 characters.
boost::asio::awaitable<Result<boost::json::value>> fetch_json(VenueRequest request);

}  // namespace dudovevo
