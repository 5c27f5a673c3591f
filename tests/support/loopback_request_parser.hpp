#pragma once
// Private to the fakes' .cpp files.

#include <boost/beast/http/basic_parser.hpp>
#include <string>
#include <string_view>

#include "support/loopback_headers.hpp"

namespace dudovevo::loopback {

// Parses one HTTP/1.1 request, keeping the header fields exactly as received (order, duplicates and
// name case), which beast's own fields container would regroup.
class RequestParser : private boost::beast::http::basic_parser<true> {
  public:
    RequestParser();

    // Consumes what it can of `bytes`; running short of bytes is not an error.
    std::size_t feed(std::string_view bytes, boost::beast::error_code& ec);
    bool done() const { return is_done(); }
    bool keep_alive() const { return basic_parser::keep_alive(); }

    std::string method;
    std::string target;
    int version = 11;
    HeaderList headers;
    std::string body;

  private:
    using error_code = boost::beast::error_code;
    using string_view = boost::beast::string_view;
    void on_request_impl(boost::beast::http::verb, string_view method_text, string_view target_text,
                         int http_version, error_code&) override;
    void on_response_impl(int, string_view, int, error_code&) override {}
    void on_field_impl(boost::beast::http::field, string_view name, string_view value, error_code&) override;
    void on_header_impl(error_code&) override {}
    void on_body_init_impl(const boost::optional<std::uint64_t>&, error_code&) override {}
    std::size_t on_body_impl(string_view data, error_code&) override;
    void on_chunk_header_impl(std::uint64_t, string_view, error_code&) override {}
    std::size_t on_chunk_body_impl(std::uint64_t, string_view data, error_code&) override;
    void on_finish_impl(error_code&) override {}
};

}  // namespace dudovevo::loopback
