#pragma once

#include <array>
#include <boost/asio/awaitable.hpp>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/connections.hpp"
#include "core/runtime.hpp"
#include "core/venue_id.hpp"

namespace dudovevo {

// Probed through connection clients, in this order.
inline constexpr std::array<VenueId, 17> VPROBE_CONNECTION_VENUES = {
    VenueId::AsterUsdm,    VenueId::BinanceSpot,  VenueId::BybitSpot,  VenueId::OkxSpot,
    VenueId::BitgetSpot,   VenueId::GateSpot,     VenueId::KucoinSpot, VenueId::BingxSpot,
    VenueId::KrakenSpot,   VenueId::CdcSpot,      VenueId::HtxSpot,    VenueId::XtSpot,
    VenueId::WhitebitSpot, VenueId::BitfinexSpot, VenueId::UpbitKrw,   VenueId::BithumbKrw,
    VenueId::LbankSpot,
};

// Probed through generic venue clients, in this order.
inline constexpr std::array<VenueId, 20> VPROBE_VENUE_CLIENT_VENUES = {
    VenueId::BitgetUsdt,   VenueId::OkxSwap,      VenueId::GateUsdt,     VenueId::BingxSwap,
    VenueId::KucoinUsdt,   VenueId::BlofinUsdt,   VenueId::BitunixUsdt,  VenueId::PhemexUsdt,
    VenueId::XtUsdt,       VenueId::HtxLinear,    VenueId::WhitebitUsdt, VenueId::KrakenPerp,
    VenueId::CdcPerp,      VenueId::MexcUsdt,     VenueId::OrangexUsdt,  VenueId::Hyperliquid,
    VenueId::BinanceCoinm, VenueId::BitfinexPerp, VenueId::WeexUsdt,     VenueId::GrvtPerp,
};

// Made-up keys every venue refuses. The wallet key ships with the program, so anyone could use it:
// no order is ever signed with it.
struct VprobeKeys {
    std::string_view api_key;
    std::string_view api_secret;
    std::string_view pass_phrase;

    Credentials credentials() const;
};

inline constexpr std::string_view kVprobeWalletKey =
    "0x7e1f7e1f7e1f7e1f7e1f7e1f7e1f7e1f7e1f7e1f7e1f7e1f7e1f7e1f7e1f7e1f";
inline constexpr std::string_view kVprobeZeroWallet = "0x0000000000000000000000000000000000000000";

inline constexpr VprobeKeys kVprobeConnectionKeys{"k9dummyk9id5xyz", "zq8plainzq8hushedx", "blue-fig7"};
inline constexpr VprobeKeys kVprobeVenueClientKeys{"11aa22bb-mock-idx-fake-val",
                                                   "9b9b9b9b9b9b9b9bmock-hushed", "blue-fig7"};
inline constexpr VprobeKeys kVprobeGrvtKeys{"mock-idq-val", kVprobeWalletKey, "70806"};
inline constexpr VprobeKeys kVprobeHyperliquidKeys{kVprobeZeroWallet, kVprobeWalletKey, ""};

// The order line when no own key was named: the placeholder wallet key is public.
inline constexpr std::string_view kVprobeOrderRefused =
    "ордер не отправлен: нужен свой ключ (PROBE_HL_CONNECTION)";

struct VprobeOptions {
    bool probe_fills = false;  // PROBE_FILLS is set, to any value
    // The wallet and key of the Hyperliquid connection that PROBE_HL_CONNECTION names; only with them
    // does the probe send a real order.
    std::optional<Credentials> own_hyperliquid;
};

// Whether these Hyperliquid keys may sign a real order: both present and neither the probe's own
// zero wallet nor its published key.
bool is_own_hyperliquid_key(const Credentials& keys);

// The keys of the saved Hyperliquid connection that `name` names (its id in decimal digits, or else
// its exact name), read through `read_secret` (account name to secret); none when the connection
// is missing, of another venue, or holds no own key.
std::optional<Credentials> own_hyperliquid_keys(
    const std::vector<ConnectionProfile>& connections, std::string_view name,
    const std::function<std::optional<std::string>(std::string_view account)>& read_secret);

// PROBE_FILLS, and PROBE_HL_CONNECTION against the saved connections and the secret store.
VprobeOptions vprobe_options_from_environment();

// Every probe in turn, one request at a time, each block handed to `print` once it is complete.
boost::asio::awaitable<void> run_vprobe(VprobeOptions options, std::function<void(std::string)> print);

// `--vprobe`: the probe to standard output; further arguments are ignored. The exit status is 0.
int run_vprobe_mode(Runtime& rt, std::span<const std::string> args);

}  // namespace dudovevo
