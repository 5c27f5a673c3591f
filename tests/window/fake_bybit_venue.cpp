/*
 * Plays a Bybit linear market over local HTTPS and WSS: canned JSON answers the REST requests, and
 * a stream's path decides whether the connection gets the book or the private feed. The REST
 * handler, the private frame sources and the setters share one Account, read and written under its
 * mutex. A pushed text is stored first and released second, so the frame exists by the time a
 * stream may ask for it.
 */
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
    : ws_(
          [account = account_](std::string_view target) -> FrameSource {
              if (target.find("/v5/private") != std::string_view::npos) {
                  std::lock_guard lock(account->mutex);
                  // Counted when the connection's source is made, not when the sign-in answer goes
                  // out.
                  ++account->private_streams;
                  // The sign-in's answer first, then the pushed texts.
                  return [account](std::size_t k) -> std::optional<std::string> {
                      if (k == 0) return R"({"success":true,"ret_msg":"","op":"auth","conn_id":"w-1"})";
                      std::lock_guard hold(account->mutex);
                      // Frame 0 is the sign-in answer, so frame k holds pushed[k - 1]: with two
                      // texts pushed, k = 2 gives the second and k = 3 has nothing yet.
                      if (k > account->pushed.size()) return std::nullopt;
                      return account->pushed[k - 1];
                  };
              }
              if (target.find("/v5/public/linear") == std::string_view::npos) return {};
              return [](std::size_t k) -> std::optional<std::string> {
                  if (k > 0) return std::nullopt;
                  return book_snapshot();
              };
          },
          /*paced=*/true, /*tls=*/true) {
    // A paced stream sends only released frames; a limit of 1 lets out frame 0 alone, which is the
    // book or the sign-in answer.
    ws_.release(1);
    http_.set_handler([account = account_](const RecordedRequest& r) {
        if (r.target.starts_with("/v5/market/instruments-info")) return FakeResponse{.body = kInstruments};
        if (r.target.starts_with("/v5/market/time"))
            return FakeResponse{.body = R"({"retCode":0,"retMsg":"OK","result":{},"time":)" +
                                        std::to_string(now_ms()) + "}"};
        std::lock_guard lock(account->mutex);
        // Only the order and position answers carry the delay; the instrument list and the time
        // have already returned above.
        const auto later = [&](FakeResponse response) {
            response.delay = account->delay;
            return response;
        };
        if (r.target.starts_with("/v5/order/realtime")) return later(result_list(account->open_orders));
        if (r.target.starts_with("/v5/position/list")) return later(result_list(account->positions));
        return FakeResponse{.status = 404, .body = "{}"};
    });
}

std::string FakeBybitVenue::endpoints_json() const {
    return std::string(R"({")") + std::string(endpoint_row(Endpoint::BybitRest).base) +
           R"(":"https://localhost:)" + std::to_string(http_.port()) + R"(",")" +
           std::string(endpoint_row(Endpoint::BybitStream).base) + R"(":"wss://localhost:)" +
           std::to_string(ws_.port()) + R"("})";
}

void FakeBybitVenue::set_account(std::string open_orders, std::string positions) {
    std::lock_guard lock(account_->mutex);
    account_->open_orders = std::move(open_orders);
    account_->positions = std::move(positions);
}

void FakeBybitVenue::delay_account_replies(std::chrono::milliseconds delay) {
    std::lock_guard lock(account_->mutex);
    account_->delay = delay;
}

std::size_t FakeBybitVenue::private_streams() const {
    std::lock_guard lock(account_->mutex);
    return account_->private_streams;
}

void FakeBybitVenue::push_private(std::string text) {
    std::size_t frames = 0;
    {
        std::lock_guard lock(account_->mutex);
        account_->pushed.push_back(std::move(text));
        // The sign-in answer takes one frame, so the first push gives 2 and lets out frames 0 and
        // 1. The release waits until the lock is dropped because the frame source locks the same
        // mutex.
        frames = 1 + account_->pushed.size();
    }
    ws_.release(frames);
}

std::size_t FakeBybitVenue::stream_frames_sent() const {
    std::size_t n = 0;
    for (const std::size_t frames : ws_.frames_sent()) n += frames;
    return n;
}

}  // namespace dudovevo
