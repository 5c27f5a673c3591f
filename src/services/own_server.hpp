#pragma once

#include <boost/asio/awaitable.hpp>
#include <boost/json/value.hpp>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.hpp"
#include "transport/http_client.hpp"

namespace dudovevo {

// Replaces the built-in base list by one base when set.
inline constexpr std::string_view kServerUrlVariable = "DUDOVEVO_SERVER_URL";
// For the whole exchange with one base, the body included.
inline constexpr std::chrono::milliseconds kOwnServerTimeout{15'000};

enum class OwnServerMethod : std::uint8_t { Get, Post };

// The base list for a setting's value (null when unset). A value that is not UTF-8 is ignored; any
// other value, once its trailing "/" are gone, is the only base when it is https:// or http:// to this
// machine, and otherwise gives no base at all (`refused` is then set), so a mistyped setting never
// sends a request in the clear or to a guessed host.
struct OwnServerBases {
    std::vector<std::string> bases;
    bool refused = false;
};
OwnServerBases own_server_bases_for(const char* setting);

// The bases for this process's environment, read anew on every call: the setting's single base, or
// the two maker rows of the endpoints table (main first). A refused setting is named on standard
// error once, without its value.
std::vector<std::string> own_server_bases();

// One request, base after base, until one of them answers with any status; none when none did. Each
// base gets a fresh client without proxy and its own time-out. The body goes as compact JSON with
// sorted keys, the token as "Authorization: Bearer". A body lost after the head comes back as an empty
// body with body_failed set.
boost::asio::awaitable<std::optional<HttpResponse>> own_server_request(OwnServerMethod method,
                                                                       std::string path,
                                                                       std::optional<boost::json::value> body,
                                                                       std::optional<std::string> token);

// The common reading of an answer: a 2xx status gives the body's JSON (null when it is empty or not
// JSON), any other the body's "error" text or "ошибка"; no answer gives `no_answer_text`, status 0.
struct ServerReply {
    std::uint16_t status = 0;
    Result<boost::json::value> value = Error{};
};
ServerReply read_server_answer(const std::optional<HttpResponse>& answer, std::string_view no_answer_text);

// POST, no token.
boost::asio::awaitable<Result<boost::json::value>> read_support_reply(std::string path,
                                                                      boost::json::value body);

// POST with the session token.
boost::asio::awaitable<Result<boost::json::value>> read_community_reply(std::string path,
                                                                        boost::json::value body,
                                                                        std::string token);

// Method, body and token as the caller gives them; the status comes along (0 without an answer).
boost::asio::awaitable<ServerReply> read_account_reply(OwnServerMethod method, std::string path,
                                                       std::optional<boost::json::value> body,
                                                       std::optional<std::string> token);

}  // namespace dudovevo
