#pragma once

#include <boost/asio/awaitable.hpp>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/result.hpp"
#include "sessions/vornex_cookie.hpp"
#include "sessions/vornex_web_session.hpp"
#include "venues/vornex/orders.hpp"

namespace dudovevo {

// The first `count` characters of UTF-8 text; a character is never split.
std::string first_chars(std::string_view text, std::size_t count);

// "authentication failed" in any letter case, or 30000 standing as a whole number of its own.
bool is_vornex_auth_failure(std::string_view error_text);

// What may be logged of an error or a reply: URL queries cut at "?", the session's c_token and d
// replaced by "***".
std::string mask_vornex_text(const VornexSession& session, std::string_view text);

// The wall clock in ms, raised above the last id handed out so that two ids never meet.
std::uint64_t next_client_order_ms(std::uint64_t now_ms, std::uint64_t& last);
std::string vornex_client_order_id();

// A POST of the form to the path through vornex_get.
boost::asio::awaitable<Result<VornexReply>> vornex_post(std::shared_ptr<VornexWebClient> client,
                                                        std::string path, vornex::FormFields fields);

boost::asio::awaitable<Result<VornexReply>> vornex_open_orders(std::shared_ptr<VornexWebClient> client);
boost::asio::awaitable<Result<VornexReply>> vornex_positions(std::shared_ptr<VornexWebClient> client);
boost::asio::awaitable<Result<VornexReply>> vornex_available_balance(std::shared_ptr<VornexWebClient> client);
boost::asio::awaitable<Result<VornexReply>> vornex_my_trades(std::shared_ptr<VornexWebClient> client,
                                                             std::int64_t start_ms);

}  // namespace dudovevo
