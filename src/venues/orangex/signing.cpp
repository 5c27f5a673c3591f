/*
 * Wraps a call in a JSON-RPC envelope, its body as `params`, with the login token in the bearer
 * header.
 */
#include "venues/orangex/signing.hpp"

#include <boost/json/object.hpp>
#include <utility>

#include "core/json.hpp"
#include "venues/signing_text.hpp"

namespace dudovevo::orangex {

namespace json = boost::json;

Result<SignedRequest> sign(const SignInput& in, std::uint64_t id) {
    auto params = signing::body_value(in.body);
    if (!params) return params.error();
    json::object request;
    request["id"] = id;
    request["jsonrpc"] = "2.0";
    // The path is used twice: "/private/buy" is the method as it stands, and the URL below puts
    // /api/v1 before it.
    request["method"] = in.path;
    request["params"] = std::move(*params);

    SignedRequest out;
    out.request.method = "POST";
    out.request.url = endpoint(Endpoint::OrangexRest) + "/api/v1" + in.path;
    out.request.headers = {{"Authorization", "bearer " + in.session}, {"Content-Type", "application/json"}};
    out.request.body = write_json_sorted(request);
    return out;
}

}  // namespace dudovevo::orangex
