/*
 * Reads one message of a venue's private stream and reports up to three things: a reply to send
 * back, error texts, and whether the message signals a change to the account. Keepalives are
 * answered first and end the reading there. Any other JSON message passes through the venue's own
 * error rules, the account event test and the generic error rules, which do not exclude one
 * another. The event flag says only that something changed; no order or position is read from the
 * message. Text that is not JSON gives an empty reading.
 */
#include "venues/private_stream_message.hpp"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include "core/json.hpp"
#include "venues/cdc/answers.hpp"
#include "venues/private_stream_plan.hpp"

namespace dudovevo {
namespace {

namespace json = boost::json;

// A member that is a JSON string of exactly these bytes; a number or a missing member never is.
bool is_text(const json::value* v, std::string_view key, std::string_view want) {
    const json::value* m = json_member(v, key);
    return m && m->is_string() && m->get_string() == want;
}

bool is_integer_one(const json::value* v) {
    // Boost.JSON keeps signed and unsigned integers as separate kinds, so both are tested. A 1.0
    // is a double and does not match.
    return v && ((v->is_int64() && v->get_int64() == 1) || (v->is_uint64() && v->get_uint64() == 1));
}

bool is_integer_zero(const json::value& v) {
    return (v.is_int64() && v.get_int64() == 0) || (v.is_uint64() && v.get_uint64() == 0);
}

bool arg_channel_event(const json::value& v) {
    const json::value* data = json_member(v, "data");
    // A subscription confirmation names the same channel but has no data, so it must not count as
    // a change.
    if (!data || data->is_null()) return false;
    const json::value* arg = json_member(v, "arg");
    return is_text(arg, "channel", "orders") || is_text(arg, "channel", "positions");
}

bool binance_style_event(const json::value& v) {
    return is_text(&v, "e", "ORDER_TRADE_UPDATE") || is_text(&v, "e", "ACCOUNT_UPDATE");
}

bool bitfinex_event(const json::value& v) {
    // The size is tested before the elements are indexed. A heartbeat such as [0,"hb"] passes the
    // shape tests but matches none of the kinds below.
    if (!v.is_array() || v.get_array().size() < 2) return false;
    const json::array& a = v.get_array();
    if (!is_integer_zero(a[0]) || !a[1].is_string()) return false;
    const std::string_view kind = a[1].get_string();
    return kind == "on" || kind == "ou" || kind == "oc" || kind == "pn" || kind == "pu" || kind == "pc";
}

bool mexc_event(const json::value& v) {
    const std::string channel = json_text(json_member(v, "channel"));
    // Prefixes are compared, so longer channel names that begin this way count as well.
    return channel.starts_with("push.personal.order") || channel.starts_with("push.personal.position");
}

bool cdc_event(const json::value& v) {
    const json::value* result = json_member(v, "result");
    return is_text(&v, "method", "subscribe") &&
           (is_text(result, "channel", "user.order") || is_text(result, "channel", "user.positions"));
}

bool account_event(VenueId venue, const json::value& v) {
    using V = VenueId;
    // There is no default label, so a compiler's switch warning can point out a venue added
    // without a rule. A case that breaks falls to the shared test after the switch.
    switch (venue) {
        case V::OkxSwap: return arg_channel_event(v);
        case V::BitgetUsdt: return arg_channel_event(v);
        case V::BlofinUsdt: return arg_channel_event(v);
        // Any update counts here, whatever its channel.
        case V::GateUsdt: return is_text(&v, "event", "update");
        case V::BingxSwap: return binance_style_event(v);
        case V::BinanceCoinm: return binance_style_event(v);
        case V::BitunixUsdt: return is_text(&v, "ch", "order") || is_text(&v, "ch", "position");
        case V::CdcPerp: return cdc_event(v);
        case V::MexcUsdt: return mexc_event(v);
        // Any string in "e" is enough; its value is not looked at.
        case V::WeexUsdt: return json_member(v, "e") && json_member(v, "e")->is_string();
        case V::Hyperliquid:
            return is_text(&v, "channel", "orderUpdates") || is_text(&v, "channel", "userFills");
        case V::BitfinexPerp: return bitfinex_event(v);
        // KuCoin's rule, which every venue without a stream of its own takes as well.
        case V::KucoinUsdt: break;
        case V::Vornex: break;
        case V::BinanceUsdm: break;
        case V::BinanceSpot: break;
        case V::BybitLinear: break;
        case V::BybitSpot: break;
        case V::OkxSpot: break;
        case V::BitgetSpot: break;
        case V::GateSpot: break;
        case V::KucoinSpot: break;
        case V::BingxSpot: break;
        case V::HtxLinear: break;
        case V::HtxSpot: break;
        case V::AsterUsdm: break;
        case V::HlSpot: break;
        case V::PhemexUsdt: break;
        case V::XtUsdt: break;
        case V::XtSpot: break;
        case V::WhitebitUsdt: break;
        case V::WhitebitSpot: break;
        case V::BitfinexSpot: break;
        case V::KrakenPerp: break;
        case V::KrakenSpot: break;
        case V::CdcSpot: break;
        case V::UpbitKrw: break;
        case V::BithumbKrw: break;
        case V::LbankSpot: break;
        case V::OrangexUsdt: break;
        case V::OurbitUsdt: break;
        case V::LighterPerp: break;
        case V::ApexUsdt: break;
        case V::GrvtPerp: break;
    }
    return is_text(&v, "type", "message");
}

// The refusals a venue reports in its own shape; the generic ones follow for every venue.
void venue_errors(VenueId venue, const json::value& v, std::vector<std::string>& out) {
    if (venue == VenueId::CdcPerp) {
        // Only the answer with id 1 can count as failed, and only with a code other than 0.
        const bool failed = is_integer_one(json_member(v, "id")) && json_number(json_member(v, "code")) != 0;
        if (auto text = cdc::code_message_error_text(failed, v)) out.push_back(std::move(*text));
    } else if (venue == VenueId::MexcUsdt) {
        // A login answer is a refusal unless its data is exactly the string "success"; "rs.error"
        // is one regardless of data. In both cases the data member supplies the error text.
        const bool refused = is_text(&v, "channel", "rs.error") ||
                             (is_text(&v, "channel", "rs.login") && !is_text(&v, "data", "success"));
        if (refused) out.push_back(json_text(json_member(v, "data")));
    } else if (venue == VenueId::BitfinexPerp) {
        if (is_text(&v, "event", "auth") && !is_text(&v, "status", "OK")) {
            out.push_back(json_text(json_member(v, "msg")));
        }
    }
}

void generic_errors(const json::value& v, std::vector<std::string>& out) {
    // Array messages, such as Bitfinex events, have no named members to test.
    if (!v.is_object()) return;
    if (is_text(&v, "event", "error")) {
        // An "error" event is reported whatever its code; a login is reported unless its code is
        // the string "0", so a missing code counts as a refusal too.
        out.push_back(json_text(json_member(v, "msg")));
    } else if (is_text(&v, "event", "login") && !is_text(&v, "code", "0")) {
        out.push_back(json_text(json_member(v, "msg")));
    }
}

}  // namespace

PrivateMessageReading read_private_message(VenueId venue, std::string_view text) {
    PrivateMessageReading out;
    // This keepalive is bare text, not JSON, so it must be caught before parsing, which would end
    // in an empty reading with no reply.
    if (text == "Ping") {
        out.reply = "Pong";
        return out;
    }
    auto parsed = parse_json(text);
    if (!parsed) return out;
    const json::value& v = *parsed;
    if (venue == VenueId::WeexUsdt && is_text(&v, "type", "ping")) {
        out.reply = private_stream_json({{"id", 1}, {"method", "PONG"}});
        return out;
    }
    if (venue == VenueId::CdcPerp && is_text(&v, "method", "public/heartbeat")) {
        const json::value* id = json_member(v, "id");
        // The answer repeats the heartbeat's id: id 7 is answered with id 7, and a heartbeat
        // without one gets null.
        out.reply = private_stream_json(
            {{"id", id ? *id : json::value(nullptr)}, {"method", "public/respond-heartbeat"}});
        return out;
    }
    // Venue errors are added before the generic ones, so they come first in the list when a
    // message yields both.
    venue_errors(venue, v, out.errors);
    out.account_event = account_event(venue, v);
    generic_errors(v, out.errors);
    return out;
}

}  // namespace dudovevo
