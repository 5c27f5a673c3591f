/*
 * Builds plain GET requests on a venue's client and turns a reply body into JSON, or into an error
 * that quotes the start of the body.
 */
#include "venues/venue_request.hpp"

#include <cstddef>
#include <string>
#include <utility>

#include "core/json.hpp"
#include "core/text.hpp"

namespace dudovevo {

namespace {

constexpr std::size_t kExcerptChars = 120;

// The first `count` code points of valid UTF-8 text, so an excerpt never ends inside a character.
std::string_view first_chars(std::string_view text, std::size_t count) {
    std::size_t pos = 0;
    for (std::size_t seen = 0; pos < text.size(); ++pos) {
        // Bytes of the form 10xxxxxx continue a character and are not counted. For "aéb" with
        // count 2 the loop stops at the lead byte of "b", giving 3 bytes.
        const bool lead = (static_cast<unsigned char>(text[pos]) & 0xC0) != 0x80;
        if (lead && seen++ == count) break;
    }
    return text.substr(0, pos);
}

}  // namespace

VenueRequest venue_get_request(VenueId venue, std::string_view url) {
    VenueRequest out{http_client_for(stored_id(venue)), HttpRequest{}};
    out.request.method = "GET";
    out.request.url = std::string(url);
    return out;
}

boost::asio::awaitable<Result<boost::json::value>> fetch_json(VenueRequest request) {
    auto reply = co_await request.client->send(std::move(request.request));
    if (!reply) co_return reply.error();
    // Cleaned before parsing, which also gives first_chars the valid UTF-8 it expects.
    const std::string text = utf8_lossy(reply->body);
    auto doc = parse_json(text);
    if (!doc) co_return Error{doc.error().text + ": " + std::string(first_chars(text, kExcerptChars))};
    co_return std::move(*doc);
}

}  // namespace dudovevo
