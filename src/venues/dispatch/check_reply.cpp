/*
 * Judges a venue's HTTP reply. read_reply turns the raw response into a Reply once, then the
 * switch hands it to the rule for the given venue id. The outcome is either a JSON value or an
 * error, and nothing is kept between calls. Ids without a rule get the error from no_rule, so no
 * reply is accepted by default.
 */
#include "venues/dispatch/check_reply.hpp"

#include <string>

#include "venues/binance/reply.hpp"
#include "venues/bingx/reply.hpp"
#include "venues/bitfinex/reply.hpp"
#include "venues/bitget/reply.hpp"
#include "venues/bitunix/reply.hpp"
#include "venues/blofin/reply.hpp"
#include "venues/cdc/reply.hpp"
#include "venues/gate/reply.hpp"
#include "venues/grvt/reply.hpp"
#include "venues/htx/reply.hpp"
#include "venues/kraken/reply.hpp"
#include "venues/kucoin/reply.hpp"
#include "venues/lbank/reply.hpp"
#include "venues/mexc/reply.hpp"
#include "venues/okx/reply.hpp"
#include "venues/orangex/reply.hpp"
#include "venues/phemex/reply.hpp"
#include "venues/reply_rules.hpp"
#include "venues/upbit/reply.hpp"
#include "venues/venue_traits.hpp"
#include "venues/weex/reply.hpp"
#include "venues/whitebit/reply.hpp"
#include "venues/xt/reply.hpp"

namespace dudovevo {

namespace json = boost::json;

namespace {

// Names the signing venue from the traits, not the id passed in, so ids that share a signing venue
// give the same text.
Error no_rule(VenueId venue) {
    return Error{std::string(stored_id(traits(venue).signing_venue)) + ": no signing scheme"};
}

}  // namespace

// The caller must pass the venue the request was sent to, since the reply is not compared with it
// here.
Result<json::value> check_reply(VenueId venue, const HttpResponse& reply) {
    using V = VenueId;
    // Done before the switch for every id, including those that end in no_rule and do not look at
    // the result.
    const Reply r = read_reply(reply);
    switch (venue) {
        case V::Vornex: return no_rule(venue);
        case V::BinanceUsdm: return no_rule(venue);
        case V::BinanceSpot: return no_rule(venue);
        case V::BybitLinear: return no_rule(venue);
        case V::BybitSpot: return no_rule(venue);
        case V::OkxSwap: return okx::check_reply(r);
        // Where a futures and a spot arm name the same function, as here, a change to that rule
        // affects both ids.
        case V::OkxSpot: return okx::check_reply(r);
        case V::BitgetUsdt: return bitget::check_reply(r);
        case V::BitgetSpot: return bitget::check_reply(r);
        case V::GateUsdt: return gate::check_reply(r);
        case V::GateSpot: return gate::check_reply(r);
        case V::MexcUsdt: return mexc::check_reply(r);
        case V::KucoinUsdt: return kucoin::check_reply(r);
        case V::KucoinSpot: return kucoin::check_reply(r);
        case V::BingxSwap: return bingx::check_reply(r);
        case V::BingxSpot: return bingx::check_reply(r);
        case V::HtxLinear: return htx::check_reply(r);
        case V::HtxSpot: return htx::check_reply(r);
        case V::Hyperliquid: return no_rule(venue);  // its actions read their own replies
        case V::AsterUsdm: return no_rule(venue);
        case V::HlSpot: return no_rule(venue);
        case V::PhemexUsdt: return phemex::check_reply(r);
        case V::BlofinUsdt: return blofin::check_reply(r);
        // XT, like Kraken below, has separate futures and spot rules, so the arms must not be
        // swapped.
        case V::XtUsdt: return xt::check_futures_reply(r);
        case V::XtSpot: return xt::check_spot_reply(r);
        case V::BitunixUsdt: return bitunix::check_reply(r);
        case V::WhitebitUsdt: return whitebit::check_reply(r);
        case V::WhitebitSpot: return whitebit::check_reply(r);
        case V::BitfinexSpot: return bitfinex::check_reply(r);
        case V::KrakenPerp: return kraken::check_futures_reply(r);
        case V::KrakenSpot: return kraken::check_spot_reply(r);
        case V::CdcPerp: return cdc::check_reply(r);
        case V::CdcSpot: return cdc::check_reply(r);
        case V::UpbitKrw: return upbit::check_reply(r);
        case V::BithumbKrw: return upbit::check_reply(r);
        case V::LbankSpot: return lbank::check_reply(r);
        case V::OrangexUsdt: return orangex::check_reply(r);
        case V::OurbitUsdt: return no_rule(venue);
        case V::LighterPerp: return no_rule(venue);
        case V::ApexUsdt: return no_rule(venue);
        case V::GrvtPerp: return grvt::check_reply(r);
        // The one Binance id with a rule here; BinanceUsdm and BinanceSpot end in no_rule.
        case V::BinanceCoinm: return binance::check_coinm_reply(r);
        case V::BitfinexPerp: return bitfinex::check_reply(r);
        case V::WeexUsdt: return weex::check_reply(r);
    }
    // A value that matches no case is refused as well, instead of falling to some venue's rule.
    return no_rule(venue);
}

}  // namespace dudovevo
