#pragma once

#include <boost/asio/awaitable.hpp>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/result.hpp"
#include "venues/key_check.hpp"
#include "venues/venue_session.hpp"

namespace dudovevo {

// The steps the generic order arms are made of.

// The order id named by a member: its text (a number as its digits), none when that is empty.
std::optional<std::string> order_id_text(const boost::json::value* v);
// Only a JSON string counts (an empty string then names an empty id); anything else names none.
std::optional<std::string> order_id_string(const boost::json::value* v);

// The coin quantity as the venue's contracts text, after the checks every counting arm makes first:
// a positive quantity, and a loaded contract list.
Result<std::string> order_contracts(const VenueSession& session, std::string_view symbol,
                                    std::string_view quantity_text);

// A contracts text as whole contracts: halves away from zero, saturating.
std::int64_t whole_contracts_of(std::string_view contracts);

// A POST whose body is the object as compact JSON with its keys in order.
SignedCall post_json_call(std::string path, const boost::json::object& body);

// One built request through the session's signed request: the venue's payload or the error text.
boost::asio::awaitable<Result<boost::json::value>> send_call(VenueSession& session, SignedCall call);

// The same where the payload is not read: the venue's acceptance is the whole answer.
boost::asio::awaitable<Result<void>> send_call_accepted(VenueSession& session, SignedCall call);

}  // namespace dudovevo
