#include <boost/json/serialize.hpp>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/json.hpp"
#include "venues/venue_scheme.hpp"
#include "venues/signing_input.hpp"

namespace dudovevo {

namespace json = boost::json;

std::string status_line_text(int status) {
    std::string text = status_text(status);
    if (text == std::to_string(status)) text += " <unknown status code>";
    return text;
}

std::string first_utf8_chars(std::string_view text, std::size_t count) {
    std::size_t chars = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if ((c & 0xC0) == 0x80) continue;  // continuation byte
        if (chars == count) return std::string(text.substr(0, i));
        ++chars;
    }
    return std::string(text);
}

namespace {

// One reply as the rules see it.
struct Reply {
    int status = 0;
    const std::string& body;
    json::value v;  // null when the body is not JSON

    bool ok_2xx() const { return status >= 200 && status <= 299; }
    bool is_json() const { return !v.is_null(); }
    // What a venue answers on success: an object or an array, never a bare scalar or a page.
    bool is_document() const { return v.is_object() || v.is_array(); }
};

const json::value* member(const json::value* v, std::string_view a) { return json_member(v, a); }
const json::value* member(const json::value* v, std::string_view a, std::string_view b) {
    return json_member(json_member(v, a), b);
}

std::string T(const json::value* v) { return json_text(v); }

bool is_string(const json::value* v, std::string_view s) {
    return v != nullptr && v->is_string() && v->get_string() == s;
}
bool present(const json::value* v) { return v != nullptr && !v->is_null(); }
bool is_integer(const json::value* v, std::int64_t n) {
    if (v == nullptr) return false;
    if (v->is_int64()) return v->get_int64() == n;
    if (v->is_uint64()) return n >= 0 && v->get_uint64() == static_cast<std::uint64_t>(n);
    return false;
}

// The first element of "data" when it is a non-empty array.
const json::value* first_data(const json::value& v) {
    const auto* data = json_member(v, "data");
    if (data == nullptr || !data->is_array() || data->get_array().empty()) return nullptr;
    return &data->get_array().front();
}

json::value copy_of(const json::value* v) { return v != nullptr ? *v : json::value(); }

Error http_error(int status, const std::string& text) {
    return Error{text + " (HTTP " + status_line_text(status) + ")"};
}

std::string text_field_or(const json::value& v, std::string_view first, std::string_view second) {
    const auto* a = json_member(v, first);
    if (present(a)) return json_text(a);
    return json_text(json_member(v, second));
}

std::string pair_text(const json::value* code, const json::value* message) {
    return T(code) + ": " + T(message);
}

bool sensitive_key(std::string_view key) {
    std::string lower;
    for (char c : key) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (std::string_view word :
         {"token", "secret", "sign", "key", "passphrase", "password", "cookie", "jwt"}) {
        if (lower.find(word) != std::string::npos) return true;
    }
    return false;
}

bool mask_members(json::value& v) {
    bool changed = false;
    if (v.is_object()) {
        for (auto& m : v.get_object()) {
            if (sensitive_key(m.key()) && !m.value().is_null()) {
                m.value() = "***";
                changed = true;
            } else {
                changed = mask_members(m.value()) || changed;
            }
        }
    } else if (v.is_array()) {
        for (auto& e : v.get_array()) changed = mask_members(e) || changed;
    }
    return changed;
}

void replace_all(std::string& text, std::string_view secret) {
    // Too short a value would blank out ordinary text without hiding anything.
    if (secret.size() < 4) return;
    for (auto at = text.find(secret); at != std::string::npos; at = text.find(secret, at + 3)) {
        text.replace(at, secret.size(), "***");
    }
}

// The reply as the debug echo shows it: members that carry a token, key or signature, and the
// client's own secrets wherever they appear, are masked.
std::string masked_body(const VenueClient& client, const Reply& r) {
    std::string text = r.body;
    if (r.is_document()) {
        json::value copy = r.v;
        if (mask_members(copy)) text = json::serialize(copy);
    }
    std::string session;
    {
        std::lock_guard lock(client.session_mutex);
        session = client.session_cache.token;
    }
    for (const std::string* secret : {&client.api_key, &client.api_secret, &client.passphrase,
                                      static_cast<const std::string*>(&session)}) {
        replace_all(text, *secret);
    }
    return text;
}

void echo(const VenueClient& client, const Reply& r) {
    if (std::getenv("DEZODA_DEBUG") == nullptr) return;
    const std::string line = "[" + client.venue_id + "] HTTP " + status_line_text(r.status) + ": " +
                             first_utf8_chars(masked_body(client, r), 400) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
}

Result<json::value> okx(const Reply& r) {
    const auto* d0 = first_data(r.v);
    const auto* s_code = member(d0, "sCode");
    const bool code_ok = is_string(member(&r.v, "code"), "0");
    const bool item_ok = s_code == nullptr || !s_code->is_string() || s_code->get_string() == "0";
    if (code_ok && item_ok) return copy_of(member(&r.v, "data"));
    if (code_ok) return http_error(r.status, pair_text(s_code, member(d0, "sMsg")));
    const auto* s_msg = member(d0, "sMsg");
    if (s_msg != nullptr && s_msg->is_string()) return http_error(r.status, pair_text(s_code, s_msg));
    return http_error(r.status, pair_text(member(&r.v, "code"), member(&r.v, "msg")));
}

Result<json::value> code_text_rule(const Reply& r, std::string_view success_code) {
    if (is_string(member(&r.v, "code"), success_code)) return copy_of(member(&r.v, "data"));
    return http_error(r.status, pair_text(member(&r.v, "code"), member(&r.v, "msg")));
}

Result<json::value> blofin(const Reply& r) {
    const auto* d0 = first_data(r.v);
    const auto* item_code = member(d0, "code");
    if (!is_string(member(&r.v, "code"), "0")) {
        return http_error(r.status, pair_text(member(&r.v, "code"), member(&r.v, "msg")));
    }
    if (item_code == nullptr || !item_code->is_string() || item_code->get_string() == "0") {
        return copy_of(member(&r.v, "data"));
    }
    return http_error(r.status, pair_text(item_code, member(d0, "msg")));
}

Result<json::value> weex(const Reply& r) {
    if (!r.ok_2xx() || !r.is_document()) {
        return http_error(r.status, pair_text(member(&r.v, "code"), member(&r.v, "msg")));
    }
    const auto* success = member(&r.v, "success");
    if (success != nullptr && success->is_bool() && !success->get_bool()) {
        return http_error(r.status, pair_text(member(&r.v, "errorCode"), member(&r.v, "errorMessage")));
    }
    return r.v;
}

// Success when the numeric code reads 0 (a missing code counts as 0), on a JSON object.
Result<json::value> numeric_code_rule(const Reply& r, std::string_view code, std::string_view payload,
                                      const std::string& failure) {
    if (r.v.is_object() && json_number(member(&r.v, code)) == 0) return copy_of(member(&r.v, payload));
    return http_error(r.status, failure);
}

// The rules that look only at the status also need a JSON document, so an HTML page or an empty
// body from a proxy or load balancer is never taken for an accepted order.
Result<json::value> status_rule(const Reply& r, std::string_view code, std::string_view message) {
    if (r.ok_2xx() && r.is_document()) return r.v;
    return http_error(r.status, pair_text(member(&r.v, code), member(&r.v, message)));
}

Result<json::value> xt_futures(const Reply& r) {
    const auto* msg = member(&r.v, "error", "msg");
    const std::string text =
        T(member(&r.v, "error", "code")) + ": " + (present(msg) ? T(msg) : T(member(&r.v, "msgInfo")));
    return numeric_code_rule(r, "returnCode", "result", text);
}

Result<json::value> xt_spot(const Reply& r) {
    const auto* ma = member(&r.v, "ma");
    const json::value* first =
        ma != nullptr && ma->is_array() && !ma->get_array().empty() ? &ma->get_array().front() : nullptr;
    return numeric_code_rule(r, "rc", "result", T(member(&r.v, "mc")) + ": " + T(first));
}

Result<json::value> kraken_futures(const Reply& r) {
    if (is_string(member(&r.v, "result"), "success")) return r.v;
    return http_error(r.status, T(member(&r.v, "error")));
}

Result<json::value> htx(const Reply& r) {
    if (is_string(member(&r.v, "status"), "ok") || is_integer(member(&r.v, "code"), 200)) {
        return copy_of(member(&r.v, "data"));
    }
    return http_error(r.status, text_field_or(r.v, "err_code", "err-code") + ": " +
                                    text_field_or(r.v, "err_msg", "err-msg"));
}

Result<json::value> whitebit(const Reply& r) {
    if (r.ok_2xx() && r.is_document() && is_missing_or_zero(member(&r.v, "code"))) return r.v;
    const auto* message = member(&r.v, "message");
    const auto* errors = member(&r.v, "errors");
    const std::string detail = present(message) ? T(message) : write_json_sorted(copy_of(errors));
    return http_error(r.status, T(member(&r.v, "code")) + ": " + detail);
}

Result<json::value> bitfinex(const Reply& r) {
    const json::array* arr = r.v.is_array() ? &r.v.get_array() : nullptr;
    const bool error_array = arr != nullptr && !arr->empty() && is_string(&arr->front(), "error");
    if (!error_array && r.ok_2xx() && r.is_document()) return r.v;
    auto element = [&](std::size_t i) -> const json::value* {
        return arr != nullptr && arr->size() > i ? &(*arr)[i] : nullptr;
    };
    return http_error(r.status, pair_text(element(1), element(2)));
}

Result<json::value> kraken_spot(const Reply& r) {
    const auto* error = member(&r.v, "error");
    if (error != nullptr && error->is_array()) {
        if (error->get_array().empty()) return copy_of(member(&r.v, "result"));
        std::string joined;
        for (const auto& e : error->get_array()) {
            if (!joined.empty()) joined += ", ";
            joined += json_text(e);
        }
        return http_error(r.status, joined);
    }
    return http_error(r.status, first_utf8_chars(r.body, 200));
}

Result<json::value> lbank(const Reply& r) {
    const auto* result = member(&r.v, "result");
    if ((result != nullptr && result->is_bool() && result->get_bool()) || is_string(result, "true")) {
        return copy_of(member(&r.v, "data"));
    }
    return http_error(r.status, pair_text(member(&r.v, "error_code"), member(&r.v, "msg")));
}

Result<json::value> cdc(const Reply& r) {
    if (is_integer(member(&r.v, "code"), 0)) return copy_of(member(&r.v, "result"));
    return http_error(r.status, pair_text(member(&r.v, "code"), member(&r.v, "message")));
}

Result<json::value> upbit(const Reply& r) {
    if (r.ok_2xx() && r.is_document() && !present(member(&r.v, "error"))) return r.v;
    return http_error(r.status, pair_text(member(&r.v, "error", "name"), member(&r.v, "error", "message")));
}

Result<json::value> grvt(const Reply& r) {
    const auto* result = member(&r.v, "result");
    if (r.ok_2xx() && present(result)) return *result;
    const auto* message = member(&r.v, "message");
    const bool text = message != nullptr && message->is_string();
    return http_error(r.status,
                      T(member(&r.v, "code")) + ": " + (text ? T(message) : T(member(&r.v, "error"))));
}

Result<json::value> orangex(const Reply& r) {
    if (r.v.is_object() && !present(member(&r.v, "error"))) return copy_of(member(&r.v, "result"));
    return http_error(r.status, pair_text(member(&r.v, "error", "code"), member(&r.v, "error", "message")));
}

Result<json::value> apply_rule(VenueScheme scheme, const Reply& r) {
    const auto* code = member(&r.v, "code");
    switch (scheme) {
        case VenueScheme::Okx: return okx(r);
        case VenueScheme::Bitget: return code_text_rule(r, "00000");
        case VenueScheme::Blofin: return blofin(r);
        case VenueScheme::Kucoin: return code_text_rule(r, "200000");
        case VenueScheme::Weex: return weex(r);
        case VenueScheme::Phemex:
            return numeric_code_rule(r, "code", "data", pair_text(code, member(&r.v, "msg")));
        case VenueScheme::Gate: return status_rule(r, "label", "message");
        case VenueScheme::Mexc:
            if (const auto* s = member(&r.v, "success"); s != nullptr && s->is_bool() && s->get_bool()) {
                return copy_of(member(&r.v, "data"));
            }
            return http_error(r.status, pair_text(code, member(&r.v, "message")));
        case VenueScheme::Bitunix:
            return numeric_code_rule(r, "code", "data", pair_text(code, member(&r.v, "msg")));
        case VenueScheme::XtFutures: return xt_futures(r);
        case VenueScheme::XtSpot: return xt_spot(r);
        case VenueScheme::KrakenFutures: return kraken_futures(r);
        case VenueScheme::Bingx:
            return numeric_code_rule(r, "code", "data", pair_text(code, member(&r.v, "msg")));
        case VenueScheme::BinanceCoinm: return status_rule(r, "code", "msg");
        case VenueScheme::Htx: return htx(r);
        case VenueScheme::Whitebit: return whitebit(r);
        case VenueScheme::Bitfinex: return bitfinex(r);
        case VenueScheme::KrakenSpot: return kraken_spot(r);
        case VenueScheme::Lbank: return lbank(r);
        case VenueScheme::Cdc: return cdc(r);
        case VenueScheme::Upbit: return upbit(r);
        case VenueScheme::Grvt: return grvt(r);
        case VenueScheme::Orangex: return orangex(r);
    }
    return Error{"unknown reply rule"};
}

Result<json::value> check(const VenueClient& client, const HttpResponse& reply, bool with_echo) {
    auto parsed = parse_json(reply.body);
    Reply r{reply.status, reply.body, parsed ? std::move(*parsed) : json::value()};
    if (with_echo) echo(client, r);
    const auto scheme = venue_scheme_of(client.signing_key);
    if (!scheme) return Error{client.signing_key + ": no signing scheme"};
    return apply_rule(*scheme, r);
}

}  // namespace

Result<json::value> check_venue_reply(const VenueClient& client, const HttpResponse& reply) {
    return check(client, reply, true);
}

Result<json::value> check_venue_reply_quiet(const VenueClient& client, const HttpResponse& reply) {
    return check(client, reply, false);
}

bool is_missing_or_zero(const json::value* v) {
    if (v == nullptr) return true;
    if (v->is_string() || v->is_number()) return json_number(v) == 0;
    return true;
}

}  // namespace dudovevo
