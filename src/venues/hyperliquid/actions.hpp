#pragma once

#include <boost/asio/awaitable.hpp>
#include <boost/json/array.hpp>
#include <boost/json/value.hpp>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "core/result.hpp"
#include "crypto/keccak.hpp"
#include "crypto/secp256k1_signer.hpp"
#include "transport/http_client.hpp"
#include "venues/venue_session.hpp"

namespace dudovevo::hyperliquid {

// One node of a Hyperliquid action. Map members keep the order the builder added them in,
// because the venue hashes them in that order.
struct HlActionValue {
    struct Member;
    using Map = std::vector<Member>;
    using Array = std::vector<HlActionValue>;
    std::variant<Map, Array, std::string, std::uint64_t, bool> node;
};

// A key and its value. Not a std::pair: clang 14 with libstdc++ checks a pair's traits while the
// value type is still incomplete.
struct HlActionValue::Member {
    Member(std::string key, HlActionValue value) : first(std::move(key)), second(std::move(value)) {}
    std::string first;
    HlActionValue second;
};

HlActionValue hl_map(HlActionValue::Map members);
HlActionValue hl_array(HlActionValue::Array elements);
HlActionValue hl_text(std::string text);
HlActionValue hl_unsigned(std::uint64_t v);
HlActionValue hl_bool(bool b);

// Appends the MessagePack form (big-endian; the 32-bit length forms are never needed).
void msgpack_encode(const HlActionValue& action, std::vector<std::uint8_t>& out);

// The same tree as JSON; the body writer then lists object members by key.
boost::json::value action_to_json(const HlActionValue& action);

// The first object whose "index" is the non-negative integer n, copied; null when none.
boost::json::value find_by_index(const boost::json::array& elements, std::uint64_t n);

// Keccak-256 of the msgpack action, the nonce (8 bytes big-endian) and 0x00 (no vault).
Digest32 hl_connection_id(const HlActionValue& action, std::uint64_t nonce);
// The Agent{source "a", connectionId} digest under the Exchange domain (chain 1337).
Digest32 hl_agent_digest(const Digest32& connection_id);

// The compact, key-ordered body of a signed exchange action.
Result<std::string> hl_exchange_body(const HlActionValue& action, const WalletKey& key, std::uint64_t nonce);

// Reply rules of the exchange and info endpoints.
Result<boost::json::value> hl_exchange_reply(const HttpResponse& reply);
Result<boost::json::value> hl_info_reply(const HttpResponse& reply);

// Signs the action with the session's wallet key and its next nonce, posts it, reads the reply.
boost::asio::awaitable<Result<boost::json::value>> hyperliquid_exchange_action(VenueSession& session,
                                                                               HlActionValue action);
boost::asio::awaitable<Result<boost::json::value>> hyperliquid_info(VenueSession& session,
                                                                    boost::json::value request);

}  // namespace dudovevo::hyperliquid
