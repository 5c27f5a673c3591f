#pragma once

#include <boost/asio/awaitable.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.hpp"
#include "services/update_state.hpp"

namespace dudovevo {

// The url's path: "/" and everything after the host, or empty for a bare origin.
std::string update_url_path(std::string_view url);

// The url itself, then each base followed by the url's path (the url not twice).
std::vector<std::string> update_download_candidates(std::string_view url,
                                                    const std::vector<std::string>& bases);

// "загрузка: HTTP {}" with the code and its standard phrase, "<unknown status code>" without one.
std::string download_status_error(int status);

// Tries the candidates in order with a fresh client each, GET with kUpdateDownloadTimeout for the whole
// request; the first that answers at all ends the search. Writes `progress` after every piece of the
// body when the head stated a length. The whole package, or "загрузка: {}" with the client's text.
boost::asio::awaitable<Result<std::string>> download_update_package(std::vector<std::string> candidates,
                                                                    std::shared_ptr<UpdateState> state);

}  // namespace dudovevo
