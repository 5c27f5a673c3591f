#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "core/result.hpp"
#include "market/book_state.hpp"
#include "venues/binance/feed_config.hpp"
#include "venues/binance/market.hpp"

namespace dudovevo {

// What one stream keeps between its messages so that reading one allocates nothing once warm: the
// on-demand parser, the padded copy of the frame and the level lists.
class BinanceStreamReader {
  public:
    BinanceStreamReader();
    ~BinanceStreamReader();
    BinanceStreamReader(const BinanceStreamReader&) = delete;
    BinanceStreamReader& operator=(const BinanceStreamReader&) = delete;

    struct State;
    State& state() { return *state_; }

  private:
    std::unique_ptr<State> state_;
};

// apply_binance_depth_message and apply_binance_trade_message on the frame's text, with the same
// results; text that is not JSON fails with the JSON reader's error. The usual message is read in one
// pass straight into the book; one of an unexpected shape is read through the JSON tree instead.
Result<void> apply_binance_depth_text(BinanceStreamReader& reader, std::string_view text,
                                      BinanceDepthChain& chain, const BinanceFeedConfig& config,
                                      std::string_view symbol, BookState& book);
Result<void> apply_binance_trade_text(BinanceStreamReader& reader, std::string_view text,
                                      const BinanceFeedConfig& config, std::string_view symbol,
                                      BookState& book, std::int64_t now);

// The same on a shared book: the frame is read and checked before its mutex is taken, so the window's
// copy never waits for the parse.
Result<void> apply_binance_depth_text(BinanceStreamReader& reader, std::string_view text,
                                      BinanceDepthChain& chain, const BinanceFeedConfig& config,
                                      std::string_view symbol, SharedBook& book);
Result<void> apply_binance_trade_text(BinanceStreamReader& reader, std::string_view text,
                                      const BinanceFeedConfig& config, std::string_view symbol,
                                      SharedBook& book, std::int64_t now);

}  // namespace dudovevo
