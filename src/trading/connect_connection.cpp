/*
 * Turns a connect request into a live connection: checks the input, builds the client, optionally
 * stores the keys, then registers the client and starts its tasks. All of it hangs off the
 * connection id, which keys the maps of clients, stream tasks and key checks in `TradingState`.
 * The tasks are started through replaceable functions, so the connect path does not know how a
 * stream or a check is run. Disconnecting removes the same three entries.
 */
#include "trading/connect_connection.hpp"

#include <utility>

#include "core/keychain.hpp"
#include "core/venue_id.hpp"
#include "venues/reply_text.hpp"
#include "venues/venue_labels.hpp"
#include "venues/venue_registry.hpp"

namespace dudovevo {
namespace {

// Only reports the text for the connection and stops nothing by itself. The early exits return
// right after it, while a failed key store reports through it and the connect goes on.
void refuse(TradingState& state, std::uint32_t connection_id, const std::string& text) {
    log_connection_line(state.log, *state.status, connection_id, text);
}

// A profile whose venue the registry does not know connects as Vornex, which has no private client.
std::string_view venue_of(const ConnectRequest& request) {
    if (request.profile != nullptr && find_venue(request.profile->exchange) != nullptr)
        return request.profile->exchange;
    return stored_id(VenueId::Vornex);
}

}  // namespace

// With an empty `check` the `verify_keys` starter stays unset, and connecting tests for that
// before calling it. The streams and the check are moved into the lambdas, so the starters own
// them and can be called again on each reconnect.
ConnectStarters default_connect_starters(PrivateStreams streams, KeyCheck check) {
    ConnectStarters starters;
    starters.private_stream = [streams = std::move(streams)](Runtime& rt, const ConnectionClient& client,
                                                             PrivateStreamContext context) {
        return start_private_stream(rt, client, std::move(context), streams);
    };
    if (check) {
        starters.verify_keys = [check = std::move(check)](Runtime& rt, const ConnectionClient& client,
                                                          std::shared_ptr<LogBuffer> log,
                                                          std::shared_ptr<ConnectionStatus> status,
                                                          std::uint32_t connection_id) {
            return spawn(rt, "verify keys",
                         verify_keys_task(client, check, std::move(log), std::move(status), connection_id));
        };
    }
    return starters;
}

// The default starters are built with an empty key check, so no keys are verified until other
// starters are put in place. Keys go to `save_connection_keys` unless `store_keys` is replaced.
TradingState::TradingState(Runtime& rt, std::shared_ptr<LogBuffer> log_buffer,
                           std::shared_ptr<OrderList> order_list, std::shared_ptr<PositionList> position_list,
                           std::shared_ptr<RefreshFlag> refresh_flag)
    : runtime(rt),
      log(std::move(log_buffer)),
      orders(std::move(order_list)),
      positions(std::move(position_list)),
      refresh_requested(std::move(refresh_flag)),
      store_keys(save_connection_keys),
      starters(default_connect_starters({}, {})),
      order_starters(default_order_starters(rt)),
      vornex_order_starters(default_vornex_order_starters(rt)),
      vornex_poll_starter(default_vornex_poll_starter(rt)) {}

std::string client_label(const ConnectionClient& client) {
    switch (client.kind()) {
        case ConnectionClientKind::Binance: return client.binance_client()->label;
        case ConnectionClientKind::Bybit: return "Bybit";
        case ConnectionClientKind::Venue: return std::string(venue_short_label(client.venue()));
        case ConnectionClientKind::Spot: break;
    }
    // Only a spot client leaves the switch above; its label names the spot market, so it differs
    // from the futures client of the same venue.
    switch (client.spot()->kind()) {
        case SpotKind::BinanceSpot: return "Binance Spot";
        case SpotKind::BybitSpot: return "Bybit Spot";
        case SpotKind::VenueSpot: return std::string(venue_short_label(client.venue()));
    }
    return std::string(venue_short_label(client.venue()));
}

// All refusals come before the first change to the maps, so a refused reconnect leaves the earlier
// client and its tasks running. Past that point the order matters: the keys are stored only once a
// client could be built, and the client is registered before its tasks start.
void connect_connection(TradingState& state, const ConnectRequest& request) {
    const std::uint32_t id = request.connection_id;
    if (request.shabbat_in_force) return refuse(state, id, "Шабат: подключения запрещены до воскресенья");
    const std::string_view venue_id = venue_of(request);
    // The keys are tested after trimming, so one that trims to nothing counts as missing.
    if (trim_key_text(request.api_key).empty() || trim_key_text(request.api_secret).empty())
        return refuse(state, id, "нужны API key и API secret (для просмотра стакана ключи не нужны)");
    // The same field serves two purposes: for GRVT it carries the trading account ID, for the
    // other venues that need it a passphrase, hence the two texts.
    if (venue_needs_passphrase(venue_id) && trim_key_text(request.pass_phrase).empty()) {
        return refuse(
            state, id,
            find_venue_id(venue_id) == VenueId::GrvtPerp
                ? "для Grvt нужен ещё Trading account ID — номер торгового аккаунта со страницы API keys"
                : "для этой биржи нужен ещё Passphrase — пароль, заданный при создании API-ключа");
    }

    const Credentials keys{std::string(request.api_key), std::string(request.api_secret),
                           std::string(request.pass_phrase)};
    std::optional<ConnectionClient> client = new_connection_client(venue_id, keys);
    if (!client) {
        // Never a silent stop: the trader learns the connection will not trade.
        if (request.profile != nullptr)
            refuse(state, id, "торговля через " + request.profile->name + "! ещё не подключена");
        return;
    }
    const std::string label = client_label(*client);

    // Storing is optional and a failure is not fatal: the trader is told, and the connection goes
    // on with the keys from the request.
    if (request.profile != nullptr && request.profile->save_keys) {
        auto stored = state.store_keys(id, trim_key_text(request.api_key), trim_key_text(request.api_secret),
                                       trim_key_text(request.pass_phrase));
        if (!stored)
            refuse(state, id, label + ": ключи не сохранены в Связке ключей: " + stored.error().text);
    }

    // Replaces the client of an earlier connect under the same id. A copy is stored because
    // `client` is still needed for the stream and the key check below.
    state.connection_clients.insert_or_assign(id, *client);
    PrivateStreamContext context{state.orders, state.positions, state.refresh_requested, state.log, id};
    TaskHandle stream = state.starters.private_stream(state.runtime, *client, std::move(context));
    // Assigning over the old handle aborts the stream it replaces.
    state.private_stream_tasks[id] = std::move(stream);
    if (state.starters.verify_keys) {
        // A reconnect lets the earlier check finish and say what it found.
        if (auto earlier = state.key_check_tasks.find(id); earlier != state.key_check_tasks.end())
            earlier->second.detach();
        // The detach has to come first: assigning over a handle that is still attached would abort
        // the earlier check, as it does with the stream.
        state.key_check_tasks[id] =
            state.starters.verify_keys(state.runtime, *client, state.log, state.status, id);
    }
    // Asked last, when the client for this id is already registered.
    state.refresh_schedule.ask(id);
}

// Erasing an absent id does nothing, so this may be called for a connection that never came up, or
// twice. Order and position rows and any stored keys are not touched here.
void disconnect_connection(TradingState& state, std::uint32_t connection_id) {
    state.connection_clients.erase(connection_id);
    state.private_stream_tasks.erase(connection_id);
    state.key_check_tasks.erase(connection_id);
}

}  // namespace dudovevo
