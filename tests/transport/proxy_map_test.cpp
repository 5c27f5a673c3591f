/*
 * Checks which proxy build_proxy_map gives to each venue, from a list of connections and a list of
 * proxy records. The result is reduced to venue and host, so each record needs a host of its own
 * to be told apart.
 */
#include "transport/proxy_map.hpp"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace dudovevo {
namespace {

// `enabled` has a default because just one case turns it off, to show that the map ignores it.
ConnectionProfile connection(std::string venue, std::optional<std::uint32_t> proxy, bool proxy_on,
                             bool enabled = true) {
    ConnectionProfile c;
    c.exchange = std::move(venue);
    c.proxy = proxy;
    c.proxy_on = proxy_on;
    c.enabled = enabled;
    return c;
}

ProxyRecord proxy(std::uint32_t id, std::string host) {
    ProxyRecord r;
    r.id = id;
    r.host = std::move(host);
    r.port = 1080;
    // Compared again after the build, to show that more than the host was carried over.
    r.password = "kept";
    return r;
}

TEST(BuildProxyMap, Cases) {
    // Two records share id 2: the first of them counts.
    const std::vector<ProxyRecord> proxies = {proxy(1, "one"), proxy(2, "two"), proxy(2, "two-again")};
    struct Case {
        const char* name;
        std::vector<ConnectionProfile> connections;
        std::map<std::string, std::string> expected;  // venue id to proxy host
    };
    // In the skipped case, id 9 matches no record and the next connection has its proxy off, so
    // the third supplies "two". In the last case "okx_swap" and "OKX_SWAP" stay separate: venue
    // ids are compared with their case.
    const Case cases[] = {
        {"none", {}, {}},
        {"one venue", {connection("okx_swap", 1, true)}, {{"okx_swap", "one"}}},
        {"proxy switched off", {connection("okx_swap", 1, false)}, {}},
        {"no proxy chosen", {connection("okx_swap", std::nullopt, true)}, {}},
        {"unknown proxy id", {connection("okx_swap", 9, true)}, {}},
        {"first record of an id", {connection("okx_swap", 2, true)}, {{"okx_swap", "two"}}},
        {"enabled flag irrelevant", {connection("okx_swap", 1, true, false)}, {{"okx_swap", "one"}}},
        {"first connection of a venue wins",
         {connection("binance_usdm", 2, true), connection("binance_usdm", 1, true)},
         {{"binance_usdm", "two"}}},
        {"skipped connections do not claim the venue",
         {connection("bybit_linear", 9, true), connection("bybit_linear", 1, false),
          connection("bybit_linear", 2, true)},
         {{"bybit_linear", "two"}}},
        {"venues apart",
         {connection("okx_swap", 1, true), connection("vornex", 2, true), connection("OKX_SWAP", 2, true)},
         {{"OKX_SWAP", "two"}, {"okx_swap", "one"}, {"vornex", "two"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ProxyMap map = build_proxy_map(c.connections, proxies);
        // Ordered by venue, so the order of the ProxyMap does not matter.
        std::map<std::string, std::string> hosts;
        for (const auto& [venue, record] : map) {
            hosts[venue] = record.host;
            EXPECT_EQ(record.password, "kept");  // a whole copy of the record
        }
        EXPECT_EQ(hosts, c.expected);
    }
}

}  // namespace
}  // namespace dudovevo
