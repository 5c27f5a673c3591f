/*
 * Supplies the steps a signing scheme combines: build the text to sign, compute the signature,
 * then assemble the URL and request. The signed text and the sent request must agree byte for
 * byte, which is why `request_prehash` and `url_of` both take the query from the same
 * `query_suffix`. Form and JSON helpers also settle who attaches the body.
 */
#include "venues/signing_text.hpp"

#include <algorithm>
#include <boost/json/object.hpp>
#include <utility>
#include <vector>

#include "core/json.hpp"
#include "transport/url_escape.hpp"

namespace dudovevo::signing {

namespace json = boost::json;

// Nothing separates the parts: stamp "1700", GET, "/a" and "?b=1" with no body give
// "1700GET/a?b=1".
std::string request_prehash(std::string_view stamp, const SignInput& in) {
    std::string text;
    text.reserve(stamp.size() + in.method.size() + in.path.size() + in.query_suffix.size() + in.body.size());
    text.append(stamp).append(in.method).append(in.path).append(in.query_suffix).append(in.body);
    return text;
}

// Encodes the digest itself, not its hex form.
std::string base64_hmac(std::string_view key, std::string_view message) {
    return encode_base64(hmac_sha256(key, message));
}

std::string url_of(Endpoint base, std::string_view path, const SignInput& in) {
    return endpoint(base) + std::string(path) + in.query_suffix;
}

// Only the caller's part is escaped here; `own` is appended as it is, so it must arrive already
// encoded.
std::string query_then(std::string_view query, std::string_view own) {
    std::string out = escape_query_text(query);
    if (!out.empty()) out.push_back('&');
    out.append(own);
    return out;
}

// Sorts whole pieces rather than keys: "b=2&&a=1" becomes "&a=1&b=2", its empty piece now in
// front. The pieces are views into `query`, copied only when joined.
std::string sorted_query(std::string_view query) {
    if (query.empty()) return {};
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (true) {
        const std::size_t amp = query.find('&', start);
        pieces.push_back(
            query.substr(start, amp == std::string_view::npos ? std::string_view::npos : amp - start));
        if (amp == std::string_view::npos) break;
        start = amp + 1;
    }
    std::sort(pieces.begin(), pieces.end());
    std::string out;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0) out.push_back('&');
        out.append(pieces[i]);
    }
    return out;
}

std::string with_query(std::string url, std::string_view query) {
    if (!query.empty()) url.append("?").append(query);
    return url;
}

// Clearing the flag stops the frame from adding the body and a JSON content type of its own. An
// empty body gets neither text nor header.
SignedRequest with_form_body(SignedRequest out, const std::string& body) {
    out.body_left_to_frame = false;
    if (!body.empty()) {
        out.request.headers.emplace_back("Content-Type", "application/x-www-form-urlencoded");
        out.request.body = body;
    }
    return out;
}

// The view borrows the bytes, so they must outlive it.
std::string_view as_text(const Bytes& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// An empty body is not valid JSON, so it is turned into {} before parsing; other text that fails
// passes on the parse error.
Result<json::value> body_value(std::string_view body) {
    if (body.empty()) return json::value(json::object{});
    return parse_json(body);
}

// `body_left_to_frame` stays false, so the frame adds no content type and `headers` must already
// hold any that is needed.
SignedRequest post(std::string url, HttpHeaders headers, std::string body) {
    SignedRequest out;
    out.request.method = "POST";
    out.request.url = std::move(url);
    out.request.headers = std::move(headers);
    out.request.body = std::move(body);
    return out;
}

HttpRequest json_post(std::string url, const json::value& body) {
    HttpRequest login;
    login.method = "POST";
    login.url = std::move(url);
    login.headers = {{"Content-Type", "application/json"}};
    login.body = write_json_sorted(body);
    return login;
}

// The separator depends on text already written, so leading empty pieces vanish while later ones
// leave "&&": "a", "", "b" gives "a&&b".
std::string join_pieces(const std::vector<std::string>& pieces) {
    std::string out;
    for (const std::string& piece : pieces) {
        if (!out.empty()) out += '&';
        out += piece;
    }
    return out;
}

}  // namespace dudovevo::signing
