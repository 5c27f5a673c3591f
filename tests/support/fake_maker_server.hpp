#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "support/fake_http_server.hpp"
#include "support/test_ca.hpp"

namespace dudovevo {

// A reply of the maker's server with a JSON body.
FakeResponse json_reply(int status, std::string body,
                        std::chrono::milliseconds delay = std::chrono::milliseconds{0});

// The maker's server on 127.0.0.1 over TLS (certificate from a TestCa): the support chat and the
// community chat as the terminal uses them, with state, plus routes a test adds for anything else
// (they win over the built-in ones). Everything is recorded by the HTTP fake underneath.
class FakeMakerServer {
  public:
    using Route = std::function<FakeResponse(const RecordedRequest&)>;

    struct SupportLine {
        std::int64_t id = 0;
        bool admin = false;
        std::string text;
        std::int64_t at = 0;
    };
    struct CommunityLine {
        std::int64_t id = 0;
        std::string nick;
        std::string text;
        std::int64_t at = 0;
    };

    // `ca` null: TestCa::shared().
    explicit FakeMakerServer(const TestCa* ca = nullptr);
    ~FakeMakerServer();
    FakeMakerServer(const FakeMakerServer&) = delete;
    FakeMakerServer& operator=(const FakeMakerServer&) = delete;

    unsigned short port() const { return http_.port(); }
    // "https://127.0.0.1:P"; the certificate also names localhost.
    std::string base() const;

    FakeHttpServer& http() { return http_; }
    std::vector<RecordedRequest> requests() const { return http_.requests(); }
    std::vector<RecordedRequest> requests_to(const std::string& path) const;
    // True once `count` requests to `path` have come, false when `within` ran out first.
    bool wait_for_requests_to(const std::string& path, std::size_t count,
                              std::chrono::milliseconds within) const;

    // Replaces the answer to one path (any method).
    void route(const std::string& path, Route handler);

    // Support: a reply of the team, held for the next poll.
    std::int64_t add_support_reply(const std::string& text, std::int64_t at = 1'700'000'000'000);
    std::vector<SupportLine> support_lines() const;
    // Support sends are answered only after this long.
    void set_support_send_delay(std::chrono::milliseconds delay);

    // Community: who may read and write; other tokens get 401.
    void set_token(const std::string& token);
    void set_rooms(std::vector<std::pair<std::string, std::string>> rooms);
    std::int64_t add_community_message(const std::string& room, const std::string& nick,
                                       const std::string& text, std::int64_t at = 1'700'000'000'000);
    // Polls of that room are answered only after this long.
    void set_room_delay(const std::string& room, std::chrono::milliseconds delay);

  private:
    FakeResponse answer(const RecordedRequest& request);
    FakeResponse support(const RecordedRequest& request, bool send);
    FakeResponse community(const RecordedRequest& request, bool send);

    const TestCa& ca_;
    mutable std::mutex mutex_;
    std::map<std::string, Route> routes_;
    std::vector<SupportLine> support_;
    std::chrono::milliseconds support_send_delay_{0};
    std::string token_ = "fake-session-token";
    std::vector<std::pair<std::string, std::string>> rooms_;
    std::map<std::string, std::vector<CommunityLine>> community_;
    std::map<std::string, std::chrono::milliseconds> room_delay_;
    std::int64_t next_id_ = 1;
    FakeHttpServer http_;  // last: its thread calls answer(), so it goes first
};

// Points the two maker rows of the endpoints table elsewhere for the scope (main first, then the
// fallback) and clears the overrides afterwards.
class ScopedMakerRows {
  public:
    ScopedMakerRows(const std::string& main_base, const std::string& fallback_base);
    ~ScopedMakerRows();
    ScopedMakerRows(const ScopedMakerRows&) = delete;
    ScopedMakerRows& operator=(const ScopedMakerRows&) = delete;
};

// Sets DUDOVEVO_SERVER_URL (nullptr: unset) for the scope and puts the old value back after.
class ScopedServerUrl {
  public:
    explicit ScopedServerUrl(const char* value);
    explicit ScopedServerUrl(const std::string& value) : ScopedServerUrl(value.c_str()) {}
    ~ScopedServerUrl();
    ScopedServerUrl(const ScopedServerUrl&) = delete;
    ScopedServerUrl& operator=(const ScopedServerUrl&) = delete;

  private:
    std::optional<std::string> old_;
};

}  // namespace dudovevo
