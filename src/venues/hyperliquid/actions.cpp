/*
 * Signs and sends Hyperliquid exchange actions, and sends unsigned info requests. An action is a
 * small value tree that is written out twice: as msgpack bytes for the hash and as JSON for the
 * body. The hash path runs from msgpack_encode through hl_connection_id and hl_agent_digest to the
 * wallet signature in hl_exchange_body. The nonce that is hashed must be the nonce in the body,
 * and both writings must describe the same action, or the signature will not match. Replies are
 * echoed to the session and then turned into a value or an error.
 */
#include "venues/hyperliquid/actions.hpp"

#include <boost/json/object.hpp>
#include <cstring>

#include "core/endpoints.hpp"
#include "core/json.hpp"
#include "crypto/base64.hpp"
#include "crypto/digest.hpp"
#include "crypto/eip712.hpp"
#include "crypto/hex.hpp"
#include "venues/request_text.hpp"

namespace dudovevo::hyperliquid {

namespace json = boost::json;

namespace {

// Both markets' replies are echoed under the futures venue's id.
std::string_view echo_label() { return stored_id(VenueId::Hyperliquid); }

// Merges several lambdas into one callable, so that std::visit picks the one matching the
// alternative held. An alternative without a fitting lambda fails to compile.
template <class... F>
struct Overload : F... {
    using F::operator()...;
};
// clang 14 (the fuzz build, clang-tidy) does not deduce an aggregate's arguments by itself.
template <class... F>
Overload(F...) -> Overload<F...>;

// Writes the highest byte first: 0x0102 in two bytes gives 01 02. Bits above the given width are
// dropped, so callers choose the width from the value's range.
void put_be(std::vector<std::uint8_t>& out, std::uint64_t v, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// Msgpack puts the length in bytes, not characters, before the text. Below 32 it shares one byte
// with the marker, so "type" starts with 0xa4; longer texts get a marker and a separate length.
void put_text(std::vector<std::uint8_t>& out, std::string_view s) {
    const std::size_t n = s.size();
    if (n < 32) {
        out.push_back(static_cast<std::uint8_t>(0xa0 + n));
    } else if (n < 256) {
        out.push_back(0xd9);
        put_be(out, n, 1);
    } else {
        out.push_back(0xda);
        put_be(out, n, 2);
    }
    out.insert(out.end(), s.begin(), s.end());
}

// Maps and arrays share this shape and differ in the markers passed in. A map of 3 members starts
// with 0x83, one of 16 with de 00 10.
void put_count(std::vector<std::uint8_t>& out, std::size_t n, std::uint8_t fix, std::uint8_t wide) {
    if (n <= 15) {
        out.push_back(static_cast<std::uint8_t>(fix + n));
    } else {
        out.push_back(wide);
        put_be(out, n, 2);
    }
}

// The shortest form is required because the bytes are hashed: the same number in a wider form
// would give another digest. 100 is the single byte 64, 200 becomes cc c8 and 300 becomes cd 01
// 2c.
void put_unsigned(std::vector<std::uint8_t>& out, std::uint64_t v) {
    if (v < 128) {
        out.push_back(static_cast<std::uint8_t>(v));
    } else if (v < 256) {
        out.push_back(0xcc);
        put_be(out, v, 1);
    } else if (v <= 0xffff) {
        out.push_back(0xcd);
        put_be(out, v, 2);
    } else if (v <= 0xffffffff) {
        out.push_back(0xce);
        put_be(out, v, 4);
    } else {
        out.push_back(0xcf);
        put_be(out, v, 8);
    }
}

// Accepts null and non-objects and answers null, so lookups can be nested without a test at each
// level. The pointer leads into `v`.
const json::value* member(const json::value* v, std::string_view key) {
    if (v == nullptr || !v->is_object()) return nullptr;
    return v->get_object().if_contains(key);
}

HttpRequest post_json(const std::string& path, std::string body) {
    HttpRequest request;
    request.method = "POST";
    request.url = endpoint(Endpoint::HyperliquidApi) + path;
    request.headers = {{"Content-Type", "application/json"}};
    request.body = std::move(body);
    return request;
}

}  // namespace

HlActionValue hl_map(HlActionValue::Map members) { return {std::move(members)}; }
HlActionValue hl_array(HlActionValue::Array elements) { return {std::move(elements)}; }
HlActionValue hl_text(std::string text) { return {std::move(text)}; }
HlActionValue hl_unsigned(std::uint64_t v) { return {v}; }
HlActionValue hl_bool(bool b) { return {b}; }

// Appends to `out` without clearing it, which lets the function call itself for nested values. Map
// members are written in the order the map yields them, and that order is part of what gets
// signed.
void msgpack_encode(const HlActionValue& action, std::vector<std::uint8_t>& out) {
    std::visit(Overload{
                   [&](const HlActionValue::Map& m) {
                       put_count(out, m.size(), 0x80, 0xde);
                       for (const auto& [key, value] : m) {
                           put_text(out, key);
                           msgpack_encode(value, out);
                       }
                   },
                   [&](const HlActionValue::Array& a) {
                       put_count(out, a.size(), 0x90, 0xdc);
                       for (const auto& e : a) msgpack_encode(e, out);
                   },
                   [&](const std::string& s) { put_text(out, s); },
                   [&](std::uint64_t v) { put_unsigned(out, v); },
                   [&](bool b) { out.push_back(b ? 0xc3 : 0xc2); },
               },
               action.node);
}

// Mirrors msgpack_encode alternative by alternative; a new kind of value needs a branch in both,
// with the same meaning.
json::value action_to_json(const HlActionValue& action) {
    return std::visit(Overload{
                          [](const HlActionValue::Map& m) -> json::value {
                              json::object o;
                              for (const auto& [key, value] : m) o[key] = action_to_json(value);
                              return o;
                          },
                          [](const HlActionValue::Array& a) -> json::value {
                              json::array arr;
                              for (const auto& e : a) arr.push_back(action_to_json(e));
                              return arr;
                          },
                          [](const std::string& s) -> json::value { return json::string(s); },
                          [](std::uint64_t v) -> json::value { return v; },
                          [](bool b) -> json::value { return b; },
                      },
                      action.node);
}

// Compares the "index" member of each element, not its position, and returns a copy of the first
// match. A JSON null means that none matched. A negative index is ruled out before the cast, which
// would otherwise turn it into a huge number.
json::value find_by_index(const json::array& elements, std::uint64_t n) {
    for (const auto& e : elements) {
        const json::value* index = member(&e, "index");
        if (index == nullptr) continue;
        if (index->is_uint64() && index->get_uint64() == n) return e;
        if (index->is_int64() && index->get_int64() >= 0 &&
            static_cast<std::uint64_t>(index->get_int64()) == n)
            return e;
    }
    return nullptr;
}

Digest32 hl_connection_id(const HlActionValue& action, std::uint64_t nonce) {
    std::vector<std::uint8_t> bytes;
    msgpack_encode(action, bytes);
    // The nonce follows the action as eight bytes, highest first, whatever its size; the compact
    // msgpack form is not used here.
    put_be(bytes, nonce, 8);
    // This zero byte says that no vault is involved and belongs with the null "vaultAddress" in
    // hl_exchange_body. Changing one without the other would break the signature.
    bytes.push_back(0x00);
    return keccak256(std::span(bytes));
}

Digest32 hl_agent_digest(const Digest32& connection_id) {
    const Digest32 domain = eip712_domain_separator({"Exchange", "1", 1337, EthAddress{}});
    // By the rules of EIP-712 the struct hash starts with the hash of its type text. The string
    // field enters as its own hash, while the bytes32 field enters unchanged.
    const Digest32 agent = eip712_hash_concat({
        keccak256("Agent(string source,bytes32 connectionId)"),
        keccak256("a"),
        connection_id,
    });
    return eip712_digest(domain, agent);
}

Result<std::string> hl_exchange_body(const HlActionValue& action, const WalletKey& key, std::uint64_t nonce) {
    auto sig = sign_digest(key, hl_agent_digest(hl_connection_id(action, nonce)));
    if (!sig) return sig.error();
    json::object body;
    body["action"] = action_to_json(action);
    body["nonce"] = nonce;
    // The recovery id is shifted by 27, the Ethereum convention, so 0 and 1 become 27 and 28.
    body["signature"] = json::object{
        {"r", prefixed_hex(sig->r)},
        {"s", prefixed_hex(sig->s)},
        {"v", 27 + sig->recovery_id},
    };
    body["vaultAddress"] = nullptr;
    return write_json_sorted(body);
}

Result<json::value> hl_exchange_reply(const HttpResponse& reply) {
    auto parsed = parse_json(reply.body);
    // A body that is not JSON becomes null, so the lookups below find nothing and the error is
    // made from the raw text.
    const json::value v = parsed ? std::move(*parsed) : json::value(nullptr);
    const json::value* status = member(&v, "status");
    if (status != nullptr && status->is_string() && status->get_string() == "ok") {
        const json::value* data = member(member(&v, "response"), "data");
        json::value out = data != nullptr ? *data : json::value(nullptr);
        const json::value* statuses = member(&out, "statuses");
        // A refused order can arrive under a status of "ok", with its reason inside the first
        // entry of "statuses", so that entry is checked before the data counts as a success.
        if (statuses != nullptr && statuses->is_array() && !statuses->get_array().empty()) {
            const json::value* error = member(&statuses->get_array().front(), "error");
            if (error != nullptr && error->is_string()) return Error{std::string(error->get_string())};
        }
        return out;
    }
    const json::value* response = member(&v, "response");
    // A text "response" is the venue's own reason; without one, at most 200 bytes of the body are
    // shown.
    const std::string text = response != nullptr && response->is_string()
                                 ? std::string(response->get_string())
                                 : reply.body.substr(0, 200);
    return Error{text + " (HTTP " + status_text(reply.status) + ")"};
}

// Info replies have no "status" member to test, so the HTTP status decides. A 2xx reply can still
// fail if its body does not parse.
Result<json::value> hl_info_reply(const HttpResponse& reply) {
    if (reply.status >= 200 && reply.status <= 299) return parse_json(reply.body);
    return Error{reply.body.substr(0, 200) + " (HTTP " + status_text(reply.status) + ")"};
}

boost::asio::awaitable<Result<json::value>> hyperliquid_exchange_action(VenueSession& session,
                                                                        HlActionValue action) {
    // Without a wallet key the action ends before a nonce is drawn or anything is sent.
    if (!session.wallet_key()) co_return Error{"ключ API-кошелька должен быть 64 hex-символа (0x…)"};
    // Drawn once and passed on, so that the hash and the body hold the same number.
    const auto nonce = static_cast<std::uint64_t>(session.next_nonce());
    auto body = hl_exchange_body(action, *session.wallet_key(), nonce);
    if (!body) co_return body.error();
    auto reply = co_await session.send(post_json("/exchange", std::move(*body)));
    if (!reply) co_return reply.error();
    // The echo comes before the reply is judged, so refusals are echoed as well; a failed send has
    // no reply to echo.
    session.echo_reply(echo_label(), *reply);
    co_return hl_exchange_reply(*reply);
}

boost::asio::awaitable<Result<json::value>> hyperliquid_info(VenueSession& session, json::value request) {
    auto reply = co_await session.send(post_json("/info", write_json_sorted(request)));
    if (!reply) co_return reply.error();
    session.echo_reply(echo_label(), *reply);
    co_return hl_info_reply(*reply);
}

}  // namespace dudovevo::hyperliquid
