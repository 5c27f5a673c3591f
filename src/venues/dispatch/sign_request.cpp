/*
 * Signs one REST call with the scheme of the session's venue. sign_request chooses the signer by
 * venue id and hands it the call, in nearly all arms the keys, and where the scheme needs one a
 * nonce, request id, client order id or account id asked from the session. Venues without a scheme
 * here end in no_scheme, which builds an error instead of a request.
 */
#include "venues/dispatch/sign_request.hpp"

#include <string>

#include "venues/binance/signing.hpp"
#include "venues/bingx/signing.hpp"
#include "venues/bitfinex/signing.hpp"
#include "venues/bitget/signing.hpp"
#include "venues/bitunix/signing.hpp"
#include "venues/blofin/signing.hpp"
#include "venues/cdc/signing.hpp"
#include "venues/gate/signing.hpp"
#include "venues/grvt/signing.hpp"
#include "venues/htx/signing.hpp"
#include "venues/kraken/signing.hpp"
#include "venues/kucoin/signing.hpp"
#include "venues/lbank/signing.hpp"
#include "venues/mexc/signing.hpp"
#include "venues/okx/signing.hpp"
#include "venues/orangex/signing.hpp"
#include "venues/phemex/signing.hpp"
#include "venues/upbit/signing.hpp"
#include "venues/venue_traits.hpp"
#include "venues/weex/signing.hpp"
#include "venues/whitebit/signing.hpp"
#include "venues/xt/signing.hpp"

namespace dudovevo {

namespace {

// Named by the venue whose scheme it would use, as the signing key always was.
Error no_scheme(VenueId venue) {
    // The id in the message comes from the traits' signing_venue, so it can differ from the
    // session's own venue. Look there first when the name in an error is not the one expected.
    return Error{std::string(stored_id(traits(venue).signing_venue)) + ": no signing scheme"};
}

}  // namespace

// The session is not const because some arms call its next_ functions. Each is called only in the
// arm that needs it and once per signing, so signing the same input twice asks the session for two
// values.
Result<SignedRequest> sign_request(VenueSession& s, const SignInput& in) {
    using V = VenueId;
    // Borrowed for the length of this call. The OrangeX and GRVT arms do not use it, as their
    // signers take no keys.
    const SigningKeys& k = s.keys();
    switch (s.venue()) {
        case V::Vornex: return no_scheme(s.venue());
        case V::BinanceUsdm: return no_scheme(s.venue());
        case V::BinanceSpot: return no_scheme(s.venue());
        case V::BybitLinear: return no_scheme(s.venue());
        case V::BybitSpot: return no_scheme(s.venue());
        case V::OkxSwap: return okx::sign(k, in);
        case V::OkxSpot: return okx::sign(k, in);
        case V::BitgetUsdt: return bitget::sign(k, in);
        case V::BitgetSpot: return bitget::sign(k, in);
        case V::GateUsdt: return gate::sign(k, in);
        case V::GateSpot: return gate::sign(k, in);
        case V::MexcUsdt: return mexc::sign(k, in);
        // One KuCoin scheme serves two hosts, so the endpoint argument tells the signer which one
        // the request is for. HTX works the same way; mixing up the pair would aim a spot call at
        // the futures host.
        case V::KucoinUsdt: return kucoin::sign(k, in, Endpoint::KucoinFuturesRest);
        case V::KucoinSpot: return kucoin::sign(k, in, Endpoint::KucoinSpotRest);
        case V::BingxSwap: return bingx::sign(k, in);
        case V::BingxSpot: return bingx::sign(k, in);
        case V::HtxLinear: return htx::sign(k, in, Endpoint::HtxFuturesRest);
        case V::HtxSpot: return htx::sign(k, in, Endpoint::HtxSpotRest);
        case V::Hyperliquid: return no_scheme(s.venue());  // wallet-signed actions of their own
        case V::AsterUsdm: return no_scheme(s.venue());
        case V::HlSpot: return no_scheme(s.venue());
        case V::PhemexUsdt: return phemex::sign(k, in);
        // This value comes from the session's client order id source, whatever the call is, so a
        // signed balance read takes one just as an order does. Bitunix, Upbit, Bithumb and LBank
        // draw on the same source.
        case V::BlofinUsdt: return blofin::sign(k, in, s.next_client_order_id());
        case V::XtUsdt: return xt::sign_futures(k, in);
        case V::XtSpot: return xt::sign_spot(k, in);
        case V::BitunixUsdt: return bitunix::sign(k, in, s.next_client_order_id());
        case V::WhitebitUsdt: return whitebit::sign(k, in);
        case V::WhitebitSpot: return whitebit::sign(k, in);
        // Bitfinex and Kraken expect a nonce that rises from one request to the next under the
        // same key. It therefore has to come from the session, which outlives the single call.
        case V::BitfinexSpot: return bitfinex::sign(k, in, s.next_nonce());
        case V::KrakenPerp: return kraken::sign_futures(k, in, s.next_nonce());
        case V::KrakenSpot: return kraken::sign_spot(k, in, s.next_nonce());
        case V::CdcPerp: return cdc::sign(k, in, s.next_request_id());
        case V::CdcSpot: return cdc::sign(k, in, s.next_request_id());
        // Upbit and Bithumb share one signer, and the last argument is what sets them apart.
        case V::UpbitKrw: return upbit::sign(k, in, s.next_client_order_id(), upbit::kUpbit);
        case V::BithumbKrw: return upbit::sign(k, in, s.next_client_order_id(), upbit::kBithumb);
        case V::LbankSpot: return lbank::sign(k, in, s.next_client_order_id());
        case V::OrangexUsdt: return orangex::sign(in, s.next_request_id());
        case V::OurbitUsdt: return no_scheme(s.venue());
        case V::LighterPerp: return no_scheme(s.venue());
        case V::ApexUsdt: return no_scheme(s.venue());
        case V::GrvtPerp: return grvt::sign(in, s.login_account_id());
        case V::BinanceCoinm: return binance::sign_coinm(k, in);
        case V::BitfinexPerp: return bitfinex::sign(k, in, s.next_nonce());
        case V::WeexUsdt: return weex::sign(k, in);
    }
    // A value with no arm gets the same refusal as the venues listed above, so callers have one
    // kind of failure to handle.
    return no_scheme(s.venue());
}

}  // namespace dudovevo
