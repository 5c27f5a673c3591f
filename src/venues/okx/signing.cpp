#include <cstdint>
#include <string>
#include <utility>

#include "core/endpoints.hpp"
#include "net/signing_encodings.hpp"
#include "sessions/signing_seams.hpp"
#include "venues/signing_input.hpp"

namespace dudovevo::signing {
namespace {

// The prehash that OKX, Bitget, KuCoin and WEEX share: stamp, method, path, query suffix, body.
std::string request_prehash(std::string_view stamp, const SignInput& in) {
    std::string text;
    text.reserve(stamp.size() + in.method.size() + in.path.size() + in.query_suffix.size() + in.body.size());
    text.append(stamp).append(in.method).append(in.path).append(in.query_suffix).append(in.body);
    return text;
}

std::string base64_hmac(std::string_view key, std::string_view message) {
    return encode_base64(hmac_sha256(key, message));
}

std::string url_of(Endpoint base, std::string_view path, const SignInput& in) {
    return endpoint(base) + std::string(path) + in.query_suffix;
}

}  // namespace

Result<SignedRequest> okx(VenueClient& c, const SignInput& in) {
    const std::string stamp = iso_timestamp_ms(in.timestamp_ms);
    const std::string sign = base64_hmac(c.api_secret, request_prehash(stamp, in));
    return request_of(in, url_of(Endpoint::OkxRest, in.path, in),
                      {{"OK-ACCESS-KEY", c.api_key},
                       {"OK-ACCESS-SIGN", sign},
                       {"OK-ACCESS-TIMESTAMP", stamp},
                       {"OK-ACCESS-PASSPHRASE", c.passphrase}});
}

Result<SignedRequest> bitget(VenueClient& c, const SignInput& in) {
    const std::string stamp = std::to_string(in.timestamp_ms);
    const std::string sign = base64_hmac(c.api_secret, request_prehash(stamp, in));
    return request_of(in, url_of(Endpoint::BitgetRest, in.path, in),
                      {{"ACCESS-KEY", c.api_key},
                       {"ACCESS-SIGN", sign},
                       {"ACCESS-TIMESTAMP", stamp},
                       {"ACCESS-PASSPHRASE", c.passphrase},
                       {"locale", "en-US"}});
}

Result<SignedRequest> blofin(VenueClient& c, const SignInput& in) {
    const std::string stamp = std::to_string(in.timestamp_ms);
    const std::string nonce = detail::order_id_source(c);
    std::string prehash = in.path;
    prehash.append(in.query_suffix).append(in.method).append(stamp).append(nonce).append(in.body);
    // Blofin wants base64 of the hex text, not of the raw digest.
    const std::string sign = encode_base64(hmac_sha256_hex(c.api_secret, prehash));
    return request_of(in, url_of(Endpoint::BlofinRest, in.path, in),
                      {{"ACCESS-KEY", c.api_key},
                       {"ACCESS-SIGN", sign},
                       {"ACCESS-TIMESTAMP", stamp},
                       {"ACCESS-NONCE", nonce},
                       {"ACCESS-PASSPHRASE", c.passphrase}});
}

Result<SignedRequest> kucoin(VenueClient& c, const SignInput& in) {
    const Endpoint base =
        c.venue_id == "kucoin_spot" ? Endpoint::KucoinSpotRest : Endpoint::KucoinFuturesRest;
    const std::string stamp = std::to_string(in.timestamp_ms);
    const std::string sign = base64_hmac(c.api_secret, request_prehash(stamp, in));
    // Key version 2: the passphrase travels signed, never in the clear.
    return request_of(in, url_of(base, in.path, in),
                      {{"KC-API-KEY", c.api_key},
                       {"KC-API-SIGN", sign},
                       {"KC-API-TIMESTAMP", stamp},
                       {"KC-API-PASSPHRASE", base64_hmac(c.api_secret, c.passphrase)},
                       {"KC-API-KEY-VERSION", "2"}});
}

Result<SignedRequest> weex(VenueClient& c, const SignInput& in) {
    const std::string stamp = std::to_string(in.timestamp_ms);
    const std::string sign = base64_hmac(c.api_secret, request_prehash(stamp, in));
    return request_of(in, url_of(Endpoint::WeexRest, in.path, in),
                      {{"ACCESS-KEY", c.api_key},
                       {"ACCESS-SIGN", sign},
                       {"ACCESS-TIMESTAMP", stamp},
                       {"ACCESS-PASSPHRASE", c.passphrase},
                       {"User-Agent", "Kestrix-Dudovevo/1.0"}});
}

Result<SignedRequest> phemex(VenueClient& c, const SignInput& in) {
    // Integer division truncates toward zero, as the venue counts seconds.
    const std::string expiry = std::to_string(in.timestamp_ms / 1000 + 60);
    const Bytes key = decode_base64_lenient(c.api_secret);
    std::string prehash = in.path;
    prehash.append(in.query).append(expiry).append(in.body);
    const std::string key_text(key.begin(), key.end());
    const std::string sign = to_hex_lower(hmac_sha256(key_text, prehash));
    return request_of(in, url_of(Endpoint::PhemexRest, in.path, in),
                      {{"x-phemex-access-token", c.api_key},
                       {"x-phemex-request-expiry", expiry},
                       {"x-phemex-request-signature", sign}});
}

Result<SignedRequest> gate(VenueClient& c, const SignInput& in) {
    const std::string full_path = "/api/v4" + in.path;
    const std::string seconds = std::to_string(in.timestamp_ms / 1000);
    std::string prehash = in.method;
    prehash.append("\n")
        .append(full_path)
        .append("\n")
        .append(in.query)
        .append("\n")
        .append(to_hex_lower(sha512(in.body)))
        .append("\n")
        .append(seconds);
    const std::string sign = to_hex_lower(hmac_sha512(c.api_secret, prehash));
    return request_of(in, url_of(Endpoint::GateRest, full_path, in),
                      {{"KEY", c.api_key}, {"SIGN", sign}, {"Timestamp", seconds}});
}

}  // namespace dudovevo::signing
