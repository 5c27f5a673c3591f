/*
 * Plays a support chat and a community chat on top of the HTTP fake, whose handler leads to
 * answer(). A route added by the test is tried first, then the built-in paths, where poll and send
 * share one function per chat: a send stores its line and then answers like a poll. One mutex
 * guards the chats, routes and settings, as the test's thread changes them while the server's
 * thread answers.
 */
#include "support/fake_maker_server.hpp"

#include <gtest/gtest.h>

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <boost/json/value.hpp>
#include <cstdlib>
#include <thread>
#include <utility>

#include "core/endpoints.hpp"

namespace dudovevo {

FakeResponse json_reply(int status, std::string body, std::chrono::milliseconds delay) {
    FakeResponse r;
    r.status = status;
    r.headers = {{"Content-Type", "application/json"}};
    r.body = std::move(body);
    r.delay = delay;
    return r;
}

namespace {

namespace json = boost::json;

FakeResponse error_reply(int status, const std::string& text) {
    return json_reply(status, json::serialize(json::object{{"error", text}}));
}

// Gives the id the client has already seen. A missing or non-integer value becomes 0, and since
// ids start at 1, that asks for the whole history.
std::int64_t after_of(const json::value& body) {
    if (!body.is_object()) return 0;
    const auto* v = body.as_object().if_contains("after");
    return v != nullptr && v->is_int64() ? v->as_int64() : 0;
}

// Missing, non-string and empty members all come back as an empty string, so callers need a single
// check.
std::string text_member(const json::value& body, const char* key) {
    if (!body.is_object()) return {};
    const auto* v = body.as_object().if_contains(key);
    return v != nullptr && v->is_string() ? std::string(v->as_string()) : std::string();
}

}  // namespace

// A caller's TestCa is held by reference, so it must outlive this server. ca_ is set before http_,
// whose options take its address.
FakeMakerServer::FakeMakerServer(const TestCa* ca)
    : ca_(ca != nullptr ? *ca : TestCa::shared()),
      rooms_{{"general", "Общий"}, {"ideas", "Сделки и идеи"}, {"help", "Вопросы"}},
      http_(LoopbackOptions{.tls = true, .ca = &ca_}) {
    http_.set_handler([this](const RecordedRequest& r) { return answer(r); });
}

FakeMakerServer::~FakeMakerServer() { http_.stop(); }

std::string FakeMakerServer::base() const { return "https://127.0.0.1:" + std::to_string(port()); }

// Matches the whole target, so a request with a query string is found only if the path given here
// includes it. The records are a copy, which is why they can be moved from.
std::vector<RecordedRequest> FakeMakerServer::requests_to(const std::string& path) const {
    std::vector<RecordedRequest> out;
    for (auto& r : http_.requests()) {
        if (r.target == path) out.push_back(std::move(r));
    }
    return out;
}

bool FakeMakerServer::wait_for_requests_to(const std::string& path, std::size_t count,
                                           std::chrono::milliseconds within) const {
    const auto deadline = std::chrono::steady_clock::now() + within;
    // The count is checked before the deadline, so requests already there succeed even with a zero
    // wait. The 20 ms sleep means a timeout can be reported slightly late.
    while (requests_to(path).size() < count) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

void FakeMakerServer::route(const std::string& path, Route handler) {
    std::lock_guard lock(mutex_);
    routes_[path] = std::move(handler);
}

std::int64_t FakeMakerServer::add_support_reply(const std::string& text, std::int64_t at) {
    std::lock_guard lock(mutex_);
    // Both chats draw ids from one counter, so they rise within a chat but may have gaps: a
    // support reply gets 1, a community message 2, the next support reply 3.
    const std::int64_t id = next_id_++;
    support_.push_back({id, true, text, at});
    return id;
}

std::vector<FakeMakerServer::SupportLine> FakeMakerServer::support_lines() const {
    std::lock_guard lock(mutex_);
    return support_;
}

void FakeMakerServer::set_support_send_delay(std::chrono::milliseconds delay) {
    std::lock_guard lock(mutex_);
    support_send_delay_ = delay;
}

void FakeMakerServer::set_token(const std::string& token) {
    std::lock_guard lock(mutex_);
    token_ = token;
}

void FakeMakerServer::set_rooms(std::vector<std::pair<std::string, std::string>> rooms) {
    std::lock_guard lock(mutex_);
    rooms_ = std::move(rooms);
}

std::int64_t FakeMakerServer::add_community_message(const std::string& room, const std::string& nick,
                                                    const std::string& text, std::int64_t at) {
    std::lock_guard lock(mutex_);
    const std::int64_t id = next_id_++;
    community_[room].push_back({id, nick, text, at});
    return id;
}

void FakeMakerServer::set_room_delay(const std::string& room, std::chrono::milliseconds delay) {
    std::lock_guard lock(mutex_);
    room_delay_[room] = delay;
}

FakeResponse FakeMakerServer::answer(const RecordedRequest& request) {
    Route custom;
    {
        std::lock_guard lock(mutex_);
        // Copied out under the lock and called after it is released, so a route may call back into
        // this class, for example add_support_reply().
        if (auto it = routes_.find(request.target); it != routes_.end()) custom = it->second;
    }
    if (custom) return custom(request);
    // Checked only after custom routes, which can therefore answer GET as well.
    if (request.method != "POST") return error_reply(405, "method");
    if (request.target == "/api/chat/poll") return support(request, false);
    if (request.target == "/api/chat/send") return support(request, true);
    if (request.target == "/api/community/poll") return community(request, false);
    if (request.target == "/api/community/send") return community(request, true);
    return error_reply(404, "not found");
}

FakeResponse FakeMakerServer::support(const RecordedRequest& request, bool send) {
    boost::system::error_code ec;
    const json::value body = json::parse(request.body, ec);
    // A secret shorter than 32 bytes is turned down just like broken JSON.
    if (ec || !body.is_object() || text_member(body, "secret").size() < 32)
        return error_reply(400, "bad request");
    const std::int64_t after = after_of(body);
    std::lock_guard lock(mutex_);
    std::chrono::milliseconds delay{0};
    if (send) {
        const std::string text = text_member(body, "text");
        if (text.empty()) return error_reply(400, "empty");
        // Stored before the list is built, so the sender gets its own line back with its id.
        support_.push_back({next_id_++, false, text, 1'700'000'000'000});
        delay = support_send_delay_;
    }
    json::array messages;
    for (const auto& m : support_) {
        // Strictly newer lines only: with ids 1, 2, 3 and after = 2, just 3 is sent.
        if (m.id <= after) continue;
        messages.push_back(json::object{{"id", m.id}, {"admin", m.admin}, {"text", m.text}, {"at", m.at}});
    }
    auto reply = json_reply(200, json::serialize(json::object{{"messages", std::move(messages)}}));
    // The delay is only noted here and waited out by the HTTP fake after the mutex is free, so a
    // slow send does not hold up the test's own calls.
    reply.delay = delay;
    return reply;
}

FakeResponse FakeMakerServer::community(const RecordedRequest& request, bool send) {
    boost::system::error_code ec;
    const json::value body = json::parse(request.body, ec);
    std::lock_guard lock(mutex_);
    // Comes before the body checks, so a wrong token with broken JSON gives 401, not 400. A
    // missing header compares unequal and is refused too.
    if (request.header("Authorization") != "Bearer " + token_) return error_reply(401, "войдите в аккаунт");
    if (ec || !body.is_object()) return error_reply(400, "bad request");
    const std::string room = text_member(body, "room");
    const std::int64_t after = after_of(body);
    if (send) {
        const std::string text = text_member(body, "text");
        if (text.empty()) return error_reply(400, "empty");
        community_[room].push_back({next_id_++, "me", text, 1'700'000'000'000});
    }
    json::array rooms;
    for (const auto& [id, title] : rooms_) rooms.push_back(json::object{{"id", id}, {"title", title}});
    json::array messages;
    // An unknown room is not an error: the lookup creates it empty and the reply has no messages.
    for (const auto& m : community_[room]) {
        if (m.id <= after) continue;
        messages.push_back(json::object{{"id", m.id}, {"nick", m.nick}, {"text", m.text}, {"at", m.at}});
    }
    auto reply = json_reply(
        200, json::serialize(json::object{{"rooms", std::move(rooms)}, {"messages", std::move(messages)}}));
    // Sends skip the room's delay, so a test can have a slow poll overtaken by a send.
    if (!send) {
        if (auto it = room_delay_.find(room); it != room_delay_.end()) reply.delay = it->second;
    }
    return reply;
}

ScopedMakerRows::ScopedMakerRows(const std::string& main_base, const std::string& fallback_base) {
    const auto applied = set_endpoint_overrides({
        {std::string(endpoint_row(Endpoint::KestrixMain).base), main_base},
        {std::string(endpoint_row(Endpoint::KestrixFallback).base), fallback_base},
    });
    // A refused override fails the test without stopping it.
    EXPECT_TRUE(applied.has_value()) << (applied ? "" : applied.error().text);
}

ScopedMakerRows::~ScopedMakerRows() { clear_endpoint_overrides(); }

ScopedServerUrl::ScopedServerUrl(const char* value) {
    // Copied into a string because changing the environment can invalidate the pointer. old_ stays
    // empty if the variable was unset, which the destructor tells apart from a variable set to an
    // empty value.
    if (const char* old = std::getenv("DUDOVEVO_SERVER_URL")) old_ = old;
    if (value != nullptr) {
        ::setenv("DUDOVEVO_SERVER_URL", value, 1);
    } else {
        ::unsetenv("DUDOVEVO_SERVER_URL");
    }
}

ScopedServerUrl::~ScopedServerUrl() {
    if (old_) {
        ::setenv("DUDOVEVO_SERVER_URL", old_->c_str(), 1);
    } else {
        ::unsetenv("DUDOVEVO_SERVER_URL");
    }
}

}  // namespace dudovevo
