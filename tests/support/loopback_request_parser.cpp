/*
 * Collects an HTTP request into plain public members: feed pushes bytes into Beast's parser, whose
 * callbacks store the request line and append fields and body pieces as they are recognised.
 * Nothing clears those members, so each request needs a new instance.
 */
#include "support/loopback_request_parser.hpp"

#include <boost/asio/buffer.hpp>
#include <boost/beast/http/error.hpp>

namespace dudovevo::loopback {

RequestParser::RequestParser() {
    // Eager parsing lets one put call go on into the body instead of stopping after the header.
    eager(true);
    header_limit(64 * 1024);
    body_limit(64 * 1024 * 1024);
}

std::size_t RequestParser::feed(std::string_view bytes, boost::beast::error_code& ec) {
    const std::size_t used = put(boost::asio::const_buffer(bytes.data(), bytes.size()), ec);
    // An incomplete request is normal here; the caller keeps the unused bytes and passes them
    // again with more behind them.
    if (ec == boost::beast::http::error::need_more) ec = {};
    return used;
}

void RequestParser::on_request_impl(boost::beast::http::verb, string_view method_text,
                                    string_view target_text, int http_version, error_code&) {
    method.assign(method_text.data(), method_text.size());
    target.assign(target_text.data(), target_text.size());
    version = http_version;
}

void RequestParser::on_field_impl(boost::beast::http::field, string_view name, string_view value,
                                  error_code&) {
    headers.emplace_back(std::string(name), std::string(value));
}

std::size_t RequestParser::on_body_impl(string_view data, error_code&) {
    body.append(data.data(), data.size());
    return data.size();
}

std::size_t RequestParser::on_chunk_body_impl(std::uint64_t, string_view data, error_code&) {
    body.append(data.data(), data.size());
    return data.size();
}

}  // namespace dudovevo::loopback
