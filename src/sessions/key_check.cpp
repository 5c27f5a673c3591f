/*
 * Fills the caches with a venue's pairs, contracts, coins or instruments, and tests keys by
 * sending requests that need them, answering with one text. Each check first syncs the client's
 * clock offset, because a signed request's timestamp is built from it, then loads the lists its
 * venue needs and ends with an account read. The loaders pass errors up as results, and the checks
 * turn them into labelled text. The futures check goes on after a failed contract list, while the
 * spot check stops at a failed pair list or account id.
 */
#include "sessions/key_check.hpp"

#include "core/endpoints.hpp"
#include "core/json.hpp"
#include "sessions/venue_clock.hpp"
#include "venues/balance_steps.hpp"
#include "venues/binance/account.hpp"
#include "venues/bybit/account.hpp"
#include "venues/dispatch/balance_request.hpp"
#include "venues/dispatch/futures_balance.hpp"
#include "venues/dispatch/instrument_list.hpp"
#include "venues/dispatch/verify_keys.hpp"
#include "venues/grvt/account.hpp"
#include "venues/htx/account.hpp"
#include "venues/htx/spot_orders.hpp"
#include "venues/hyperliquid/account.hpp"
#include "venues/hyperliquid/actions.hpp"
#include "venues/kraken/account.hpp"
#include "venues/venue_labels.hpp"

namespace dudovevo {

namespace json = boost::json;

// A failed request returns its own error before any parsing, so a parse error from here means that
// a reply did arrive.
boost::asio::awaitable<Result<json::value>> binance_signed_json(BinanceClient& client, std::string method,
                                                                std::string path, std::string params) {
    auto body =
        co_await binance_signed_request(client, std::move(method), std::move(path), std::move(params));
    if (!body) co_return body.error();
    co_return parse_json(*body);
}

// Both the spot check and the balance read come through here, so the second of them finds the id
// the first one cached.
boost::asio::awaitable<Result<std::string>> htx_spot_account_id(VenueSession& session, SpotPairCache& cache) {
    co_return co_await htx::cached_spot_account_id(session, cache);
}

boost::asio::awaitable<Result<void>> load_kraken_pairs(VenueSession& session, SpotPairCache& cache) {
    auto reply = co_await session.public_get_json(endpoint(Endpoint::KrakenSpotRest) +
                                                  std::string(kraken::kAssetPairsPath));
    if (!reply) co_return reply.error();
    auto rows = kraken::pair_rows(*reply);
    // An empty list counts as a failure and returns before the cache is touched, so pairs from an
    // earlier load survive a useless reply.
    if (rows.empty()) co_return Error{"Kraken: список пар пуст"};
    cache.set_kraken_pairs(std::move(rows));
    co_return Result<void>{};
}

boost::asio::awaitable<Result<void>> load_hl_spot_pairs(VenueSession& session, SpotPairCache& cache) {
    auto reply = co_await hyperliquid::hyperliquid_info(session, hyperliquid::spot_meta_request());
    if (!reply) co_return reply.error();
    cache.set_hl_spot_pairs(hyperliquid::spot_pair_entries(*reply));
    co_return Result<void>{};
}

// The list is fetched by venue id alone, so this does not depend on the session's keys and can
// succeed even when they are wrong.
boost::asio::awaitable<Result<void>> load_contract_specs(VenueSession& session) {
    auto instruments = co_await load_instrument_list(session.venue());
    if (!instruments) co_return instruments.error();
    // Entry by entry: a symbol the new list lacks keeps what it had.
    for (auto& [symbol, spec] : contract_spec_entries(*instruments)) {
        session.caches().set_contract_spec(std::move(symbol), spec);
    }
    // Set last: a failed fetch has already returned above, so it never marks the specs as loaded.
    session.caches().mark_contract_specs_loaded();
    co_return Result<void>{};
}

boost::asio::awaitable<Result<void>> load_hl_coins(VenueSession& session) {
    auto reply = co_await hyperliquid::hyperliquid_info(session, hyperliquid::meta_request());
    if (!reply) co_return reply.error();
    // The coins go in as one set in a single call, unlike the contract specs and GRVT instruments,
    // which are stored one by one.
    session.caches().set_hl_coins(hyperliquid::coin_entries(*reply));
    co_return Result<void>{};
}

// Success means that the body parsed as JSON. Instruments are then written one at a time over what
// the caches hold, and nothing here removes an older one.
boost::asio::awaitable<Result<void>> load_grvt_instruments(VenueSession& session) {
    auto reply = co_await session.send(grvt::all_instruments_request());
    if (!reply) co_return reply.error();
    // The body is read whatever the status: the venue explains a refusal in JSON too.
    auto parsed = parse_json(reply->body);
    if (!parsed) co_return parsed.error();
    for (auto& [name, instrument] : grvt::instrument_entries(*parsed)) {
        session.caches().set_grvt_instrument(std::move(name), instrument);
    }
    co_return Result<void>{};
}

boost::asio::awaitable<Result<json::value>> request_spot_balances(VenueSession& session,
                                                                  SpotPairCache& caches) {
    // Stays empty for venues other than HTX, whose balance request is built with an account id
    // that has to be looked up first.
    std::string account_id;
    if (session.venue() == VenueId::HtxSpot) {
        auto id = co_await htx_spot_account_id(session, caches);
        if (!id) co_return id.error();
        account_id = std::move(*id);
    }
    co_return co_await send_balance_call(
        session, spot_balance_call(session.venue(), session.keys().api_key, account_id));
}

namespace {

// The check for venues that sign with a wallet key. It goes from the public list to the local key
// tests and only then to the balance read, so the text names the first step that failed. Only the
// two wallet roads of venue_verify_keys lead here, which is why one flag is enough to tell them
// apart.
boost::asio::awaitable<std::string> wallet_check(VenueClient& client, const KeyCheckArm& arm,
                                                 std::string_view label) {
    const bool hyperliquid = arm.road == KeyCheckRoad::HyperliquidWallet;
    if (hyperliquid) {
        auto coins = co_await load_hl_coins(client);
        if (!coins) co_return labelled(label, "список монет не загрузился: " + coins.error().text);
    } else {
        auto instruments = co_await load_grvt_instruments(client);
        if (!instruments)
            co_return labelled(label, "список инструментов не загрузился: " + instruments.error().text);
    }
    // The client parsed the secret once, in its constructor, and left this empty if the text was
    // no valid key. A valid one is 64 hex characters, that is 32 bytes.
    if (!client.wallet_key()) {
        co_return labelled(label, hyperliquid ? "ключ API-кошелька должен быть 64 hex-символа (0x…)"
                                              : "приватный ключ ключа API должен быть 64 hex-символа (0x…)");
    }
    // The GRVT balance call is built from the passphrase only to see whether it can be built, and
    // the result is dropped. A bad passphrase thus gets its own message instead of the general
    // text for refused keys.
    if (!hyperliquid) {
        auto account = grvt::futures_balance_call(client.keys().passphrase);
        if (!account) co_return labelled(label, account.error().text);
    }
    auto balance = co_await venue_futures_balance(client);
    if (!balance) {
        // The same failure is worded by venue: for Hyperliquid it is put down to the wallet
        // address, for GRVT to the keys.
        co_return hyperliquid ? labelled(label, "адрес кошелька не подошёл: " + balance.error().text)
                              : keys_refused_text(label, balance.error().text);
    }
    co_return labelled(label, arm.success);
}

}  // namespace

// The venue's arm chooses the road: one signed request, a futures balance read or a wallet check.
// The steps before the switch are the same for all roads, and neither of them can end the check.
boost::asio::awaitable<std::string> venue_verify_keys(VenueClient& client) {
    co_await sync_venue_server_time(client);
    const std::string label(venue_short_label(client.venue()));
    auto specs = co_await load_contract_specs(client);
    if (!specs) {
        // Only recorded, because a missing contract list says nothing about the keys.
        client.caches().record_contract_specs_failure(
            labelled(label, "список контрактов не загрузился: " + specs.error().text));
    }
    const KeyCheckArm arm = key_check_arm(client.venue());
    switch (arm.road) {
        case KeyCheckRoad::Signed: {
            auto payload =
                co_await client.signed_request(arm.call.method, arm.call.path, arm.call.query, arm.call.body);
            if (!payload) co_return keys_refused_text(label, payload.error().text);
            // Done before the reply text is made, so the account id is kept for later requests
            // whatever that text turns out to say.
            if (arm.keeps_account_ref) client.set_login_account_id(json_text(json_member(*payload, "user")));
            co_return key_check_reply_text(arm, label, *payload);
        }
        // Here the balance itself is not used; that it could be read is the proof that the keys
        // work.
        case KeyCheckRoad::FuturesBalance: {
            auto balance = co_await venue_futures_balance(client);
            if (!balance) co_return keys_refused_text(label, balance.error().text);
            co_return labelled(label, arm.success);
        }
        case KeyCheckRoad::HyperliquidWallet: co_return co_await wallet_check(client, arm, label);
        case KeyCheckRoad::GrvtWallet: co_return co_await wallet_check(client, arm, label);
    }
    co_return labelled(label, arm.success);
}

// Asks for the position mode, a signed read that changes nothing on the account. The raw body is
// kept, as position_mode_text reads it itself. The result of the clock sync is ignored, so a
// failed sync does not end the check and the signed request decides.
boost::asio::awaitable<std::string> binance_verify_keys(BinanceClient& client) {
    (void)co_await sync_binance_server_time(client);
    auto body = co_await binance_signed_request(client, "GET", std::string(binance::kPositionModePath), "");
    if (!body) co_return keys_refused_text(client.label, body.error().text);
    co_return binance::position_mode_text(client.label, *body);
}

// Works like the Binance check, with the position list as the signed read and a fixed label
// instead of the client's own.
boost::asio::awaitable<std::string> bybit_verify_keys(BybitClient& client) {
    (void)co_await sync_bybit_server_time(client);
    auto result = co_await bybit_position_list(client);
    if (!result) co_return keys_refused_text("Bybit", result.error().text);
    co_return bybit::position_list_text(*result);
}

// The account reply has to parse as JSON, but its content is not looked at: a reply without an
// error is enough to accept the keys.
boost::asio::awaitable<std::string> binance_spot_verify_keys(BinanceClient& client) {
    (void)co_await sync_binance_server_time(client);
    auto account = co_await binance_signed_json(client, "GET", std::string(binance::kSpotAccountPath),
                                                std::string(binance::kSpotAccountParams));
    if (!account) co_return keys_refused_text(client.label, account.error().text);
    co_return labelled(client.label, kSpotKeysAccepted);
}

boost::asio::awaitable<std::string> bybit_spot_verify_keys(BybitClient& client) {
    constexpr std::string_view kLabel = "Bybit Spot";
    (void)co_await sync_bybit_server_time(client);
    // The last argument is the POST flag; false sends the wallet query as a GET.
    auto wallet = co_await bybit_signed_request(client, std::string(bybit::kWalletBalancePath),
                                                std::string(bybit::kWalletBalanceQuery), false);
    if (!wallet) co_return keys_refused_text(kLabel, wallet.error().text);
    co_return labelled(kLabel, kSpotKeysAccepted);
}

boost::asio::awaitable<std::string> venue_spot_verify_keys(VenueClient& client, SpotPairCache& caches) {
    co_await sync_venue_server_time(client);
    const std::string label(venue_short_label(client.venue()));
    // Starts as a success, so a venue that needs no list goes straight on to the balances. A
    // client has one venue, so at most one of the three loads below runs.
    Result<void> loaded;
    if (client.venue() == VenueId::KrakenSpot) loaded = co_await load_kraken_pairs(client, caches);
    if (client.venue() == VenueId::HlSpot) loaded = co_await load_hl_spot_pairs(client, caches);
    // The id itself is not used here. Fetching it now reports a failure early and leaves it cached
    // for request_spot_balances, which asks for it again.
    if (client.venue() == VenueId::HtxSpot) {
        auto id = co_await htx_spot_account_id(client, caches);
        if (!id) loaded = id.error();
    }
    // Unlike a failed contract list in venue_verify_keys, a failure here ends the check and is
    // worded as refused keys.
    if (!loaded) co_return keys_refused_text(label, loaded.error().text);
    auto balances = co_await request_spot_balances(client, caches);
    if (!balances) co_return keys_refused_text(label, balances.error().text);
    co_return labelled(label, kSpotKeysAccepted);
}

}  // namespace dudovevo
