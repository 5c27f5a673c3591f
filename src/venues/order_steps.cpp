/*
 * Small steps for building and sending orders: reading order ids, turning a typed quantity into
 * contracts, and sending a call with or without keeping its payload.
 */
#include "venues/order_steps.hpp"

#include <utility>

#include "core/json.hpp"
#include "venues/client_lookups.hpp"
#include "venues/order_values.hpp"

namespace dudovevo {

// Takes whatever json_text can turn into text, and treats an empty result as no id.
std::optional<std::string> order_id_text(const boost::json::value* v) {
    std::string text = json_text(v);
    if (text.empty()) return std::nullopt;
    return text;
}

// Stricter than order_id_text: only a JSON string counts, but an empty one is kept.
std::optional<std::string> order_id_string(const boost::json::value* v) {
    if (v == nullptr || !v->is_string()) return std::nullopt;
    return std::string(v->get_string());
}

// The quantity is checked before the contract specs, so an unreadable one is reported even while
// the specs are missing.
Result<std::string> order_contracts(const VenueSession& session, std::string_view symbol,
                                    std::string_view quantity_text) {
    const auto amount = order_amount(quantity_text);
    if (!amount) return amount.error();
    if (auto ready = contract_specs_ready(session); !ready) return ready.error();
    return contracts_text(session, symbol, *amount);
}

SignedCall post_json_call(std::string path, const boost::json::object& body) {
    return SignedCall{"POST", std::move(path), "", write_json_sorted(body)};
}

// The text already counts contracts, hence the size of 1.0.
std::int64_t whole_contracts_of(std::string_view contracts) {
    return whole_contracts(json_number_text(contracts), 1.0);
}

boost::asio::awaitable<Result<boost::json::value>> send_call(VenueSession& session, SignedCall call) {
    co_return co_await session.signed_request(std::move(call.method), std::move(call.path),
                                              std::move(call.query), std::move(call.body));
}

// The payload is dropped; only an error is passed on.
boost::asio::awaitable<Result<void>> send_call_accepted(VenueSession& session, SignedCall call) {
    auto reply = co_await send_call(session, std::move(call));
    if (!reply) co_return reply.error();
    co_return Result<void>{};
}

}  // namespace dudovevo
