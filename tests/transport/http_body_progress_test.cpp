/*
 * Tests the progress callback of an HTTP download and the per-request body limit. Each test queues
 * raw answers on the fake server, sends a request whose callback appends to a vector of Piece, and
 * compares that vector with the final response. fetch() blocks until the request task is over, so
 * the vector is read after the last callback.
 */
#include <gtest/gtest.h>

#include <boost/asio/awaitable.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/runtime.hpp"
#include "core/task.hpp"
#include "support/fake_http_server.hpp"
#include "transport/http_client.hpp"

namespace dudovevo {
namespace {

namespace asio = boost::asio;

// One call of the progress callback: the body bytes received so far, and the full length if the
// response head stated one.
struct Piece {
    std::size_t received;
    std::optional<std::uint64_t> stated;
};

class HttpBodyProgressTest : public ::testing::Test {
  protected:
    Result<HttpResponse> fetch(HttpRequest request) {
        // The coroutine writes here through a pointer, which stays valid because
        // run_until_complete returns after the task has ended.
        std::optional<Result<HttpResponse>> out;
        run_until_complete(runtime_, "download", one(std::move(request), &out));
        return out ? std::move(*out) : Result<HttpResponse>(Error{"unfinished"});
    }

    // Takes the request by value so that it lives in the coroutine frame across the co_await.
    static asio::awaitable<void> one(HttpRequest request, std::optional<Result<HttpResponse>>* out) {
        auto client = build_http_client(std::nullopt);
        out->emplace(co_await client->send(std::move(request)));
    }

    HttpRequest request_with_progress(std::vector<Piece>& pieces) {
        HttpRequest request;
        request.url = "http://127.0.0.1:" + std::to_string(server_.port()) + "/big";
        // Captures the vector by reference, so the vector must outlive the request.
        request.on_body_progress = [&pieces](std::size_t received, std::optional<std::uint64_t> stated) {
            pieces.push_back({received, stated});
        };
        return request;
    }

    Runtime runtime_{2};
    FakeHttpServer server_;
};

TEST_F(HttpBodyProgressTest, ReportsEachPieceAgainstTheStatedLength) {
    const std::string body(300'000, 'x');
    server_.push_response(FakeResponse{.body = body});
    std::vector<Piece> pieces;
    auto response = fetch(request_with_progress(pieces));
    ASSERT_TRUE(response) << response.error().text;
    EXPECT_EQ(response->body, body);
    ASSERT_GE(pieces.size(), 2u);  // the head, then at least one read
    for (std::size_t i = 1; i < pieces.size(); ++i) EXPECT_GE(pieces[i].received, pieces[i - 1].received);
    EXPECT_EQ(pieces.back().received, body.size());
    EXPECT_EQ(pieces.back().stated, std::optional<std::uint64_t>(body.size()));
}

TEST_F(HttpBodyProgressTest, ChunkedBodyStatesNoLength) {
    // Chunk sizes are hexadecimal: 5 and 6 bytes make the 11 of "hello world", and the zero chunk
    // ends the body.
    server_.push_response(FakeResponse{.headers = {{"Transfer-Encoding", "chunked"}},
                                       .body = "5\r\nhello\r\n6\r\n world\r\n0\r\n\r\n"});
    std::vector<Piece> pieces;
    auto response = fetch(request_with_progress(pieces));
    ASSERT_TRUE(response) << response.error().text;
    EXPECT_EQ(response->body, "hello world");
    ASSERT_FALSE(pieces.empty());
    for (const Piece& p : pieces) EXPECT_FALSE(p.stated.has_value());
}

TEST_F(HttpBodyProgressTest, CallerLimitRefusesALongerBody) {
    server_.push_response(FakeResponse{.body = std::string(5000, 'y')});
    std::vector<Piece> pieces;
    HttpRequest request = request_with_progress(pieces);
    request.body_limit = 1000;
    // Queued second, so the second fetch gets it. 7d0 is 2000 in hexadecimal, twice the limit, and
    // no length is stated up front.
    server_.push_response(FakeResponse{.headers = {{"Transfer-Encoding", "chunked"}},
                                       .body = "7d0\r\n" + std::string(2000, 'y') + "\r\n0\r\n\r\n"});
    auto response = fetch(std::move(request));
    ASSERT_FALSE(response);
    // A stated length past the limit is refused with the head, before any piece.
    EXPECT_EQ(response.error().text, "response body over 1000 bytes");
    // Without a stated length the body is cut off once it grows past the limit.
    pieces.clear();
    HttpRequest chunked = request_with_progress(pieces);
    chunked.body_limit = 1000;
    auto second = fetch(std::move(chunked));
    ASSERT_FALSE(second);
    EXPECT_EQ(second.error().text, "response body over 1000 bytes");
}

TEST_F(HttpBodyProgressTest, BodyCutShortIsAnErrorAfterTheHead) {
    server_.push_response(
        FakeResponse{.body = std::string(10'000, 'z'), .fault = FakeResponse::Fault::HalfBodyThenClose});
    std::vector<Piece> pieces;
    auto response = fetch(request_with_progress(pieces));
    ASSERT_FALSE(response);
    EXPECT_EQ(response.error().text, "connection closed in the middle of the response");
    ASSERT_FALSE(pieces.empty());
    // The count must stay below the stated 10,000, since the server closed halfway; the progress
    // made before the failure is still reported.
    EXPECT_LT(pieces.back().received, 10'000u);
}

}  // namespace
}  // namespace dudovevo
