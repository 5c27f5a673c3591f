#pragma once

#include <boost/asio/awaitable.hpp>
#include <boost/json/value.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/result.hpp"
#include "crypto/keccak.hpp"
#include "crypto/secp256k1_signer.hpp"
#include "venues/dispatch/close_position.hpp"
#include "venues/dispatch/place_limit_order.hpp"
#include "venues/key_check.hpp"
#include "venues/venue_session.hpp"

namespace dudovevo::grvt {

// The text as a count of 10^-n units, the fraction cut (not rounded) to n digits.
// Nothing for a sign, a stray character or a value beyond 64 bits: such an order must not be signed.
std::optional<std::uint64_t> decimal_text_to_scaled_int(std::string_view text, unsigned decimals);

// The integer fields that GRVT signs for a one-leg order.
struct GrvtOrderFields {
    std::uint64_t sub_account_id = 0;
    bool is_market = false;
    bool reduce_only = false;
    std::uint64_t asset_id = 0;
    std::uint64_t contract_size = 0;
    std::uint64_t limit_price = 0;
    bool is_buy = false;
    std::uint32_t nonce = 0;
    std::int64_t expiration_ns = 0;
};

Digest32 grvt_order_digest(const GrvtOrderFields& order);

// What the body carries besides the signed fields.
struct GrvtOrderText {
    std::string symbol;
    std::string size_text;
    std::string price_text;
    std::uint64_t client_order_id = 0;
};

// The compact, key-ordered create_order body, signed with the wallet key.
Result<std::string> grvt_order_body(const GrvtOrderFields& order, const GrvtOrderText& text,
                                    const WalletKey& key);

struct GrvtOrderPlan {
    GrvtOrderFields fields;  // nonce and expiration still unset
    GrvtOrderText text;      // client order id still unset
};

// The checks and the scaled fields of an order, before any nonce is taken.
Result<GrvtOrderPlan> grvt_order_plan(const VenueSession& session, const std::string& symbol,
                                      std::string price_text, double quantity, bool buy, bool reduce_only,
                                      bool market);

// The venue signs a 32-bit nonce.
std::uint32_t grvt_order_nonce(std::int64_t nonce);

// The trading account id held in the passphrase: trimmed, unsigned 64-bit decimal, one "+" allowed.
Result<std::uint64_t> parse_grvt_account_id(std::string_view passphrase);

// Plans, signs with the wallet key and a fresh nonce, and posts the order through the session.
boost::asio::awaitable<Result<boost::json::value>> grvt_create_order(VenueSession& session,
                                                                     std::string symbol,
                                                                     std::string price_text, double quantity,
                                                                     bool buy, bool reduce_only, bool market);

// The order operations of a connection. Orders go through grvt_create_order, the rest are plain
// signed requests that name the trading account.
Result<SignedCall> set_leverage_call(std::string_view passphrase, std::string_view symbol,
                                     std::uint32_t leverage);
Result<SignedCall> cancel_order_call(std::string_view passphrase, std::string_view order_id);

// The "order_id" of a create_order payload; none when empty or "0x00".
std::optional<std::string> read_place_reply(const boost::json::value& payload);

boost::asio::awaitable<Result<std::optional<std::string>>> place_limit_order(VenueSession& session,
                                                                             LimitOrder order);
// A reduce-only market order against the position's direction.
boost::asio::awaitable<Result<void>> close_position(VenueSession& session, MarketClose close);
boost::asio::awaitable<Result<void>> set_leverage(VenueSession& session, std::string symbol,
                                                  std::uint32_t leverage);
boost::asio::awaitable<Result<void>> cancel_order(VenueSession& session, std::string symbol,
                                                  std::string order_id);

}  // namespace dudovevo::grvt
