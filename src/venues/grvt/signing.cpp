/*
 * Builds a JSON POST for the trading endpoint that carries the login's session cookie and account
 * id, with no signature computed here.
 */
#include "venues/grvt/signing.hpp"

#include <utility>

namespace dudovevo::grvt {

Result<SignedRequest> sign(const SignInput& in, std::string account_id) {
    SignedRequest out;
    out.request.method = "POST";
    out.request.url = endpoint(Endpoint::GrvtTrading) + in.path;
    out.request.headers = {{"Cookie", in.session},
                           {"X-Grvt-Account-Id", std::move(account_id)},
                           {"Content-Type", "application/json"}};
    // An empty body becomes "{}", so the content stays valid JSON.
    out.request.body = in.body.empty() ? std::string("{}") : in.body;
    return out;
}

}  // namespace dudovevo::grvt
