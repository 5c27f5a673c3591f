/*
 * Prepares and keeps up the private stream of a venue session. `private_stream_plan` runs once per
 * stream run: for some venues the plan is built straight from keys and clock, for BingX, COIN-M
 * and KuCoin a REST request comes first and its reply feeds the plan. While the stream lives,
 * `private_keep_alive` is called for each tick and yields the text to send, if there is one. Both
 * switch on the session's venue and must agree on it, since the ping has to suit the stream the
 * plan opened.
 */
#include "venues/dispatch/private_stream_plan.hpp"

#include <algorithm>
#include <string_view>

#include "core/endpoints.hpp"
#include "venues/binance/private_stream.hpp"
#include "venues/bingx/private_stream.hpp"
#include "venues/bitfinex/private_stream.hpp"
#include "venues/bitget/private_stream.hpp"
#include "venues/bitunix/private_stream.hpp"
#include "venues/blofin/private_stream.hpp"
#include "venues/cdc/private_stream.hpp"
#include "venues/gate/private_stream.hpp"
#include "venues/hyperliquid/private_stream.hpp"
#include "venues/kucoin/private_stream.hpp"
#include "venues/mexc/private_stream.hpp"
#include "venues/okx/private_stream.hpp"
#include "venues/weex/private_stream.hpp"

namespace dudovevo {
namespace {

namespace asio = boost::asio;
using PlanResult = Result<PrivateStreamPlan>;

// Two steps: fetch a listen key with the API key, then build the plan from the reply. A failed
// request ends here with its own error, so no plan is made without a key.
asio::awaitable<PlanResult> bingx_plan(VenueSession& s) {
    auto reply = co_await s.send(bingx::listen_key_request(s.keys().api_key));
    if (!reply) co_return reply.error();
    co_return bingx::private_stream_plan(*reply);
}

// The same sequence as for BingX. The verb is an argument because this endpoint serves both ends
// of a key's life: POST obtains it here, PUT extends it in `coinm_keep_alive`.
asio::awaitable<PlanResult> coinm_plan(VenueSession& s) {
    auto reply = co_await s.send(binance::coinm_listen_key_request(s.keys().api_key, "POST"));
    if (!reply) co_return reply.error();
    co_return binance::coinm_private_stream_plan(*reply);
}

// KuCoin hands out the stream endpoint and token over a signed request, so unlike the two above
// this goes through `signed_request`.
asio::awaitable<PlanResult> kucoin_plan(VenueSession& s) {
    auto data = co_await s.signed_request("POST", std::string(kucoin::kBulletPrivatePath), "", "");
    if (!data) co_return data.error();
    // The domain goes along because the endpoint comes from the reply and must lie on the domain
    // of the REST base. It is worked out anew for each plan, so a changed base counts from the
    // next run.
    co_return kucoin::private_stream_plan(*data, s.local_now_ms(), kucoin_stream_domain());
}

asio::awaitable<std::optional<std::string>> coinm_keep_alive(VenueSession& s) {
    // The answer does not matter: a key that lapsed ends the stream, and the run starts over.
    auto reply = co_await s.send(binance::coinm_listen_key_request(s.keys().api_key, "PUT"));
    (void)reply;
    // The renewal went over REST, so there is no text for the socket.
    co_return std::nullopt;
}

bool is_address(std::string_view host) {
    if (host.starts_with('[')) return true;
    for (char c : host)
        if (!((c >= '0' && c <= '9') || c == '.')) return false;
    return true;
}

std::string host_of(std::string_view base) {
    const auto sep = base.find("://");
    std::string_view rest = sep == std::string_view::npos ? base : base.substr(sep + 3);
    // When there is no path, query or fragment, `find_first_of` gives npos and the minimum keeps
    // the whole rest. This cut must come before the port search, or a colon in the path would be
    // taken for the port's.
    rest = rest.substr(0, std::min(rest.find_first_of("/?#"), rest.size()));
    // The last colon starts a port unless a "]" follows it. "[::1]:8080" becomes "[::1]", while in
    // "[::1]" the last colon belongs to the address and nothing is cut.
    if (const auto colon = rest.rfind(':');
        colon != std::string_view::npos && rest.find(']', colon) == std::string_view::npos) {
        rest = rest.substr(0, colon);
    }
    std::string out(rest);
    // Host names ignore case, so they are folded to make later comparisons plain. Just ASCII
    // letters change, whatever the locale.
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

}  // namespace

std::string kucoin_stream_domain() {
    const std::string base = endpoint(Endpoint::KucoinFuturesRest);
    std::string host = host_of(base);
    // The cut to a parent domain is meant for the built-in base. An overridden base keeps its
    // whole host, so a stream endpoint is held to exactly that host and not to its wider domain.
    if (base != endpoint_row(Endpoint::KucoinFuturesRest).base || is_address(host)) return host;
    // "api-futures.kucoin.com": the streams live on other hosts of the same domain.
    const auto last = host.rfind('.');
    // The test for 0 guards the next search: `last - 1` would wrap round to npos and find the same
    // dot again.
    if (last == std::string::npos || last == 0) return host;
    // Worked through for "api-futures.kucoin.com": the last dot is at 18, the search back from 17
    // finds the one at 11, and the text from 12 on is "kucoin.com". A host with a single dot, such
    // as "kucoin.com", has no earlier dot and is returned whole.
    const auto before = host.rfind('.', last - 1);
    return before == std::string::npos ? host : host.substr(before + 1);
}

// A plan carries fresh login data, a time, nonce or token for most venues, so ask for a new one
// per run instead of reusing the last.
asio::awaitable<PlanResult> private_stream_plan(VenueSession& s) {
    using V = VenueId;
    const SigningKeys& k = s.keys();
    switch (s.venue()) {
        // The plans built from a time take the session's server time, not the local clock that the
        // pings and the KuCoin plan use.
        case V::CdcPerp: co_return cdc::private_stream_plan(k, s.server_now_ms());
        case V::OkxSwap: co_return okx::private_stream_plan(k, s.server_now_ms());
        case V::BitgetUsdt: co_return bitget::private_stream_plan(k, s.server_now_ms());
        case V::BlofinUsdt:
            co_return blofin::private_stream_plan(k, s.server_now_ms(), s.next_client_order_id());
        case V::BitunixUsdt:
            co_return bitunix::private_stream_plan(k, s.server_now_ms(), s.next_client_order_id());
        case V::MexcUsdt: co_return mexc::private_stream_plan(k, s.server_now_ms());
        // The factor keeps nonces in their order: 7 and 8 become 7000 and 8000. Bitfinex refuses a
        // nonce that does not grow, so the scale must not be lowered for keys already in use.
        case V::BitfinexPerp: co_return bitfinex::private_stream_plan(k, s.next_nonce() * 1000);
        case V::GateUsdt: co_return gate::private_stream_plan(k, s.server_now_ms(), s.login_account_id());
        case V::Hyperliquid: co_return hyperliquid::private_stream_plan(k);
        case V::WeexUsdt: co_return weex::private_stream_plan(k, s.server_now_ms());
        case V::BingxSwap: co_return co_await bingx_plan(s);
        case V::BinanceCoinm: co_return co_await coinm_plan(s);
        case V::KucoinUsdt: co_return co_await kucoin_plan(s);
        // The supervisor runs none of these; they take the KuCoin plan as any unknown id would.
        case V::Vornex: co_return co_await kucoin_plan(s);
        case V::BinanceUsdm: co_return co_await kucoin_plan(s);
        case V::BinanceSpot: co_return co_await kucoin_plan(s);
        case V::BybitLinear: co_return co_await kucoin_plan(s);
        case V::BybitSpot: co_return co_await kucoin_plan(s);
        case V::OkxSpot: co_return co_await kucoin_plan(s);
        case V::BitgetSpot: co_return co_await kucoin_plan(s);
        case V::GateSpot: co_return co_await kucoin_plan(s);
        case V::KucoinSpot: co_return co_await kucoin_plan(s);
        case V::BingxSpot: co_return co_await kucoin_plan(s);
        case V::HtxLinear: co_return co_await kucoin_plan(s);
        case V::HtxSpot: co_return co_await kucoin_plan(s);
        case V::AsterUsdm: co_return co_await kucoin_plan(s);
        case V::HlSpot: co_return co_await kucoin_plan(s);
        case V::PhemexUsdt: co_return co_await kucoin_plan(s);
        case V::XtUsdt: co_return co_await kucoin_plan(s);
        case V::XtSpot: co_return co_await kucoin_plan(s);
        case V::WhitebitUsdt: co_return co_await kucoin_plan(s);
        case V::WhitebitSpot: co_return co_await kucoin_plan(s);
        case V::BitfinexSpot: co_return co_await kucoin_plan(s);
        case V::KrakenPerp: co_return co_await kucoin_plan(s);
        case V::KrakenSpot: co_return co_await kucoin_plan(s);
        case V::CdcSpot: co_return co_await kucoin_plan(s);
        case V::UpbitKrw: co_return co_await kucoin_plan(s);
        case V::BithumbKrw: co_return co_await kucoin_plan(s);
        case V::LbankSpot: co_return co_await kucoin_plan(s);
        case V::OrangexUsdt: co_return co_await kucoin_plan(s);
        case V::OurbitUsdt: co_return co_await kucoin_plan(s);
        case V::LighterPerp: co_return co_await kucoin_plan(s);
        case V::ApexUsdt: co_return co_await kucoin_plan(s);
        case V::GrvtPerp: co_return co_await kucoin_plan(s);
    }
    co_return co_await kucoin_plan(s);
}

// The ids that take KuCoin's plan above take KuCoin's ping here. A venue that gets a plan of its
// own therefore needs its own arm in this switch too.
asio::awaitable<std::optional<std::string>> private_keep_alive(VenueSession& s) {
    using V = VenueId;
    switch (s.venue()) {
        case V::OkxSwap: co_return std::string(okx::kPrivatePing);
        case V::BitgetUsdt: co_return std::string(bitget::kPrivatePing);
        case V::BlofinUsdt: co_return std::string(blofin::kPrivatePing);
        case V::GateUsdt: co_return gate::private_ping(s.local_now_ms());
        case V::BitunixUsdt: co_return bitunix::private_ping(s.local_now_ms());
        case V::Hyperliquid: co_return hyperliquid::private_ping();
        case V::BitfinexPerp: co_return bitfinex::private_ping();
        case V::MexcUsdt: co_return mexc::private_ping();
        // The one arm that waits on a request, so this tick can take as long as the REST call.
        case V::BinanceCoinm: co_return co_await coinm_keep_alive(s);
        // For this id and the next two a tick does nothing at all: no text and no request.
        case V::CdcPerp: co_return std::nullopt;
        case V::WeexUsdt: co_return std::nullopt;
        case V::BingxSwap: co_return std::nullopt;
        case V::KucoinUsdt: co_return kucoin::private_ping();
        case V::Vornex: co_return kucoin::private_ping();
        case V::BinanceUsdm: co_return kucoin::private_ping();
        case V::BinanceSpot: co_return kucoin::private_ping();
        case V::BybitLinear: co_return kucoin::private_ping();
        case V::BybitSpot: co_return kucoin::private_ping();
        case V::OkxSpot: co_return kucoin::private_ping();
        case V::BitgetSpot: co_return kucoin::private_ping();
        case V::GateSpot: co_return kucoin::private_ping();
        case V::KucoinSpot: co_return kucoin::private_ping();
        case V::BingxSpot: co_return kucoin::private_ping();
        case V::HtxLinear: co_return kucoin::private_ping();
        case V::HtxSpot: co_return kucoin::private_ping();
        case V::AsterUsdm: co_return kucoin::private_ping();
        case V::HlSpot: co_return kucoin::private_ping();
        case V::PhemexUsdt: co_return kucoin::private_ping();
        case V::XtUsdt: co_return kucoin::private_ping();
        case V::XtSpot: co_return kucoin::private_ping();
        case V::WhitebitUsdt: co_return kucoin::private_ping();
        case V::WhitebitSpot: co_return kucoin::private_ping();
        case V::BitfinexSpot: co_return kucoin::private_ping();
        case V::KrakenPerp: co_return kucoin::private_ping();
        case V::KrakenSpot: co_return kucoin::private_ping();
        case V::CdcSpot: co_return kucoin::private_ping();
        case V::UpbitKrw: co_return kucoin::private_ping();
        case V::BithumbKrw: co_return kucoin::private_ping();
        case V::LbankSpot: co_return kucoin::private_ping();
        case V::OrangexUsdt: co_return kucoin::private_ping();
        case V::OurbitUsdt: co_return kucoin::private_ping();
        case V::LighterPerp: co_return kucoin::private_ping();
        case V::ApexUsdt: co_return kucoin::private_ping();
        case V::GrvtPerp: co_return kucoin::private_ping();
    }
    co_return kucoin::private_ping();
}

}  // namespace dudovevo
