/*
 * Checks, through one table, which refusal text check_trading_allowed returns and in what order
 * its conditions win. Rows that break several conditions at once show the precedence: a missing
 * connection comes first, then view-only, and then the venue's own requirement. An empty optional
 * means trading is allowed.
 */
#include "trading/trading_guard.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/venue_id.hpp"
#include "venues/venue_registry.hpp"

namespace dudovevo {
namespace {

ConnectionProfile profile(std::uint32_t id, VenueId venue, std::string name, bool view_only = false) {
    ConnectionProfile p;
    p.id = id;
    p.exchange = std::string(stored_id(venue));
    p.name = std::move(name);
    p.view_only = view_only;
    return p;
}

TEST(TradingGuardTest, RefusalsInOrder) {
    // The table depends on these facts: Binance takes the client path, while Vornex and Ourbit
    // lack venue trading yet get different answers. Asserting them first makes a changed venue
    // list stop here and not as a puzzling row below.
    ASSERT_TRUE(venue_has_trading(stored_id(VenueId::BinanceUsdm)));
    ASSERT_FALSE(venue_has_trading(stored_id(VenueId::Vornex)));
    ASSERT_FALSE(venue_has_trading(stored_id(VenueId::OurbitUsdt)));

    const std::vector<ConnectionProfile> connections{
        profile(1, VenueId::BinanceUsdm, "Main"),
        profile(2, VenueId::BinanceUsdm, "Watch", true),
        profile(3, VenueId::Vornex, "Web"),
        profile(4, VenueId::Vornex, "Web watch", true),
        profile(5, VenueId::OurbitUsdt, "Ourbit"),
        // A second row with an id already listed is never the one read.
        profile(2, VenueId::BinanceUsdm, "Shadow"),
    };
    // The two flags are set against each other in the venue rows. Connection 1 passes with a
    // client and no session, and connection 3 passes with a session and no client, so neither flag
    // can stand in for the other.
    struct Case {
        const char* what;
        std::uint32_t connection_id;
        bool has_client;
        bool web_session_live;
        std::optional<std::string> refusal;
    };
    const Case cases[] = {
        {"unknown connection", 9, true, true, "нет подключения"},
        {"view-only with a client", 2, true, true, "\"Watch\" только просмотр"},
        {"view-only web connection", 4, true, true, "\"Web watch\" только просмотр"},
        {"trading venue without a client", 1, false, true, "нет API-ключей: Настройки → Подключения"},
        {"trading venue with a client", 1, true, false, std::nullopt},
        {"web venue without a session", 3, true, false, "нет сессии: Настройки → Подключения"},
        {"web venue with a session", 3, false, true, std::nullopt},
        {"venue without trading", 5, true, true, "торговля через Ourbit! ещё не подключена"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(check_trading_allowed(connections, c.connection_id, c.has_client, c.web_session_live),
                  c.refusal);
    }
}

TEST(TradingGuardTest, NoConnectionsAtAll) {
    // Both flags are true, so only the empty list can cause the refusal.
    EXPECT_EQ(check_trading_allowed({}, 0, true, true), "нет подключения");
}

}  // namespace
}  // namespace dudovevo
