/*
 * Reads the open orders and positions of one connection by switching on the kind of its client and
 * awaiting the matching venue call. Binance answers with one body, parsed in a single step, while
 * Bybit answers in pages joined by a cursor loop; the other kinds go to their own dispatch
 * functions. The readers are lambdas that capture the connection id, so each parser can put it on
 * its rows. A client with no route gets the "unsupported" answer instead of an empty list, which
 * would look like an account with nothing in it.
 */
#include "trading/account_fetch.hpp"

#include <memory>
#include <string>
#include <utility>

#include "sessions/binance_session.hpp"
#include "sessions/bybit_session.hpp"
#include "sessions/spot_orders.hpp"
#include "trading/spot_account_fetch.hpp"
#include "venues/binance/account.hpp"
#include "venues/bybit/account.hpp"
#include "venues/dispatch/unsupported.hpp"

namespace dudovevo {

// Every argument of a co_await below is a named local: g++ 12 may destroy temporaries of a co_await
// expression twice.

namespace {

using Kind = ConnectionClientKind;

// Sends one signed GET with empty parameters and passes the body to `read`. A transport or parse
// error is returned as it is. The client comes in as a shared pointer by value, so it lives in the
// coroutine frame for as long as the request runs.
template <class List, class Read>
boost::asio::awaitable<Result<List>> binance_list(std::shared_ptr<BinanceClient> client,
                                                  std::string_view path, Read read) {
    std::string method = "GET";
    std::string target(path);
    std::string params;
    auto body =
        co_await binance_signed_request(*client, std::move(method), std::move(target), std::move(params));
    if (!body) co_return body.error();
    auto rows = read(*body);
    if (!rows) co_return rows.error();
    // The whole list comes in one reply, so it is never marked as cut.
    co_return List{std::move(*rows), false};
}

// Follows the venue's cursor page after page; a list longer than the page bound comes back cut.
template <class List, class Fetch, class Read>
boost::asio::awaitable<Result<List>> bybit_pages(Fetch fetch, Read read) {
    List list;
    std::string cursor;
    for (int page = 1;; ++page) {
        // The fetchers take the cursor by reference, so the string they get has to live until the
        // await is over; this copy lasts to the end of the round.
        std::string page_cursor = cursor;
        auto result = co_await fetch(std::move(page_cursor));
        // An error on a later page drops the rows already gathered: the caller gets the full
        // result or the error, never a partial list that looks complete.
        if (!result) co_return result.error();
        auto rows = read(*result);
        if (!rows) co_return rows.error();
        list.rows.insert(list.rows.end(), std::make_move_iterator(rows->rows.begin()),
                         std::make_move_iterator(rows->rows.end()));
        cursor = std::move(rows->next_cursor);
        // The empty cursor is tested before the page bound, so a list that ends exactly on the
        // last allowed page is whole. With a bound of 3, a list ending on page 3 is not cut, while
        // one that still has a cursor after page 3 keeps three pages and is marked cut.
        if (cursor.empty()) break;
        if (page == bybit::kMaxPages) {
            list.cut = true;
            break;
        }
    }
    co_return list;
}

}  // namespace

// The client is taken by value, so the coroutine owns it across every await and a caller may drop
// its own copy meanwhile. Spot needs a second switch, because Binance and Bybit spot keep their
// client inside the spot object and the rest use the venue client with the spot's pairs.
boost::asio::awaitable<Result<OpenOrderList>> fetch_open_orders(ConnectionClient client,
                                                                std::uint32_t connection_id) {
    switch (client.kind()) {
        case Kind::Binance: {
            auto binance = client.binance_client();
            auto read = [connection_id](std::string_view body) {
                return binance::read_open_orders_reply(body, connection_id);
            };
            co_return co_await binance_list<OpenOrderList>(std::move(binance), binance::kOpenOrdersPath,
                                                           std::move(read));
        }
        case Kind::Bybit: {
            // The capture holds the shared pointer, and the lambda itself sits in the frame of
            // `bybit_pages`, so `*bybit` stays valid through all pages.
            auto fetch = [bybit = client.bybit_client()](const std::string& cursor) {
                std::string path(bybit::kOpenOrdersPath);
                std::string query = bybit::page_query(bybit::kOpenOrdersQuery, cursor);
                return bybit_signed_request(*bybit, std::move(path), std::move(query), false);
            };
            auto read = [connection_id](const boost::json::value& result) {
                return bybit::read_open_order_page(result, connection_id);
            };
            co_return co_await bybit_pages<OpenOrderList>(std::move(fetch), std::move(read));
        }
        case Kind::Venue: {
            const auto venue = client.venue_client();
            co_return co_await venue_open_orders(*venue, connection_id);
        }
        case Kind::Spot: {
            const auto spot = client.spot();
            switch (spot->kind()) {
                case SpotKind::BinanceSpot: {
                    auto binance = std::get<std::shared_ptr<BinanceClient>>(spot->inner);
                    co_return co_await binance_spot_open_orders(*binance, connection_id);
                }
                case SpotKind::BybitSpot: {
                    auto bybit = std::get<std::shared_ptr<BybitClient>>(spot->inner);
                    co_return co_await bybit_spot_open_orders(*bybit, connection_id);
                }
                // Leaves the inner switch for the shared spot path below, which needs a venue
                // client and the pairs.
                case SpotKind::VenueSpot: break;
            }
            const auto venue = client.venue_client();
            // Without a venue client there is nothing to dereference, so the caller gets an error
            // with the venue's name.
            if (venue == nullptr) co_return unsupported("ордера", client.venue());
            co_return co_await spot_open_orders(*venue, spot->pairs, connection_id);
        }
    }
    // Each case above returns, so only a kind without a case gets here.
    co_return unsupported("ордера", client.venue());
}

// Follows the same routes as the orders, except that spot has no inner switch: every spot kind
// goes to the holdings fetch, whose result stands in for positions.
boost::asio::awaitable<Result<OpenPositionList>> fetch_positions(ConnectionClient client,
                                                                 std::uint32_t connection_id) {
    switch (client.kind()) {
        case Kind::Binance: {
            auto binance = client.binance_client();
            auto read = [connection_id](std::string_view body) {
                return binance::read_positions_reply(body, connection_id);
            };
            co_return co_await binance_list<OpenPositionList>(std::move(binance), binance::kPositionRiskPath,
                                                              std::move(read));
        }
        case Kind::Bybit: {
            auto fetch = [bybit = client.bybit_client()](const std::string& cursor) {
                return bybit_position_list(*bybit, cursor);
            };
            auto read = [connection_id](const boost::json::value& result) {
                return bybit::read_position_page(result, connection_id);
            };
            co_return co_await bybit_pages<OpenPositionList>(std::move(fetch), std::move(read));
        }
        case Kind::Venue: {
            const auto venue = client.venue_client();
            co_return co_await venue_positions(*venue, connection_id);
        }
        case Kind::Spot: {
            auto spot = client.spot();
            co_return co_await fetch_spot_holdings(std::move(spot), connection_id);
        }
    }
    co_return unsupported("позиции", client.venue());
}

}  // namespace dudovevo
