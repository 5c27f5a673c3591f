/*
 * Serves the Vornex web API from canned JSON over local HTTPS and WSS. The quote stream sends one
 * book and needs nothing from the account, while the REST handler reads the shared Account under
 * its mutex, so a test can change the orders or expire the session while the terminal runs. Expiry
 * is a switch checked ahead of all the session answers.
 */
#include "window/fake_vornex_web.hpp"

#include <optional>
#include <string_view>
#include <utility>

#include "core/clock.hpp"
#include "core/endpoints.hpp"

namespace dudovevo {
namespace {

// Prices go through FakeVornexWeb::price, so a test that formats a step count gets the same text
// as the book: 1000 becomes 100.0 and 1001 becomes 100.1.
std::string book_snapshot() {
    std::string bids, asks;
    for (int i = 0; i < 60; ++i) {
        bids += std::string(i ? "," : "") + "[\"" + FakeVornexWeb::price(FakeVornexWeb::kFirstBid - i) +
                "\",\"" + std::to_string(1 + i % 7) + "\"]";
        asks += std::string(i ? "," : "") + "[\"" + FakeVornexWeb::price(FakeVornexWeb::kFirstBid + 1 + i) +
                "\",\"" + std::to_string(1 + i % 5) + "\"]";
    }
    return R"({"topic":"diffMergedDepth","f":true,"sendTime":)" + std::to_string(now_ms()) +
           R"(,"symbol":"BTC-USDT","data":[{"b":[)" + bids + R"(],"a":[)" + asks + R"(]}]})";
}

const char* kSymbols =
    R"({"code":200,"data":{"futuresSymbol":[{"symbolId":"BTC-USDT","symbolName":"BTC","digitMerge":"0.1,1",)"
    R"("minTradeQuantity":"0.001","baseTokenFutures":{"contractMultiplier":"0.001","maxLeverage":"100"}}]}})";

}  // namespace

std::string FakeVornexWeb::price(int steps) {
    return std::to_string(steps / 10) + "." + std::to_string(steps % 10);
}

FakeVornexWeb::FakeVornexWeb()
    : ws_(
          [](std::string_view target) -> FrameSource {
              if (target.find("/ws/quote/v1") == std::string_view::npos) return {};
              return [](std::size_t k) -> std::optional<std::string> {
                  if (k > 0) return std::nullopt;
                  return book_snapshot();
              };
          },
          /*paced=*/false, /*tls=*/true) {
    // The streams are not paced, so no release call is needed for the book to go out.
    http_.set_handler([account = account_](const RecordedRequest& r) {
        // Answered before the expiry check, so the symbol list is still served after the session
        // expires; every request below, the order form included, then gets the 401.
        if (r.target.starts_with("/capi/v3/basic/symbol/futures")) return FakeResponse{.body = kSymbols};
        std::lock_guard lock(account->mutex);
        // The venue's answer to a session it no longer knows.
        if (account->expired)
            return FakeResponse{.status = 401, .body = R"({"code":30000,"msg":"authentication failed"})"};
        if (r.target.starts_with("/capi/v1/futures/order/open_orders"))
            return FakeResponse{.body = account->open_orders};
        if (r.target.starts_with("/capi/v1/futures/order/create"))
            return FakeResponse{.body = R"({"code":200,"msg":"success","data":{"orderId":"v-77"}})"};
        return FakeResponse{.body = "[]"};
    });
}

std::string FakeVornexWeb::endpoints_json() const {
    return std::string(R"({")") + std::string(endpoint_row(Endpoint::VornexWebApi).base) +
           R"(":"https://localhost:)" + std::to_string(http_.port()) + R"(",")" +
           std::string(endpoint_row(Endpoint::VornexQuoteStream).base) + R"(":"wss://localhost:)" +
           std::to_string(ws_.port()) + R"("})";
}

void FakeVornexWeb::set_open_orders(std::string orders) {
    std::lock_guard lock(account_->mutex);
    account_->open_orders = std::move(orders);
}

// Nothing sets the flag back, so the session stays expired for the life of this object.
void FakeVornexWeb::expire_session() {
    std::lock_guard lock(account_->mutex);
    account_->expired = true;
}

// Matches by prefix, so a query string does not matter, but a short path also counts longer ones:
// "/capi/v1/futures/order/" would count both open_orders and create.
std::size_t FakeVornexWeb::requests_of(const std::string& path) const {
    std::size_t n = 0;
    for (const RecordedRequest& r : http_.requests()) {
        if (r.target.starts_with(path)) ++n;
    }
    return n;
}

}  // namespace dudovevo
