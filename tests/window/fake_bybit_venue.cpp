#include "window/fake_bybit_venue.hpp"

#include <optional>
#include <string_view>
#include <utility>

#include "core/clock.hpp"
#include "core/endpoints.hpp"

namespace dudovevo {
namespace {

// A price in steps of 0.1.
std::string price_text(int steps) { return std::to_string(steps / 10) + "." + std::to_string(steps % 10); }

std::string book_snapshot() {
    std::string bids, asks;
    for (int i = 0; i < 60; ++i) {
        bids += std::string(i ? "," : "") + "[\"" + price_text(1000 - i) + "\",\"" +
                std::to_string(1 + i % 7) + "\"]";
        asks += std::string(i ? "," : "") + "[\"" + price_text(1001 + i) + "\",\"" +
                std::to_string(1 + i % 5) + "\"]";
    }
    return R"({"topic":"orderbook.50.BTCUSDT","type":"snapshot","ts":)" + std::to_string(now_ms()) +
           R"(,"data":{"s":"BTCUSDT","b":[)" + bids + R"(],"a":[)" + asks + R"(],"u":1,"seq":1}})";
}

const char* kInstruments =
    R"({"retCode":0,"retMsg":"OK","result":{"category":"linear","list":[{"symbol":"BTCUSDT","baseCoin":"BTC",)"
    R"("quoteCoin":"USDT","contractType":"LinearPerpetual","status":"Trading","priceFilter":{"tickSize":"0.1"},)"
    R"("lotSizeFilter":{"qtyStep":"0.001","minOrderQty":"0.001"},"leverageFilter":{"maxLeverage":"100"}}]}})";

FakeResponse result_list(const std::string& list) {
    return FakeResponse{.body = R"({"retCode":0,"retMsg":"OK","result":{"list":)" + list +
                                R"(,"nextPageCursor":""}})"};
}

}  // namespace

FakeBybitVenue::FakeBybitVenue()
    : ws_([](std::string_view target) -> FrameSource {
          if (target.find("/v5/public/linear") == std::string_view::npos) return {};
          return [](std::size_t k) -> std::optional<std::string> {
              if (k > 0) return std::nullopt;
              return book_snapshot();
          };
      }) {
    http_.set_handler([account = account_](const RecordedRequest& r) {
        if (r.target.starts_with("/v5/market/instruments-info")) return FakeResponse{.body = kInstruments};
        if (r.target.starts_with("/v5/market/time"))
            return FakeResponse{.body = R"({"retCode":0,"retMsg":"OK","result":{},"time":)" +
                                        std::to_string(now_ms()) + "}"};
        std::lock_guard lock(account->mutex);
        if (r.target.starts_with("/v5/order/realtime")) return result_list(account->open_orders);
        if (r.target.starts_with("/v5/position/list")) return result_list(account->positions);
        return FakeResponse{.status = 404, .body = "{}"};
    });
}

std::string FakeBybitVenue::endpoints_json() const {
    return std::string(R"({")") + std::string(endpoint_row(Endpoint::BybitRest).base) +
           R"(":"http://127.0.0.1:)" + std::to_string(http_.port()) + R"(",")" +
           std::string(endpoint_row(Endpoint::BybitStream).base) + R"(":"ws://127.0.0.1:)" +
           std::to_string(ws_.port()) + R"("})";
}

void FakeBybitVenue::set_account(std::string open_orders, std::string positions) {
    std::lock_guard lock(account_->mutex);
    account_->open_orders = std::move(open_orders);
    account_->positions = std::move(positions);
}

}  // namespace dudovevo
