#include "transport/proxy_registry.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace dudovevo {
namespace {

ProxyRecord proxy(std::uint32_t id, std::string host) {
    ProxyRecord r;
    r.id = id;
    r.kind = ProxyKind::Socks5;
    r.host = std::move(host);
    r.port = 1080;
    r.user = "u";
    r.password = "p";
    return r;
}

TEST(ProxyRegistry, NothingBeforeInstallOrAfterAnEmptyOne) {
    ProxyRegistry registry;
    EXPECT_EQ(registry.find("binance_usdm"), std::nullopt);
    registry.install({});
    EXPECT_EQ(registry.find("binance_usdm"), std::nullopt);
    EXPECT_EQ(registry.find(""), std::nullopt);
}

TEST(ProxyRegistry, LookupIsExactAndReplacementWhole) {
    ProxyRegistry registry;
    registry.install({{"binance_usdm", proxy(1, "one")}, {"vornex", proxy(2, "two")}});
    EXPECT_EQ(registry.find("binance_usdm"), proxy(1, "one"));
    EXPECT_EQ(registry.find("vornex"), proxy(2, "two"));
    EXPECT_EQ(registry.find("BINANCE_USDM"), std::nullopt);
    EXPECT_EQ(registry.find("binance_usdm "), std::nullopt);

    // A copy taken before a replacement stays as it was.
    const auto before = registry.find("binance_usdm");
    registry.install({{"binance_usdm", proxy(3, "three")}});
    EXPECT_EQ(registry.find("binance_usdm"), proxy(3, "three"));
    EXPECT_EQ(registry.find("vornex"), std::nullopt);
    EXPECT_EQ(before, proxy(1, "one"));
}

TEST(ProxyRegistry, ProcessWideRegistry) {
    install_proxy_registry({{"okx_swap", proxy(4, "four")}});
    EXPECT_EQ(proxy_for("okx_swap"), proxy(4, "four"));
    EXPECT_EQ(proxy_for("bybit_linear"), std::nullopt);
    install_proxy_registry({{"bybit_linear", proxy(5, "five")}});
    EXPECT_EQ(proxy_for("okx_swap"), std::nullopt);
    EXPECT_EQ(proxy_for("bybit_linear"), proxy(5, "five"));
    install_proxy_registry({});
    EXPECT_EQ(proxy_for("bybit_linear"), std::nullopt);
}

}  // namespace
}  // namespace dudovevo
