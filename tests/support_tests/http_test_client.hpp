#pragma once

#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/system/error_code.hpp>
#include <optional>
#include <string>
#include <vector>

namespace dudovevo::test_client {

using Response = boost::beast::http::response<boost::beast::http::string_body>;

struct Exchange {
    boost::system::error_code ec;  // the first failure, if any
    std::vector<Response> responses;
    std::optional<Response> partial;  // what had arrived of the response that failed
    boost::system::error_code after;  // a read after the last answer, when asked for
};

struct ClientSetup {
    bool tls = false;  // trusts OpenSSL's default verify paths, so SSL_CERT_FILE as it is at the call
    std::string verify_host = "localhost";
    bool read_after = false;  // try one more read, to see whether the server closed
};

// Sends raw requests one after another on one connection to 127.0.0.1:port, reading each answer
// with Beast; fails the test if it takes longer than a few seconds.
Exchange run_exchange(unsigned short port, std::vector<std::string> requests, ClientSetup setup = {});

}  // namespace dudovevo::test_client
