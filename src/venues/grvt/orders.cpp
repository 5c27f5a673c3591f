/*
 * Builds, signs and sends GRVT orders, and sends the leverage and cancel requests of the same
 * trading account. An order runs through three steps: grvt_order_plan checks the input and scales
 * it to integers, grvt_create_order adds nonce, expiration and client order id, and
 * grvt_order_body signs the fields and writes the JSON. The digest and the JSON describe one order
 * in two forms, so a change to one usually needs the same change in the other. Leverage and cancel
 * calls are first built by plain functions and then sent by the coroutines through the session.
 */
#include "venues/grvt/orders.hpp"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <cstdio>
#include <limits>

#include "core/json.hpp"
#include "crypto/base64.hpp"
#include "crypto/digest.hpp"
#include "crypto/eip712.hpp"
#include "crypto/hex.hpp"
#include "venues/grvt/answers.hpp"
#include "venues/order_values.hpp"
#include "venues/request_text.hpp"

namespace dudovevo::grvt {

namespace json = boost::json;

namespace {

// 7 days × 86,400 seconds × 1e9, in the nanoseconds that expiration_ns counts.
constexpr std::int64_t kSevenDaysNs = 604'800'000'000'000;
// This is 2^32 - 1, so remainders run from 0 to 4,294,967,294 and fit the 32-bit nonce field.
constexpr std::uint64_t kNonceModulus = 4'294'967'295;

// Rounds to the given decimals, where decimal_text_to_scaled_int cuts: 0.126 with 2 decimals gives
// "0.13".
std::string fixed_text(double v, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

}  // namespace

// Joins the whole part and a fraction of exactly `decimals` digits, then reads the result as one
// integer. With 2 decimals "1.2345" becomes "123" and gives 123, while "5" becomes "500" and gives
// 500.
std::optional<std::uint64_t> decimal_text_to_scaled_int(std::string_view text, unsigned decimals) {
    if (text.starts_with('+')) text.remove_prefix(1);
    const auto dot = text.find('.');
    std::string digits(text.substr(0, dot));
    std::string fraction = dot == std::string_view::npos ? std::string() : std::string(text.substr(dot + 1));
    // One resize does both jobs: it pads a short fraction with zeros and cuts a long one.
    fraction.resize(decimals, '0');
    digits += fraction;
    std::uint64_t value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        const auto digit = static_cast<std::uint64_t>(c - '0');
        // Tested before multiplying, because unsigned arithmetic would wrap silently.
        // 18446744073709551615 still passes; with a last digit of 6 the limit drops to
        // 1844674407370955160 and the text is refused.
        if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

// Computes the EIP-712 digest from the inside out: the leg, the array of legs, the order, then the
// domain. The type strings are hashed too, so their spelling, spacing and field order are part of
// the signature.
Digest32 grvt_order_digest(const GrvtOrderFields& o) {
    const Digest32 leg_type =
        keccak256("OrderLeg(uint256 assetID,uint64 contractSize,uint64 limitPrice,bool isBuyingContract)");
    // EIP-712 appends the definition of a referenced struct to the type that uses it, so the
    // OrderLeg text here must stay identical to the one above.
    const Digest32 order_type = keccak256(
        "Order(uint64 subAccountID,bool isMarket,uint8 timeInForce,bool postOnly,bool reduceOnly,OrderLeg[] "
        "legs,uint32 nonce,int64 expiration)OrderLeg(uint256 assetID,uint64 contractSize,uint64 "
        "limitPrice,bool isBuyingContract)");
    const Digest32 leg =
        eip712_hash_concat({leg_type, eip712_uint_word(o.asset_id), eip712_uint_word(o.contract_size),
                            eip712_uint_word(o.limit_price), eip712_uint_word(o.is_buy ? 1 : 0)});
    // An array is hashed over the hashes of its elements, so even a single leg needs this second
    // hash.
    const Digest32 legs = eip712_hash_concat({leg});
    // The words must follow the order of the fields in the type string. Time in force is 3 for a
    // market order and 1 otherwise, matching IMMEDIATE_OR_CANCEL and GOOD_TILL_TIME in the body;
    // the constant 0 is postOnly, which the body sends as false. A negative expiration is signed
    // as 0.
    const Digest32 order = eip712_hash_concat({
        order_type,
        eip712_uint_word(o.sub_account_id),
        eip712_uint_word(o.is_market ? 1 : 0),
        eip712_uint_word(o.is_market ? 3 : 1),
        eip712_uint_word(0),
        eip712_uint_word(o.reduce_only ? 1 : 0),
        legs,
        eip712_uint_word(o.nonce),
        eip712_uint_word(o.expiration_ns < 0 ? 0 : static_cast<std::uint64_t>(o.expiration_ns)),
    });
    const Digest32 domain = eip712_domain_separator({"GRVT Exchange", "0", 325, std::nullopt});
    return eip712_digest(domain, order);
}

// Signs first, so a signing error returns before any JSON is built. The nonce, expiration and
// client order id must already be set in `o` and `t`, since the body copies them as they are.
Result<std::string> grvt_order_body(const GrvtOrderFields& o, const GrvtOrderText& t, const WalletKey& key) {
    auto sig = sign_digest(key, grvt_order_digest(o));
    if (!sig) return sig.error();
    json::object leg{{"instrument", t.symbol}, {"size", t.size_text}, {"is_buying_asset", o.is_buy}};
    // A market order leaves the price out of the body, although the digest still contains
    // limit_price, which the plan sets to 0.
    if (!o.is_market) leg["limit_price"] = t.price_text;
    // The 64-bit ids and the expiration go out as text, which keeps all their digits. "v" is 27
    // plus the recovery id, so id 1 gives 28.
    json::object order{
        {"sub_account_id", std::to_string(o.sub_account_id)},
        {"is_market", o.is_market},
        {"time_in_force", o.is_market ? "IMMEDIATE_OR_CANCEL" : "GOOD_TILL_TIME"},
        {"post_only", false},
        {"reduce_only", o.reduce_only},
        {"legs", json::array{std::move(leg)}},
        {"signature",
         json::object{
             {"r", prefixed_hex(sig->r)},
             {"s", prefixed_hex(sig->s)},
             {"v", 27 + sig->recovery_id},
             {"signer", address_text(wallet_address(key))},
             {"expiration", std::to_string(o.expiration_ns)},
             {"nonce", o.nonce},
         }},
        {"metadata", json::object{{"client_order_id", std::to_string(t.client_order_id)}}},
    };
    return write_json_sorted(json::object{{"order", std::move(order)}});
}

// The wallet key, the instrument and the account id are checked before anything is scaled, and the
// first failure is returned.
Result<GrvtOrderPlan> grvt_order_plan(const VenueSession& session, const std::string& symbol,
                                      std::string price_text, double quantity, bool buy, bool reduce_only,
                                      bool market) {
    if (!session.wallet_key()) return Error{"приватный ключ ключа API должен быть 64 hex-символа (0x…)"};
    const auto instrument = session.grvt_instrument(symbol);
    if (!instrument) return Error{"Grvt: инструмент " + symbol + " не найден"};
    auto account = parse_grvt_account_id(session.keys().passphrase);
    if (!account) return account.error();

    const ContractSpec spec = session.contract_spec(symbol);
    GrvtOrderPlan plan;
    // The quantity is turned into contracts: 0.5 with a contract size of 0.01 and precision 0
    // gives "50". The signed integer is then derived from this text and not from the double, so
    // the body and the signature hold the same rounded size.
    plan.text = {symbol, fixed_text(quantity / spec.contract_size, spec.precision),
                 market ? std::string("0") : std::move(price_text), 0};
    const auto size = decimal_text_to_scaled_int(plan.text.size_text, instrument->base_decimals);
    if (!size) return Error{"Grvt: размер " + plan.text.size_text + " не помещается в целое число"};
    // Prices are scaled by nine decimals: "2.5" becomes 2,500,000,000, and a market order's "0"
    // stays 0.
    const auto price = decimal_text_to_scaled_int(plan.text.price_text, 9);
    if (!price) return Error{"Grvt: цена " + plan.text.price_text + " не помещается в целое число"};

    plan.fields.sub_account_id = *account;
    plan.fields.is_market = market;
    plan.fields.reduce_only = reduce_only;
    plan.fields.asset_id = instrument->asset_id;
    plan.fields.contract_size = *size;
    plan.fields.limit_price = *price;
    plan.fields.is_buy = buy;
    return plan;
}

// The cast to unsigned comes before the remainder, so a negative input cannot give a negative
// result. 4,294,967,300 gives 5.
std::uint32_t grvt_order_nonce(std::int64_t nonce) {
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(nonce) % kNonceModulus);
}

// Surrounding whitespace goes first and then one plus sign, so " +42\n" gives 42, while a space
// between digits is refused.
Result<std::uint64_t> parse_grvt_account_id(std::string_view passphrase) {
    const Error bad{"Trading account ID должен быть числом (Grvt → API keys)"};
    constexpr std::string_view kSpace = " \t\r\n\f\v";
    const auto first = passphrase.find_first_not_of(kSpace);
    if (first == std::string_view::npos) return bad;
    std::string_view text = passphrase.substr(first, passphrase.find_last_not_of(kSpace) - first + 1);
    if (text.starts_with('+')) text.remove_prefix(1);
    // Without this check a lone "+" would pass the empty loop and be read as account 0.
    if (text.empty()) return bad;
    std::uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return bad;
        const auto digit = static_cast<std::uint64_t>(c - '0');
        if (value > (UINT64_MAX - digit) / 10) return bad;
        value = value * 10 + digit;
    }
    return value;
}

// Planning comes before the first next_nonce call, so a refused order uses up no nonce. The
// parameters are held by value because the coroutine outlives the call that starts it.
boost::asio::awaitable<Result<json::value>> grvt_create_order(VenueSession& session, std::string symbol,
                                                              std::string price_text, double quantity,
                                                              bool buy, bool reduce_only, bool market) {
    auto plan = grvt_order_plan(session, symbol, std::move(price_text), quantity, buy, reduce_only, market);
    if (!plan) co_return plan.error();
    plan->fields.nonce = grvt_order_nonce(session.next_nonce());
    plan->fields.expiration_ns = session.local_now_ms() * 1'000'000 + kSevenDaysNs;
    // A second nonce becomes the client order id, with the top bit set to keep the id at 2^63 or
    // above: 5 gives 9223372036854775813.
    plan->text.client_order_id = static_cast<std::uint64_t>(session.next_nonce()) | (std::uint64_t{1} << 63);

    // Dereferencing the wallet key relies on grvt_order_plan having refused a session without one.
    auto body = grvt_order_body(plan->fields, plan->text, *session.wallet_key());
    if (!body) co_return body.error();
    co_return co_await session.signed_request("POST", "/full/v1/create_order", "", std::move(*body));
}

// Builds the request without sending it, so a bad account id is reported before any network
// traffic.
Result<SignedCall> set_leverage_call(std::string_view passphrase, std::string_view symbol,
                                     std::uint32_t leverage) {
    auto account = parse_grvt_account_id(passphrase);
    if (!account) return account.error();
    const json::object body{{"instrument", symbol},
                            {"leverage", std::to_string(leverage)},
                            {"sub_account_id", std::to_string(*account)}};
    return SignedCall{"POST", "/full/v1/set_initial_leverage", "", write_json_sorted(body)};
}

Result<SignedCall> cancel_order_call(std::string_view passphrase, std::string_view order_id) {
    auto account = parse_grvt_account_id(passphrase);
    if (!account) return account.error();
    const json::object body{{"order_id", order_id}, {"sub_account_id", std::to_string(*account)}};
    return SignedCall{"POST", "/full/v1/cancel_order", "", write_json_sorted(body)};
}

std::optional<std::string> read_place_reply(const json::value& payload) {
    return keep_nonempty_order_id(json_text(json_member(payload, "order_id")));
}

// The amount and the contract specs are checked before the order is sent. A successful reply
// without a usable order id is still a success, carrying an empty optional.
boost::asio::awaitable<Result<std::optional<std::string>>> place_limit_order(VenueSession& session,
                                                                             LimitOrder order) {
    auto amount = order_amount(order.quantity_text);
    if (!amount) co_return amount.error();
    // The size is signed in the instrument's contracts.
    auto ready = contract_specs_ready(session);
    if (!ready) co_return ready.error();
    auto payload = co_await grvt_create_order(session, std::move(order.symbol), std::move(order.price_text),
                                              *amount, order.is_buy, false, false);
    if (!payload) co_return payload.error();
    co_return read_place_reply(*payload);
}

// The side is the opposite of the position: a long is closed by a sell. The two final flags make
// the order reduce-only and market, so the "0" price serves as a placeholder.
boost::asio::awaitable<Result<void>> close_position(VenueSession& session, MarketClose close) {
    auto amount = order_amount(close.quantity_text);
    if (!amount) co_return amount.error();
    auto ready = contract_specs_ready(session);
    if (!ready) co_return ready.error();
    auto payload = co_await grvt_create_order(session, std::move(close.symbol), "0", *amount, !close.is_long,
                                              true, true);
    if (!payload) co_return payload.error();
    co_return Result<void>{};
}

// `call` stays in the coroutine frame, so its strings remain alive while the request is awaited.
boost::asio::awaitable<Result<void>> set_leverage(VenueSession& session, std::string symbol,
                                                  std::uint32_t leverage) {
    auto call = set_leverage_call(session.keys().passphrase, symbol, leverage);
    if (!call) co_return call.error();
    auto payload = co_await session.signed_request(call->method, call->path, call->query, call->body);
    if (!payload) co_return payload.error();
    co_return Result<void>{};
}

// The symbol is left unnamed because the request identifies the order by its id and the account
// alone.
boost::asio::awaitable<Result<void>> cancel_order(VenueSession& session, std::string, std::string order_id) {
    auto call = cancel_order_call(session.keys().passphrase, order_id);
    if (!call) co_return call.error();
    auto payload = co_await session.signed_request(call->method, call->path, call->query, call->body);
    if (!payload) co_return payload.error();
    co_return Result<void>{};
}

}  // namespace dudovevo::grvt
