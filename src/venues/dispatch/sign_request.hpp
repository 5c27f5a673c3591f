#pragma once

#include "core/result.hpp"
#include "venues/signing_input.hpp"
#include "venues/venue_session.hpp"

namespace dudovevo {

// The session's venue's signed request for one call, with the keys, nonces and ids the session gives.
// A venue without a scheme of its own is refused rather than signed for another venue's host.
Result<SignedRequest> sign_request(VenueSession& session, const SignInput& in);

}  // namespace dudovevo
