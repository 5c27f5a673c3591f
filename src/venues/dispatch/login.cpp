/*
 * Tells which venues sign with a login token and supplies the functions for it. Only OrangeX and
 * GRVT have a rule; it pairs a function that gets the token with one that recognises a reply
 * refusing it. Nothing is called or requested here: the caller tests the optional first and then
 * uses the two functions.
 */
#include "venues/dispatch/login.hpp"

#include "venues/grvt/login.hpp"
#include "venues/orangex/login.hpp"

namespace dudovevo {

// A pure lookup that needs no session. The rule holds pointers to free functions, which stay valid
// for the whole run, so it can be copied and kept.
std::optional<LoginRule> login_rule(VenueId venue) {
    using V = VenueId;
    constexpr std::optional<LoginRule> kNoLogin = std::nullopt;
    switch (venue) {
        case V::Vornex: return kNoLogin;
        case V::BinanceUsdm: return kNoLogin;
        case V::BinanceSpot: return kNoLogin;
        case V::BybitLinear: return kNoLogin;
        case V::BybitSpot: return kNoLogin;
        case V::OkxSwap: return kNoLogin;
        case V::OkxSpot: return kNoLogin;
        case V::BitgetUsdt: return kNoLogin;
        case V::BitgetSpot: return kNoLogin;
        case V::GateUsdt: return kNoLogin;
        case V::GateSpot: return kNoLogin;
        case V::MexcUsdt: return kNoLogin;
        case V::KucoinUsdt: return kNoLogin;
        case V::KucoinSpot: return kNoLogin;
        case V::BingxSwap: return kNoLogin;
        case V::BingxSpot: return kNoLogin;
        case V::HtxLinear: return kNoLogin;
        case V::HtxSpot: return kNoLogin;
        case V::Hyperliquid: return kNoLogin;
        case V::AsterUsdm: return kNoLogin;
        case V::HlSpot: return kNoLogin;
        case V::PhemexUsdt: return kNoLogin;
        case V::BlofinUsdt: return kNoLogin;
        case V::XtUsdt: return kNoLogin;
        case V::XtSpot: return kNoLogin;
        case V::BitunixUsdt: return kNoLogin;
        case V::WhitebitUsdt: return kNoLogin;
        case V::WhitebitSpot: return kNoLogin;
        case V::BitfinexSpot: return kNoLogin;
        case V::KrakenPerp: return kNoLogin;
        case V::KrakenSpot: return kNoLogin;
        case V::CdcPerp: return kNoLogin;
        case V::CdcSpot: return kNoLogin;
        case V::UpbitKrw: return kNoLogin;
        case V::BithumbKrw: return kNoLogin;
        case V::LbankSpot: return kNoLogin;
        // The order follows the struct: first the function that gets the token, then the one that
        // judges a reply. Both must come from one venue, or refusals would be looked for in the
        // wrong form.
        case V::OrangexUsdt: return LoginRule{&orangex::login, &orangex::login_refused};
        case V::OurbitUsdt: return kNoLogin;
        case V::LighterPerp: return kNoLogin;
        case V::ApexUsdt: return kNoLogin;
        case V::GrvtPerp: return LoginRule{&grvt::login, &grvt::login_refused};
        case V::BinanceCoinm: return kNoLogin;
        case V::BitfinexPerp: return kNoLogin;
        case V::WeexUsdt: return kNoLogin;
    }
    // A value that matches no arm counts as needing no login; it is not reported as an error.
    return kNoLogin;
}

}  // namespace dudovevo
