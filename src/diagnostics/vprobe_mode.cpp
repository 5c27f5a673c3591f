/*
 * Sends balance and open-order requests to a fixed list of venues and prints how they answered,
 * one text block at a time. run_vprobe_mode reads the options from the environment, then
 * run_vprobe awaits four probes one after another, all writing through the same print function.
 * Three of them use made-up keys, so an error is their normal answer. The Hyperliquid probe uses
 * the trader's own keys when own_hyperliquid_keys found some, and only then places an order. A
 * venue whose client can't be built is passed over without output.
 */
#include "diagnostics/vprobe_mode.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <utility>

#include "core/clock.hpp"
#include "core/keychain.hpp"
#include "core/task.hpp"
#include "core/text.hpp"
#include "diagnostics/console_out.hpp"
#include "diagnostics/debug_forms.hpp"
#include "pnl/fetch_balance.hpp"
#include "sessions/key_check.hpp"
#include "sessions/venue_client.hpp"
#include "trading/account_fetch.hpp"
#include "trading/connection_client.hpp"
#include "venues/dispatch/fills.hpp"
#include "venues/dispatch/futures_balance.hpp"
#include "venues/dispatch/open_orders.hpp"
#include "venues/dispatch/place_limit_order.hpp"

namespace dudovevo {

namespace {

namespace asio = boost::asio;

// Column width of the venue id. The grvt_perp and hyperliquid lines below write their padding out
// by hand to the same 12 characters plus a space, so a change here must be carried over to them.
constexpr std::size_t kIdWidth = 12;
// One day: 24 * 60 * 60 * 1000 ms.
constexpr std::int64_t kFillsWindowMs = 86'400'000;

// The probe's own order: far below the market, the smallest size.
LimitOrder probe_order() {
    return LimitOrder{
        .symbol = "BTC", .price_text = "1000", .quantity_text = "0.001", .leverage = 1, .is_buy = true};
}

std::string lower_ascii(std::string_view text) {
    std::string out(text);
    // The cast to unsigned char is needed because std::tolower is undefined for a negative char.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The hex digits of a key without white space and without its "0x", in lower case.
std::string key_digits(std::string_view text) {
    // Lower case comes first so that "0X" is removed as well as "0x": " 0X0xAB " ends as "ab".
    std::string out = lower_ascii(trim_white_space(text));
    while (out.starts_with("0x")) out.erase(0, 2);
    return out;
}

// The whole text must be a number that fits 32 bits. "12" gives 12, while "12a" stops before its
// end, "4294967296" overflows and "-1" has a sign, so these give none.
std::optional<std::uint32_t> decimal_id(std::string_view text) {
    std::uint32_t id = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), id);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return id;
}

// The second line is indented by the id width and one space, which puts its label right under the
// first one. Both lines end in a newline, so callers can append further lines directly.
std::string two_lines(VenueId venue, std::string_view first, std::string_view first_form,
                      std::string_view second, std::string_view second_form) {
    return pad_right(stored_id(venue), kIdWidth) + " " + std::string(first) + ": " + std::string(first_form) +
           "\n" + std::string(kIdWidth, ' ') + " " + std::string(second) + ": " + std::string(second_form) +
           "\n";
}

// The two requests run in sequence and the second is sent even when the first failed, so both
// lines show a real answer.
asio::awaitable<void> probe_connection_clients(std::function<void(std::string)> print) {
    for (VenueId venue : VPROBE_CONNECTION_VENUES) {
        auto client = new_connection_client(venue, kVprobeConnectionKeys.credentials());
        if (!client) continue;
        auto balance = co_await fetch_balance(*client);
        auto orders = co_await fetch_open_orders(*client, 0);
        print(two_lines(venue, "wallet", debug_error_of(balance), "orders", debug_error_of(orders)));
    }
}

// Works like probe_connection_clients on the generic clients, with an optional third line for the
// fills. The block is printed only after the last request, so a venue's lines stay together.
asio::awaitable<void> probe_venue_clients(bool with_fills, std::function<void(std::string)> print) {
    for (VenueId venue : VPROBE_VENUE_CLIENT_VENUES) {
        auto client = new_venue_client(venue, kVprobeVenueClientKeys.credentials());
        if (!client) continue;
        auto balance = co_await venue_futures_balance(*client);
        auto orders = co_await venue_open_orders(*client, 0);
        std::string block =
            two_lines(venue, "wallet", debug_error_of(balance), "orders", debug_error_of(orders));
        if (with_fills) {
            // Taken anew for each venue: earlier venues may have used up some time, and the window
            // should be the day before this request.
            const std::int64_t since = now_ms() - kFillsWindowMs;
            auto fills = co_await venue_fills(*client, since);
            block += std::string(kIdWidth, ' ') + " fills: " + debug_error_of(fills) + "\n";
        }
        print(std::move(block));
    }
}

// GRVT is also in the generic venue list, where it gets the shared placeholder keys. Here it is
// asked again with a secret in the form of a wallet key.
asio::awaitable<void> probe_grvt_login(std::function<void(std::string)> print) {
    auto client = new_venue_client(VenueId::GrvtPerp, kVprobeGrvtKeys.credentials());
    if (!client) co_return;
    auto balance = co_await venue_futures_balance(*client);
    print("grvt_perp    login: " + debug_error_of(balance) + "\n");
}

// Setup and order on the trader's own connection when one is named, else the setup alone on the
// placeholders: an order signed with a published key could be taken by anyone who knows it.
asio::awaitable<void> probe_hyperliquid(std::optional<Credentials> own,
                                        std::function<void(std::string)> print) {
    const Credentials keys = own ? *own : kVprobeHyperliquidKeys.credentials();
    auto client = new_venue_client(VenueId::Hyperliquid, keys);
    if (!client) co_return;
    // The setup text is printed but not examined; whether an order follows depends on `own` alone.
    const std::string setup = co_await venue_verify_keys(*client);
    print("hyperliquid  setup: " + setup + "\n");
    if (!own) {
        // The refusal goes through the same debug form as a real order result, so the order line
        // keeps one format in both cases.
        print("hyperliquid  order: " + debug_result(Result<void>(Error{std::string(kVprobeOrderRefused)})) +
              "\n");
        co_return;
    }
    auto placed = co_await place_limit_order(*client, probe_order());
    print("hyperliquid  order: " + debug_result(placed) + "\n");
}

}  // namespace

Credentials VprobeKeys::credentials() const {
    return Credentials{std::string(api_key), std::string(api_secret), std::string(pass_phrase)};
}

// Both sides are reduced to bare lower-case digits, so another spelling of the placeholder, such
// as upper case or without "0x", is still recognised. One match, in the wallet or in the key, is
// enough to refuse the pair.
bool is_own_hyperliquid_key(const Credentials& keys) {
    const std::string wallet = key_digits(keys.api_key);
    const std::string secret = key_digits(keys.api_secret);
    if (wallet.empty() || secret.empty()) return false;
    return wallet != key_digits(kVprobeZeroWallet) && secret != key_digits(kVprobeWalletKey);
}

std::optional<Credentials> own_hyperliquid_keys(
    const std::vector<ConnectionProfile>& connections, std::string_view name,
    const std::function<std::optional<std::string>(std::string_view account)>& read_secret) {
    const std::string wanted(trim_white_space(name));
    if (wanted.empty()) return std::nullopt;
    const auto id = decimal_id(wanted);
    // end() stands for "not found yet". It stays so when the text is not a number or no connection
    // has that id, and then the name is tried. A connection named "7" is therefore reached by name
    // only if none has the id 7.
    auto found = connections.end();
    if (id)
        found = std::ranges::find_if(connections, [&](const ConnectionProfile& c) { return c.id == *id; });
    if (found == connections.end()) {
        found =
            std::ranges::find_if(connections, [&](const ConnectionProfile& c) { return c.name == wanted; });
    }
    // Checked after the lookup, so a match at another venue ends the search and a second
    // connection of the same name is not tried.
    if (found == connections.end() || found->exchange != stored_id(VenueId::Hyperliquid)) return std::nullopt;
    Credentials keys;
    // A missing secret becomes an empty string, which is_own_hyperliquid_key turns down below.
    keys.api_key = read_secret(connection_key_account(found->id, "api-key")).value_or("");
    keys.api_secret = read_secret(connection_key_account(found->id, "api-secret")).value_or("");
    if (!is_own_hyperliquid_key(keys)) return std::nullopt;
    return keys;
}

VprobeOptions vprobe_options_from_environment() {
    VprobeOptions options;
    options.probe_fills = std::getenv("PROBE_FILLS") != nullptr;
    // The saved connections and the secret store are read only when this variable is set.
    if (const char* name = std::getenv("PROBE_HL_CONNECTION")) {
        options.own_hyperliquid = own_hyperliquid_keys(
            load_connections(), name, [](std::string_view account) { return keychain_read(account); });
    }
    return options;
}

asio::awaitable<void> run_vprobe(VprobeOptions options, std::function<void(std::string)> print) {
    co_await probe_connection_clients(print);
    co_await probe_venue_clients(options.probe_fills, print);
    co_await probe_grvt_login(print);
    // Last in the sequence, so the options can give up their keys here.
    co_await probe_hyperliquid(std::move(options.own_hyperliquid), print);
}

int run_vprobe_mode(Runtime& rt, std::span<const std::string>) {
    // The options are built before the coroutine starts, so the secret store has been read before
    // the first request goes out.
    run_until_complete(rt, "vprobe", run_vprobe(vprobe_options_from_environment(), print_out));
    return 0;
}

}  // namespace dudovevo
