#pragma once

#include <boost/asio/awaitable.hpp>
#include <boost/json/value.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "core/result.hpp"
#include "venues/key_check.hpp"
#include "venues/venue_session.hpp"

namespace dudovevo {

// The pieces the generic order arms share between families.

// The order id named by a member: its text (a number as its digits), none when that is empty.
std::optional<std::string> order_id_text(const boost::json::value* v);
// Only a JSON string counts (an empty string then names an empty id); anything else names none.
std::optional<std::string> order_id_string(const boost::json::value* v);

// The quantity text of an order as the venue's contract quantity: refused when it is not a positive
// number or while the client's contract list has not loaded.
Result<std::string> order_contracts(const VenueSession& session, std::string_view symbol,
                                    std::string_view quantity_text);

// Sends the call through the session's signer and checker.
boost::asio::awaitable<Result<boost::json::value>> send_call(VenueSession& session, SignedCall call);
// The same when only success matters.
boost::asio::awaitable<Result<void>> send_call_discarding(VenueSession& session, SignedCall call);

}  // namespace dudovevo
