/*
 * Answers an OKX client over local HTTPS and WSS from one shared Stream record, which holds the
 * account's lists as well as the private texts. The setters change it under its mutex, and the
 * REST handler and the private frame sources read it under the same one. The public path gets a
 * single book, the private path a sign-in answer followed by the pushed texts in order, and other
 * stream paths an empty source.
 */
#include "window/fake_okx_venue.hpp"

#include <optional>
#include <string_view>
#include <utility>

#include "core/clock.hpp"
#include "core/endpoints.hpp"

namespace dudovevo {
namespace {

// The data is pasted in as raw JSON, so a caller must pass a complete value, such as [] for an
// empty list.
FakeResponse okx_data(const std::string& data) {
    return FakeResponse{.body = R"({"code":"0","msg":"","data":)" + data + "}"};
}

// A price in steps of 0.1.
std::string price_text(int steps) { return std::to_string(steps / 10) + "." + std::to_string(steps % 10); }

// Each row is four strings, price and quantity first; both sides start next to the spread, at
// 100.0 and 100.1, and move away from it.
std::string book_snapshot() {
    std::string bids, asks;
    for (int i = 0; i < 60; ++i) {
        bids += std::string(i ? "," : "") + "[\"" + price_text(1000 - i) + "\",\"" +
                std::to_string(1 + i % 7) + "\",\"0\",\"1\"]";
        asks += std::string(i ? "," : "") + "[\"" + price_text(1001 + i) + "\",\"" +
                std::to_string(1 + i % 5) + "\",\"0\",\"1\"]";
    }
    return R"({"arg":{"channel":"books","instId":"BTC-USDT-SWAP"},"action":"snapshot","data":[{"asks":[)" +
           asks + R"(],"bids":[)" + bids + R"(],"ts":")" + std::to_string(now_ms()) + R"(","checksum":0}]})";
}

}  // namespace

FakeOkxVenue::FakeOkxVenue()
    : ws_(
          [stream = stream_](std::string_view target) -> FrameSource {
              if (target.find("/ws/v5/public") != std::string_view::npos) {
                  return [](std::size_t k) -> std::optional<std::string> {
                      if (k > 0) return std::nullopt;
                      return book_snapshot();
                  };
              }
              if (target.find("/ws/v5/private") == std::string_view::npos) return {};
              std::lock_guard lock(stream->mutex);
              ++stream->connections;
              // The sign-in's answer first, then the pushed texts.
              return [stream](std::size_t k) -> std::optional<std::string> {
                  if (k == 0) return R"({"event":"login","code":"0","msg":"","connId":"w-1"})";
                  std::lock_guard hold(stream->mutex);
                  // After one push, k = 1 yields that text and k = 2 yields nothing until a second
                  // push.
                  if (k > stream->pushed.size()) return std::nullopt;
                  return stream->pushed[k - 1];
              };
          },
          /*paced=*/true, /*tls=*/true) {
    // Without this a paced stream would hold back frame 0 too, so neither the book nor the sign-in
    // answer would go out before the first push.
    ws_.release(1);
    http_.set_handler([stream = stream_](const RecordedRequest& r) {
        if (r.target.starts_with("/api/v5/public/time"))
            return okx_data(R"([{"ts":")" + std::to_string(now_ms()) + R"("}])");
        if (r.target.starts_with("/api/v5/account/config")) return okx_data(R"([{"posMode":"net_mode"}])");
        std::lock_guard lock(stream->mutex);
        if (r.target.starts_with("/api/v5/trade/orders-pending")) return okx_data(stream->open_orders);
        if (r.target.starts_with("/api/v5/account/positions")) return okx_data(stream->positions);
        // Paths not matched above get a success answer with an empty list, not an error.
        return okx_data("[]");
    });
}

std::string FakeOkxVenue::endpoints_json() const {
    return std::string(R"({")") + std::string(endpoint_row(Endpoint::OkxRest).base) +
           R"(":"https://localhost:)" + std::to_string(http_.port()) + R"(",")" +
           std::string(endpoint_row(Endpoint::OkxPrivateStream).base) + R"(":"wss://localhost:)" +
           std::to_string(ws_.port()) + R"("})";
}

std::size_t FakeOkxVenue::private_streams() const {
    std::lock_guard lock(stream_->mutex);
    return stream_->connections;
}

void FakeOkxVenue::set_account(std::string open_orders, std::string positions) {
    std::lock_guard lock(stream_->mutex);
    stream_->open_orders = std::move(open_orders);
    stream_->positions = std::move(positions);
}

void FakeOkxVenue::push_private(std::string text) {
    std::size_t frames = 0;
    {
        std::lock_guard lock(stream_->mutex);
        stream_->pushed.push_back(std::move(text));
        // After n pushes the limit is n + 1, the texts plus the sign-in frame. The limit rises for
        // public streams too, but their source has nothing after frame 0.
        frames = 1 + stream_->pushed.size();
    }
    ws_.release(frames);
}

std::size_t FakeOkxVenue::stream_frames_sent() const {
    std::size_t n = 0;
    for (const std::size_t frames : ws_.frames_sent()) n += frames;
    return n;
}

}  // namespace dudovevo
