#include <algorithm>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/endpoints.hpp"
#include "core/json.hpp"
#include "net/signing_encodings.hpp"
#include "sessions/signing_seams.hpp"
#include "venues/signing_input.hpp"

namespace dudovevo::signing {

namespace json = boost::json;

namespace {

std::string_view as_text(const Bytes& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// These venues post JSON they build from the caller's body: empty means no members.
Result<json::value> body_value(std::string_view body) {
    if (body.empty()) return json::value(json::object{});
    return parse_json(body);
}

std::string upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c); });
    return text;
}

SignedRequest post(std::string url, HttpHeaders headers, std::string body) {
    SignedRequest out;
    out.request.method = "POST";
    out.request.url = std::move(url);
    out.request.headers = std::move(headers);
    out.request.body = std::move(body);
    return out;
}

}  // namespace

Result<SignedRequest> whitebit(VenueClient& client, const SignInput& in) {
    auto parsed = body_value(in.body);
    if (!parsed) return parsed.error();
    if (parsed->is_null()) *parsed = json::object{};
    if (!parsed->is_object()) return Error{"тело запроса WhiteBIT должно быть объектом JSON"};
    json::object& object = parsed->as_object();
    object["request"] = in.path;
    object["nonce"] = in.timestamp_ms;
    std::string payload = write_json_sorted(*parsed);
    std::string payload64 = encode_base64(payload);
    std::string signature = to_hex_lower(hmac_sha512(client.api_secret, payload64));
    return post(endpoint(Endpoint::WhitebitRest) + in.path,
                {{"X-TXC-APIKEY", client.api_key},
                 {"X-TXC-PAYLOAD", payload64},
                 {"X-TXC-SIGNATURE", std::move(signature)},
                 {"Content-Type", "application/json"}},
                std::move(payload));
}

Result<SignedRequest> bitfinex(VenueClient& client, const SignInput& in) {
    // Scaled so that requests inside one millisecond still get rising nonces at the venue's scale.
    std::string nonce = std::to_string(next_nonce(client) * 1000);
    std::string body = in.body.empty() ? std::string("{}") : in.body;
    std::string prehash = "/api" + in.path + nonce + body;
    std::string signature = to_hex_lower(hmac_sha384(client.api_secret, prehash));
    return post(endpoint(Endpoint::BitfinexRest) + in.path,
                {{"bfx-nonce", std::move(nonce)},
                 {"bfx-apikey", client.api_key},
                 {"bfx-signature", std::move(signature)},
                 {"Content-Type", "application/json"}},
                std::move(body));
}

Result<SignedRequest> kraken_spot(VenueClient& client, const SignInput& in) {
    std::string nonce = std::to_string(next_nonce(client));
    std::string post_data = in.body.empty() ? "nonce=" + nonce : "nonce=" + nonce + "&" + in.body;
    const Bytes key = decode_base64_lenient(client.api_secret);
    std::string message = in.path;
    message += as_text(sha256(nonce + post_data));
    std::string signature = encode_base64(hmac_sha512(as_text(key), message));
    return post(endpoint(Endpoint::KrakenSpotRest) + in.path,
                {{"API-Key", client.api_key},
                 {"API-Sign", std::move(signature)},
                 {"Content-Type", "application/x-www-form-urlencoded"}},
                std::move(post_data));
}

Result<SignedRequest> lbank(VenueClient& client, const SignInput& in) {
    std::string echostr = detail::order_id_source(client);
    std::string timestamp = std::to_string(in.timestamp_ms);
    std::vector<ParamPair> pairs = split_query_pairs(in.query);
    pairs.emplace_back("api_key", client.api_key);
    pairs.emplace_back("signature_method", "HmacSHA256");
    pairs.emplace_back("timestamp", timestamp);
    pairs.emplace_back("echostr", echostr);
    std::sort(pairs.begin(), pairs.end());
    std::string params;
    for (const std::string& piece : format_param_pairs(pairs)) {
        if (!params.empty()) params += '&';
        params += piece;
    }
    std::string sign = hmac_sha256_hex(client.api_secret, upper(to_hex_lower(md5(params))));
    return post(endpoint(Endpoint::LbankRest) + in.path,
                {{"timestamp", std::move(timestamp)},
                 {"signature_method", "HmacSHA256"},
                 {"echostr", std::move(echostr)},
                 {"Content-Type", "application/x-www-form-urlencoded"}},
                params + "&sign=" + sign);
}

Result<SignedRequest> cdc(VenueClient& client, const SignInput& in) {
    auto params = body_value(in.body);
    if (!params) return params.error();
    const std::uint64_t id = client.request_counter.fetch_add(1) + 1;
    std::string prehash = in.path + std::to_string(id) + client.api_key + canonical_json_text(*params) +
                          std::to_string(in.timestamp_ms);
    json::object request;
    request["api_key"] = client.api_key;
    request["id"] = id;
    request["method"] = in.path;
    request["nonce"] = in.timestamp_ms;
    request["params"] = std::move(*params);
    request["sig"] = hmac_sha256_hex(client.api_secret, prehash);
    return post(endpoint(Endpoint::CdcRest) + "/exchange/v1/" + in.path,
                {{"Content-Type", "application/json"}}, write_json_sorted(request));
}

}  // namespace dudovevo::signing
