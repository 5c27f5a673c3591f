/*
 * Builds the request for a wallet's fills since a given time and turns the reply into fill rows.
 * futures_fills drives the path: fills_request makes the JSON, hyperliquid_info posts it,
 * read_fills keeps the rows that are not spot pairs, and append_page moves them into the list. One
 * request is made per call, and a failed one is returned as its error.
 */
#include "venues/hyperliquid/fills.hpp"

#include <boost/json/object.hpp>
#include <cmath>
#include <optional>
#include <utility>

#include "core/json.hpp"
#include "venues/hyperliquid/actions.hpp"

namespace dudovevo::hyperliquid {

namespace {

// Only ASCII A to Z change, whatever the locale, so "0xAbC" becomes "0xabc" and other bytes pass
// through as they are.
std::string lower_case(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

}  // namespace

boost::json::value user_since_request(std::string_view type, std::string_view wallet, std::int64_t start_ms) {
    boost::json::object request;
    request["type"] = type;
    request["user"] = lower_case(wallet);
    request["startTime"] = start_ms;
    return request;
}

boost::json::value fills_request(std::string_view wallet, std::int64_t start_ms) {
    return user_since_request("userFillsByTime", wallet, start_ms);
}

FillPage read_fills(const boost::json::value& reply) {
    // A reply that is not an array goes on as a null pointer instead of being indexed as one.
    return read_fill_rows(reply.is_array() ? &reply : nullptr, [](const boost::json::value& row) {
        const FillFields f(row);
        std::string coin = f.t("coin");
        // "@107" and "PURR/USDC" name spot pairs.
        if (coin.find('@') != std::string::npos || coin.find('/') != std::string::npos) {
            // An empty optional leaves the row out without failing the rest of the page.
            return std::optional<FillRow>();
        }
        // The size is stored without a sign; the direction lives in the last field, true for side
        // "B".
        return std::optional<FillRow>(FillRow{std::move(coin), f.time("time"), std::abs(f.n("sz")), f.n("px"),
                                              f.n("fee"), f.is("side", "B")});
    });
}

boost::asio::awaitable<Result<FillList>> futures_fills(VenueSession& session, std::int64_t start_ms,
                                                       std::int64_t /*now_ms*/) {
    boost::json::value request = fills_request(session.keys().api_key, start_ms);
    auto reply = co_await hyperliquid_info(session, std::move(request));
    if (!reply) co_return reply.error();
    FillPage page = read_fills(*reply);
    FillList list;
    // Read before the page is moved from on the next line. A page of 2000 or more may have left
    // later fills unsent, so the list is marked; 1999 leaves it unmarked.
    list.truncated = page.sent >= kFillsPageLimit;
    append_page(list, std::move(page));
    co_return list;
}

}  // namespace dudovevo::hyperliquid
