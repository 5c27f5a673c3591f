#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "support/fake_http_server.hpp"
#include "support/streaming_ws_server.hpp"

namespace dudovevo {

// A Binance USD-M venue on this machine with two markets: BTCUSDT in steps of 0.1 around
// 100.0 / 100.1 and ETHUSDT in steps of 0.01 around 20.00 / 20.01. Every released frame moves a
// market one step up: the bid takes the old best ask's price, so the ladder climbs a row each time.
// A limit order rests as NEW under the next id from kFirstOrderId; a cancel answers CANCELED.
// The account's own fills are set per API key, so two connections can hold different histories.
class FakeBinanceVenue {
  public:
    static constexpr int kBtcFirstBid = 1000;  // in steps of 0.1
    static constexpr int kLevels = 60;
    static constexpr long long kFirstOrderId = 8'100'000'001;

    // One own fill as userTrades lists it; prices and quantities as the venue writes them.
    struct Fill {
        std::string symbol;
        bool buy = false;
        std::string price;
        std::string qty;
        std::string commission;
        long long time_ms = 0;
    };

    FakeBinanceVenue();

    // endpoints.json for the terminal's data folder.
    std::string endpoints_json() const;

    // Lets every stream send its frames below `frames`.
    void release(std::size_t frames) { ws_.release(frames); }

    // Every REST request the venue has had so far.
    std::vector<RecordedRequest> rest_requests() const { return http_.requests(); }
    // The requests with this method to this path (the query not compared), in arrival order.
    std::vector<RecordedRequest> rest_requests(std::string_view method, std::string_view path) const;

    // What the account's open-orders and position requests answer from now on (JSON arrays; none at
    // first).
    void set_account(std::string open_orders, std::string positions);

    // The fills of the account with this API key from now on: userTrades answers those of the asked
    // symbol inside the asked time window, and the realised-profit income names each of their symbols.
    void set_fills(std::string api_key, std::vector<Fill> fills);

    // A BTCUSDT price in steps of 0.1 as the venue writes it.
    static std::string btc_price(int steps);

  private:
    struct Account {
        std::mutex mutex;
        std::string open_orders = "[]";
        std::string positions = "[]";
        std::map<std::string, std::vector<Fill>> fills;  // by API key
    };

    // Read on the server's thread; declared before the server, which stops first.
    std::shared_ptr<Account> account_ = std::make_shared<Account>();
    FakeHttpServer http_;
    StreamingWsServer ws_;
};

}  // namespace dudovevo
