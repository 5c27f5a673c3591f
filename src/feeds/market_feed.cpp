/*
 * Picks the feed coroutine that a venue's traits call for and spawns it on a lane of the runtime.
 * The caller gets only the task handle back; the coroutine shares ownership of the book and
 * delivers its data there.
 */
#include "feeds/market_feed.hpp"

#include <utility>
#include <vector>

#include "feeds/binance_feeds.hpp"
#include "feeds/bybit_feed.hpp"
#include "feeds/generic_feed.hpp"
#include "feeds/vornex_feed.hpp"
#include "venues/binance/feed_config.hpp"
#include "venues/venue_traits.hpp"

namespace dudovevo {

namespace asio = boost::asio;

std::span<const VenueId> generic_feed_venues() {
    // Built once, on the first call, and not changed afterwards, so the returned span stays valid
    // for later callers.
    static const std::vector<VenueId> venues = [] {
        std::vector<VenueId> out;
        for (const VenueId venue : all_venues()) {
            if (traits(venue).feed == FeedKind::Generic) out.push_back(venue);
        }
        return out;
    }();
    return venues;
}

TaskHandle spawn_market_feed(Runtime& rt, VenueId venue, std::string symbol, std::string step_text,
                             std::shared_ptr<SharedBook> book) {
    // Has to be built before the switch, whose branches move the symbol into the feed.
    std::string name = "feed " + std::string(stored_id(venue)) + " " + symbol;
    // A lane of its own thread: each message is read, parsed and applied where its read completed.
    asio::io_context& lane = rt.next_lane();
    switch (traits(venue).feed) {
        case FeedKind::BinanceDepth:
            return spawn(lane, std::move(name),
                         run_binance_depth_feed(rt, std::move(symbol), *find_binance_feed_config(venue),
                                                std::move(book)));
        case FeedKind::Bybit:
            // Any other venue of this feed kind gets the linear stream.
            if (venue == VenueId::BybitSpot) {
                return spawn(lane, std::move(name),
                             start_bybit_spot_feed(std::move(symbol), std::move(book)));
            }
            return spawn(lane, std::move(name), start_bybit_linear_feed(std::move(symbol), std::move(book)));
        case FeedKind::Generic:
            return spawn(lane, std::move(name), run_generic_feed(venue, std::move(symbol), std::move(book)));
        case FeedKind::Vornex:
            return spawn(lane, std::move(name),
                         vornex_feed_task(std::move(symbol), std::move(step_text), std::move(book)));
    }
    // Reached only when the feed kind matches no case: nothing is started and the handle is a
    // default one.
    return {};
}

std::string default_step_text() { return "0.01"; }

}  // namespace dudovevo
