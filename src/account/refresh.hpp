#pragma once

#include <boost/asio/awaitable.hpp>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "account/row_lists.hpp"
#include "core/log.hpp"
#include "core/result.hpp"
#include "venues/dispatch/open_orders.hpp"
#include "venues/dispatch/positions.hpp"

namespace dudovevo {

enum class RefreshedList : std::uint8_t { Orders, Positions };

// Numbers the refreshes of each connection as they start, and remembers per list which one was
// applied last, so that a slow answer never replaces the rows of a refresh that started after it.
// Its mutex is held only inside one call; a list's mutex may be held around it.
class RefreshGenerations {
  public:
    // The number of a refresh of the connection starting now; later starts get larger numbers.
    std::uint64_t start(std::uint32_t connection_id);

    // True, and recorded, when no refresh of the connection that started after `generation` has
    // been applied to `list` yet.
    bool claim(RefreshedList list, std::uint32_t connection_id, std::uint64_t generation);

  private:
    std::mutex mutex_;
    std::map<std::uint32_t, std::uint64_t> started_;
    std::map<std::pair<RefreshedList, std::uint32_t>, std::uint64_t> applied_;
};

// What every refresh task writes to.
struct RefreshLists {
    std::shared_ptr<OrderList> orders;
    std::shared_ptr<PositionList> positions;
    std::shared_ptr<LogBuffer> log;
    std::shared_ptr<RefreshGenerations> generations;
};

// One refresh of one connection: its label in the log, its id and the number it took at start.
struct RefreshJob {
    std::string label;
    std::uint32_t connection_id = 0;
    std::uint64_t generation = 0;
    RefreshLists lists;
};

// Awaits both fetches together, then replaces the connection's orders (its placeholders kept) and,
// with that lock released, its positions. A failed list logs "{} orders ERROR: {}" or
// "{} positions ERROR: {}" and keeps its rows; a list cut at the page bound is kept and says so.
boost::asio::awaitable<void> refresh_orders_and_positions(
    RefreshJob job, boost::asio::awaitable<Result<OpenOrderList>> orders,
    boost::asio::awaitable<Result<OpenPositionList>> positions);

}  // namespace dudovevo
